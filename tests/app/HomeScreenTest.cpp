// The Home screen as it is built: its controls, texts in every language and
// places, the art that waits for the map, and the list picker that has
// prepared itself and left the root.
#include <ostream>
#include <vector>

#include "HomeFixture.h"
#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Home.h"
#include "stage/Art.h"
#include "stage/TextField.h"
#include "widgets/Button.h"
#include "widgets/CircleLoader.h"
#include "widgets/Label.h"
#include "widgets/ListPicker.h"
#include "widgets/TextInput.h"
#include "widgets/Title.h"

namespace {

// Builds Home once per language and compares its texts and layout with a row of expected values,
// then looks at a fresh Home in its default set-up before any search. The layout checks run for
// each language because longer texts must not push the controls out of their places. The last test
// shows that the map, its art and its services do not exist until they are needed.
struct TextsCase {
    const char* name;
    int language;
    QString prompt, placeholder, find, next;
};

void PrintTo(const TextsCase& c, std::ostream* os) {
    *os << c.name;
}

class HomeScreenTest : public HomeFixture, public ::testing::WithParamInterface<TextsCase> {};

TEST_P(HomeScreenTest, ShowsItsControlsInTheLanguageInEffect) {
    const TextsCase& c = GetParam();
    LaunchOptions options;
    options.language = c.language;
    openHome(options);
    Home& h = home();
    EXPECT_EQ(h.title().field()->text(), "Home");
    EXPECT_EQ(h.prompt().field()->text(), c.prompt);
    // An untouched input holds its placeholder as its actual text, so both the text and the
    // default label must follow the language.
    EXPECT_EQ(h.destinationInput().text(), c.placeholder);
    EXPECT_EQ(h.destinationInput().defaultLabel(), c.placeholder);
    EXPECT_EQ(h.findButton().label(), c.find);
    EXPECT_EQ(h.nextButton().label(), c.next);

    // Long texts (Italian, French) must still fit their controls.
    const TextField* prompt = h.prompt().field();
    // The text field sits inside the label, so both offsets are added to its width to get the
    // right edge on the 480 wide screen.
    EXPECT_LE(h.prompt().x() + prompt->x() + prompt->width(), 480);
    // The three rectangles are taken in one common space, so controls with different parents can
    // be compared.
    const QRectF input = h.destinationInput().boundsIn(nullptr);
    const QRectF find = h.findButton().boundsIn(nullptr);
    const QRectF next = h.nextButton().boundsIn(nullptr);
    // The widths are the same for all five languages: a longer caption must fit its control, not
    // stretch it.
    EXPECT_NEAR(input.width(), 300, 1);
    EXPECT_NEAR(find.width(), 150, 1);
    EXPECT_NEAR(next.width(), 170, 1);
    EXPECT_LE(input.right(), find.left()) << "Find lies to the right of the input";
    EXPECT_NEAR(input.top(), find.top(), 1);
    EXPECT_LE(find.right(), 480);
    EXPECT_LE(find.bottom(), 160) << "above the map";
    EXPECT_GE(next.top(), 580) << "below the map";
    EXPECT_LE(next.bottom(), 700) << "above the footer menu";
    // With a right edge at 464 the button keeps 16 units free on the 480 wide screen, and its
    // width of 170 puts its left edge near 294.
    EXPECT_NEAR(next.right(), 464, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, HomeScreenTest,
    ::testing::Values(
        TextsCase{"English", 0, "Write destination", "Address...", "Find", "Next"},
        TextsCase{"Italian", 1, "Digita la destinazione", "Indirizzo...", "Trova", "Prosegui"},
        TextsCase{"German", 2, "Ziel eingeben", "Adresse...", "Suchen", "Weiter"},
        TextsCase{"French", 3, "Saisir la destination", "Adresse...", "Chercher", "Suivant"},
        TextsCase{"Spanish", 4, "Escribe el destino", "Dirección...", "Buscar", "Siguiente"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Runs on the plain fixture, as it needs no language parameter.
TEST_F(HomeFixture, BeforeTheFirstFindOnlyThePictureStandsForTheMap) {
    openHome();
    Home& h = home();
    EXPECT_EQ(h.mapController(), nullptr);
    EXPECT_FALSE(h.isMapLoading());
    EXPECT_FALSE(h.hasListPickingOpened);
    EXPECT_FALSE(h.nextButton().visible());
    EXPECT_TRUE(h.initialBackground().visible());
    EXPECT_EQ(h.initialBackground().parent(), &h);
    // The picture and the hidden map frame share the same y, so the map later appears where the
    // picture was.
    EXPECT_EQ(h.initialBackground().y(), 160);
    EXPECT_FALSE(h.mapFrame().visible());
    EXPECT_EQ(h.mapFrame().y(), 160);
    // These four must have no parent at all; being merely invisible would not pass.
    const std::vector<const DisplayObject*> comeWithTheMap{&h.zoomInArt(), &h.zoomOutArt(),
                                                           &h.cloudStrip(), &h.busyIndicator()};
    for (const DisplayObject* later : comeWithTheMap)
        EXPECT_EQ(later->parent(), nullptr) << later->name().toStdString();
    EXPECT_EQ(h.listing().parent(), nullptr) << "the picker prepared itself and left the root";
    // Opening Home must not create a tile source or a geocoder, so no map service is involved
    // before the first Find.
    EXPECT_TRUE(tileSources.empty());
    EXPECT_TRUE(geocoders.empty());
}

}  // namespace
