// Adding the current destination: the overlay's message (no destination yet,
// added, already saved by name and exact point), what reaches the file, the
// overlay's slides with the screen's fades and the footer menu, Back on the
// phone, and the texts of both languages.
#include <cmath>
#include <optional>
#include <ostream>

#include "BookmarksFixture.h"
#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Confirm.h"
#include "stage/InputEvents.h"
#include "stage/TextField.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Footer.h"
#include "widgets/Label.h"
#include "widgets/Title.h"

namespace {

// Keep these two above kAddCases: objects in one source file are initialised in the order of their
// definition, and the table copies their names and coordinates.
const BookmarkRecord kSmn{QStringLiteral("Firenze Santa Maria Novella"), 43.776389, 11.247778};
const BookmarkRecord kPistoia{QStringLiteral("Pistoia"), 43.927587, 10.904871};

struct AddCase {
    const char* name;
    QList<BookmarkRecord> seeded;
    // What has been chosen: a name, and a point when there is one.
    QString destinationName;
    // Separate from the name because a name can be there without a point; NameButNoPoint expects
    // the same message as no choice at all.
    std::optional<GeoPoint> destination;
    int presses;  // each confirmed; the message is the last one's
    QString wantMessage;
    // Expected both in the file and in the list the screen holds, in the order of saving.
    QList<BookmarkRecord> wantStored;
};

void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

// The same name at another point, for rows that must be stored beside the original and not replace
// it.
BookmarkRecord at(const BookmarkRecord& b, double lat, double lng) {
    return {b.name, lat, lng};
}

// Ends with a line break because the name follows on its own line: "Destination added\nPistoia".
const QString kAdded = QStringLiteral("Destination added\n");
const QString kAlready = QStringLiteral("Destination already in Bookmarks list");
const QString kFirst = QStringLiteral("First select a destination");

const AddCase kAddCases[] = {
    {"NoDestinationYet", {}, {}, std::nullopt, 1, kFirst, {}},
    {"NameButNoPoint", {}, kSmn.name, std::nullopt, 1, kFirst, {}},
    {"NewDestination",
     {kPistoia},
     kSmn.name,
     GeoPoint(kSmn.lat, kSmn.lng),
     1,
     kAdded + kSmn.name,
     {kPistoia, kSmn}},
    {"SameDestinationTwice", {}, kSmn.name, GeoPoint(kSmn.lat, kSmn.lng), 2, kAlready, {kSmn}},
    {"AlreadySaved",
     {kPistoia, kSmn},
     kSmn.name,
     GeoPoint(kSmn.lat, kSmn.lng),
     1,
     kAlready,
     {kPistoia, kSmn}},
    // A marker dragged after the search keeps the name and moves the point.
    {"DraggedMarker",
     {kSmn},
     kSmn.name,
     GeoPoint(43.7712, 11.2534),
     1,
     kAdded + kSmn.name,
     {kSmn, at(kSmn, 43.7712, 11.2534)}},
    {"LongitudeOneStepAway",
     {kSmn},
     kSmn.name,
     GeoPoint(kSmn.lat, std::nextafter(kSmn.lng, 90.0)),
     1,
     kAdded + kSmn.name,
     {kSmn, at(kSmn, kSmn.lat, std::nextafter(kSmn.lng, 90.0))}},
    {"SamePointOtherName",
     {kSmn},
     kPistoia.name,
     GeoPoint(kSmn.lat, kSmn.lng),
     1,
     kAdded + kPistoia.name,
     {kSmn, at(kPistoia, kSmn.lat, kSmn.lng)}},
};

class AddTest : public BookmarksFixture, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddTest, TheMessageAndTheFileFollowTheDestination) {
    const AddCase& c = GetParam();
    seed(c.seeded);
    openScreen();
    // Set directly and not through chooseDestination(), which always sets a point and so can't
    // express the cases without one.
    Globals::currentDestinationName = c.destinationName;
    Globals::currentDestination = c.destination;
    // With two presses the first one saves and its message is not compared; SameDestinationTwice
    // looks only at the second, which must find the row that the first one left.
    for (int i = 0; i < c.presses; ++i) {
        add();
        // Stops here if the overlay is missing, since confirm() has to tap its OK button.
        ASSERT_TRUE(overlayOnRoot());
        if (i + 1 == c.presses) {
            EXPECT_EQ(overlayMessage(), c.wantMessage);
        }
        confirm();
        ASSERT_FALSE(overlayOnRoot());
    }
    // Three views of one result that could drift apart: the file as a fresh store reads it, the
    // screen's own list, and the combo box label that depends on whether the list is empty.
    EXPECT_EQ(stored(), c.wantStored);
    EXPECT_EQ(screen().bookmarksArray(), c.wantStored);
    EXPECT_EQ(screen().comboBox().label(),
              c.wantStored.isEmpty() ? "There are no Bookmarks!" : "click to select");
}

INSTANTIATE_TEST_SUITE_P(Cases, AddTest, ::testing::ValuesIn(kAddCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class OverlayTest : public BookmarksFixture {
public:
    double stageWidth() { return stage().stageWidth(); }
    double stageHeight() { return stage().stageHeight(); }
    const Confirm& overlay() { return screen().confirmDialog(); }
};

// Follows the overlay step by step, so it taps the buttons itself: add() and confirm() would let
// 900 ms pass at once and skip the moments in between.
TEST_F(OverlayTest, ComesInFromTheRightWithTheFooterMenuAwayAndLeavesToTheLeft) {
    seed({kPistoia});
    openScreen();
    // Brings the footer bar in before the overlay opens, so that the end of the test can show that
    // closing the overlay hides it again.
    pick(0);
    ASSERT_TRUE(footerBarShown());
    chooseDestination(kSmn.name, kSmn.lat, kSmn.lng);

    tap(&screen().addButton());
    ASSERT_TRUE(overlayOnRoot());
    EXPECT_EQ(root().childIndex(&overlay()), root().numChildren() - 1) << "above everything";
    // One stage width to the right puts the overlay just outside the view, although it is already
    // a child of the root.
    EXPECT_EQ(overlay().x(), stageWidth());
    EXPECT_TRUE(screen().hasListPickingOpened);
    EXPECT_EQ(overlay().label_txt->format().align, TextFormat::Align::Center);
    advance(400);
    EXPECT_FALSE(screen().visible()) << "faded out";
    EXPECT_EQ(overlay().x(), stageWidth()) << "waits for the screen to fade";
    EXPECT_EQ(menuOffset(), stageHeight());
    // 800 ms after the tap: the first 400 went to the fade of the screen, the rest to the slide.
    advance(400);
    EXPECT_EQ(overlay().x(), 0);

    tap(&overlay().okButton());
    advance(200);
    // Halfway through the exit the overlay must lie strictly between 0 and minus one stage width,
    // which proves a slide to the left and not a jump.
    EXPECT_LT(overlay().x(), 0);
    EXPECT_GT(overlay().x(), -stageWidth());
    EXPECT_TRUE(screen().hasListPickingOpened) << "until the overlay has gone";
    advance(200);
    EXPECT_FALSE(overlayOnRoot());
    EXPECT_FALSE(screen().hasListPickingOpened);
    EXPECT_TRUE(screen().visible());
    // The screen is visible as soon as the overlay has gone, but its fade-in needs more time
    // before alpha reaches 1.
    advance(700);
    EXPECT_EQ(screen().alpha(), 1);
    EXPECT_EQ(menuOffset(), 0) << "back in view";
    EXPECT_TRUE(footerBarHidden()) << "the reset hides the earlier pick's footer bar";
    EXPECT_EQ(screen().comboBox().label(), "click to select");
    EXPECT_EQ(stored(), QList<BookmarkRecord>({kPistoia, kSmn}));
}

// A second press while the overlay is on its way in would replace "added" by
// "already saved" under the user's eyes.
TEST_F(OverlayTest, ASecondPressWhileItComesInChangesNothing) {
    openScreen();
    chooseDestination(kSmn.name, kSmn.lat, kSmn.lng);
    tap(&screen().addButton());
    // Early enough that the overlay has not begun to slide and the screen is still fading out.
    advance(100);
    tap(&screen().addButton());
    // 1000 ms after the first press, long enough for the overlay to arrive if the second press did
    // not start anything over.
    advance(900);
    EXPECT_EQ(overlayMessage(), kAdded + kSmn.name);
    EXPECT_EQ(overlay().x(), 0);
    confirm();
    EXPECT_EQ(stored(), QList<BookmarkRecord>({kSmn}));
}

TEST_F(OverlayTest, BackOnThePhoneClearsTheFlagAndConfirms) {
    openScreen({.arch = QStringLiteral("ARM")});
    chooseDestination(kSmn.name, kSmn.lat, kSmn.lng);
    add();
    ASSERT_EQ(overlay().x(), 0);
    EXPECT_TRUE(keyDown(Application::BACK)) << "swallowed";
    // Checked before any time passes: Back clears the flag at once, whereas after a tap on OK it
    // stays set until the overlay has gone.
    EXPECT_FALSE(screen().hasListPickingOpened);
    EXPECT_TRUE(keyUp(Application::BACK));
    // The same 400 ms for the slide and 700 ms for the fade-in as after a tap on OK.
    advance(1100);
    EXPECT_FALSE(overlayOnRoot());
    EXPECT_EQ(manager().currentDialog(), &screen()) << "Back closed the overlay, not the screen";
    EXPECT_TRUE(screen().visible());
    EXPECT_EQ(menuOffset(), 0);
    EXPECT_EQ(stored(), QList<BookmarkRecord>({kSmn}));
}

// The texts are looked up by position, so each list must keep the order given beside it.
struct LanguageCase {
    const char* name;
    int language;
    QStringList statics;   // title, add button, label, combo without bookmarks, with bookmarks
    QStringList footer;    // Go, Delete
    QStringList messages;  // no destination, added (before the name), already saved
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class LanguageTextTest : public BookmarksFixture,
                         public ::testing::WithParamInterface<LanguageCase> {};

// The order of the steps produces each text in turn. Nothing is seeded, so the combo box starts
// with its empty label and the first add has no destination; the second add saves, which changes
// the label; the third finds the same destination already saved.
TEST_P(LanguageTextTest, EveryTextOfTheScreen) {
    const LanguageCase& c = GetParam();
    openScreen({.language = c.language});
    EXPECT_EQ(screen().title().field()->text(), c.statics[0]);
    EXPECT_EQ(screen().addButton().label(), c.statics[1]);
    EXPECT_EQ(screen().selectLabel().field()->text(), c.statics[2]);
    EXPECT_EQ(screen().comboBox().label(), c.statics[3]);

    add();
    EXPECT_EQ(overlayMessage(), c.messages[0]);
    confirm();
    chooseDestination(kSmn.name, kSmn.lat, kSmn.lng);
    add();
    // The table holds the message without its line break, so the break and the name are added
    // here.
    EXPECT_EQ(overlayMessage(), c.messages[1] + "\n" + kSmn.name);
    confirm();
    EXPECT_EQ(screen().comboBox().label(), c.statics[4]);
    add();
    EXPECT_EQ(overlayMessage(), c.messages[2]);
    confirm();

    // The footer bar comes in only after a pick, and the bookmark saved above is row 0.
    pick(0);
    EXPECT_EQ(screen().footerBar().okButton()->label(), c.footer[0]);
    EXPECT_EQ(screen().footerBar().cancelButton()->label(), c.footer[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageTextTest,
    ::testing::Values(
        LanguageCase{"English",
                     0,
                     {"Bookmars", "Add current destination to Bookmarks", "Select bookmark",
                      "There are no Bookmarks!", "click to select"},
                     {"Go", "Delete Bookmark"},
                     {"First select a destination", "Destination added",
                      "Destination already in Bookmarks list"}},
        LanguageCase{"Italian",
                     1,
                     {"Preferiti", "Aggiungi destinazione corrente ai Preferiti",
                      "Seleziona preferito", "Non ci sono Preferiti!", "clicca per selezionare"},
                     {"Vai", "Cancella Preferito"},
                     {"Selezionare prima una meta", "Destinazione aggiunta",
                      "Destinazione già presente nella lista dei Preferiti"}},
        LanguageCase{"German",
                     2,
                     {"Favoriten", "Aktuelles Ziel zu Favoriten hinzufügen", "Favorit wählen",
                      "Noch keine Favoriten!", "zum Auswählen tippen"},
                     {"Los", "Favorit löschen"},
                     {"Bitte zuerst ein Ziel wählen", "Ziel hinzugefügt",
                      "Das Ziel ist schon in den Favoriten"}},
        LanguageCase{"French",
                     3,
                     {"Favoris", "Ajouter la destination aux Favoris", "Choisir un favori",
                      "Aucun favori\u00a0!", "touchez pour choisir"},
                     {"Y aller", "Supprimer"},
                     {"Choisissez d’abord une destination", "Destination ajoutée",
                      "Cette destination est déjà dans les Favoris"}},
        LanguageCase{
            "Spanish",
            4,
            {"Favoritos", "Añadir el destino a Favoritos", "Elige un favorito",
             "¡No hay Favoritos!", "toca para elegir"},
            {"Ir", "Borrar favorito"},
            {"Elige primero un destino", "Destino añadido", "El destino ya está en Favoritos"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
