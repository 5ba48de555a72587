// The interface in every language of the Options list, against its catalogue:
// each text the main screens show is the language's own (none left in English
// where the catalogue translates it, none empty), each caption fits its button,
// every language of the list has a catalogue in the build, and a catalogue that
// cannot be read gives the English texts and says so in the log.
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <ostream>

#include "CheckFixture.h"
#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/InterfaceTexts.h"
#include "app/ui/dialogs/Bookmarks.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Options.h"
#include "stage/TextField.h"
#include "support/LogCapture.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Footer.h"
#include "widgets/Label.h"
#include "widgets/TextInput.h"
#include "widgets/Title.h"

namespace {

// What the English interface shows, place by place: the reference that a
// translated interface must not fall back to.
const QMap<QString, QString> kEnglish{
    {"home/title", "Home"},
    {"home/prompt", "Write destination"},
    {"home/placeholder", "Address..."},
    {"home/find", "Find"},
    {"home/next", "Next"},
    {"menu/home", "Check"},
    {"menu/options", "Options"},
    {"menu/bookmarks", "Bookmarks"},
    {"menu/credits", "Credits"},
    {"menu/quit", "Quit"},
    {"check/title", "Check"},
    {"check/computing", "Computing distance..."},
    {"check/elapsed", "Elapsed time: 0"},
    {"check/abort", "Abort"},
    {"check/findMe", "Find Me"},
    {"check/distance", "Distance: 1.5 km"},
    {"check/reached", "Destination has been reached!"},
    {"check/overlay", "Destination has been reached!"},
    {"check/ok", "OK"},
    {"options/title", "Options"},
    {"options/radius", "Set radius"},
    {"options/lead", "Wake me before arrival"},
    {"options/language", "Select language (restart required)"},
    {"options/ringtone", "Select ringtone"},
    {"options/test", "Test"},
    {"options/save", "Save"},
    {"bookmarks/title", "Bookmars"},
    {"bookmarks/add", "Add current destination to Bookmarks"},
    {"bookmarks/select", "Select bookmark"},
    {"bookmarks/empty", "There are no Bookmarks!"},
    {"bookmarks/go", "Go"},
    {"bookmarks/delete", "Delete Bookmark"},
};

// Names of screens and the acknowledgement, kept as in English by Italian and
// by the languages that followed it.
const QSet<QString> kSharedWords{"home/title", "menu/home", "check/title", "check/ok"};

struct LanguageRow {
    const char* name;
    int storedIndex;
};

void PrintTo(const LanguageRow& r, std::ostream* os) {
    *os << r.name;
}

QString caption(ArtGroup* button) {
    auto* face = dynamic_cast<DisplayContainer*>(button->childByName(QStringLiteral("button_mc")));
    return dynamic_cast<TextField*>(face->childByName(QStringLiteral("label_txt")))->text();
}

// The text fields of a control's subtree.
void collectFields(const DisplayObject* object, QList<const TextField*>& fields) {
    if (const auto* field = dynamic_cast<const TextField*>(object)) fields << field;
    if (const auto* container = dynamic_cast<const DisplayContainer*>(object))
        for (int i = 0; i < container->numChildren(); ++i)
            collectFields(container->childAt(i), fields);
}

class TranslationsTest : public CheckFixture, public ::testing::WithParamInterface<LanguageRow> {
protected:
    // Every text the full rule shows too, the lead's box among them.
    TranslationsTest() { services.arrivalRule = ArrivalRule::Full; }

public:
    // Every place of kEnglish as the application in that language shows it,
    // reached as a user reaches it: Home, a trip to its arrival, Options, Bookmarks.
    QMap<QString, QString> shownTexts(int storedIndex) {
        QMap<QString, QString> shown;
        openCheck({.language = storedIndex});
        Home& home = manager().home();
        shown["home/title"] = home.title().field()->text();
        shown["home/prompt"] = home.prompt().field()->text();
        shown["home/placeholder"] = home.destinationInput().defaultLabel();
        shown["home/find"] = home.findButton().label();
        shown["home/next"] = home.nextButton().label();
        buttons << &home.findButton() << &home.nextButton();

        FooterMenu& menu = manager().menu();
        shown["menu/home"] = caption(menu.home_btn);
        shown["menu/options"] = caption(menu.options_btn);
        shown["menu/bookmarks"] = caption(menu.bookmarks_btn);
        shown["menu/credits"] = caption(menu.credits_btn);
        shown["menu/quit"] = caption(menu.exit_btn);

        Check& trip = check();
        shown["check/title"] = trip.title().field()->text();
        shown["check/computing"] = distanceText();
        shown["check/elapsed"] = elapsedText();
        shown["check/abort"] = trip.abortButton().label();
        shown["check/findMe"] = trip.findMeButton().label();
        buttons << &trip.abortButton() << &trip.findMeButton();
        Options::SELECTED_RADIUS = 50;
        reportAt(1500);
        nextCheck();
        shown["check/distance"] = distanceText();
        // Set down by the stop: the full rule trusts it once reports go on from there.
        for (int i = 0; i < 4 && !trip.isDestinationReached(); ++i) {
            reportAt(10);
            nextCheck();
        }
        shown["check/reached"] = distanceText();
        shown["check/overlay"] = trip.confirmDialog().label_txt->text();
        shown["check/ok"] = trip.confirmDialog().okButton().label();
        buttons << &trip.confirmDialog().okButton();
        tap(&trip.confirmDialog().okButton());
        advance(2000);

        goToOptions();
        Options& options = manager().options();
        shown["options/title"] = options.title().field()->text();
        shown["options/radius"] = options.radiusLabel().field()->text();
        shown["options/lead"] = options.leadLabel().field()->text();
        shown["options/language"] = options.languageLabel().field()->text();
        shown["options/ringtone"] = options.ringtoneLabel().field()->text();
        shown["options/test"] = options.testButton().label();
        shown["options/save"] = options.saveButton().label();
        buttons << &options.testButton() << &options.saveButton();

        goTo(menu.bookmarks_btn);
        Bookmarks& bookmarks = manager().bookmarks();
        shown["bookmarks/title"] = bookmarks.title().field()->text();
        shown["bookmarks/add"] = bookmarks.addButton().label();
        shown["bookmarks/select"] = bookmarks.selectLabel().field()->text();
        shown["bookmarks/empty"] = bookmarks.comboBox().label();
        shown["bookmarks/go"] = bookmarks.footerBar().okButton()->label();
        shown["bookmarks/delete"] = bookmarks.footerBar().cancelButton()->label();
        buttons << &bookmarks.addButton() << bookmarks.footerBar().okButton()
                << bookmarks.footerBar().cancelButton();
        return shown;
    }

    // The buttons met on the way, for the check that their captions fit.
    QList<const Button*> buttons;
};

TEST_P(TranslationsTest, EveryTextIsTheLanguagesOwnAndFitsItsButton) {
    const LanguageRow& row = GetParam();
    const QMap<QString, QString> shown = shownTexts(row.storedIndex);
    // The row names the language as the Options list does.
    ASSERT_EQ(Options::SELECTED_LANGUAGE, QString::fromLatin1(row.name));
    EXPECT_EQ(shown.keys(), kEnglish.keys()) << "a place of the reference was not visited";

    const bool english = row.storedIndex == 0;
    for (auto it = kEnglish.cbegin(); it != kEnglish.cend(); ++it) {
        const QString text = shown.value(it.key());
        EXPECT_FALSE(text.trimmed().isEmpty()) << qPrintable(it.key()) << " is empty";
        if (english) {
            EXPECT_EQ(text, it.value()) << qPrintable(it.key());
        } else if (!kSharedWords.contains(it.key())) {
            EXPECT_NE(text, it.value()) << qPrintable(it.key()) << " is still in English";
        }
    }

    // A caption wider than its button runs over the button's rounded ends.
    for (const Button* button : buttons) {
        QList<const TextField*> fields;
        collectFields(button, fields);
        for (const TextField* field : fields)
            EXPECT_LE(field->textWidth(), button->width())
                << qPrintable(field->text()) << " runs past its button";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslationsTest,
                         ::testing::Values(LanguageRow{"English", 0}, LanguageRow{"Italian", 1},
                                           LanguageRow{"German", 2}, LanguageRow{"French", 3},
                                           LanguageRow{"Spanish", 4}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A language added to the Options list without its catalogue would show English.
TEST_F(CheckFixture, EveryLanguageOfTheListHasItsCatalogueInTheBuild) {
    launch();
    for (const QString& language : manager().options().languageArray) {
        const InterfaceTexts texts(language);
        EXPECT_EQ(texts.hasCatalogue(), language != Options::ENG) << qPrintable(language);
    }
}

TEST(InterfaceTextsTest, AnUnreadableCatalogueGivesEnglishAndSaysWhichFile) {
    const QString built = InterfaceTexts::directory();
    QTemporaryDir empty;
    InterfaceTexts::setDirectory(empty.path());
    LogCapture log;
    const InterfaceTexts texts(Options::DEU);
    InterfaceTexts::setDirectory(built);
    EXPECT_FALSE(texts.hasCatalogue());
    EXPECT_EQ(texts.translate("Home", "Find"), "Find");
    EXPECT_TRUE(log.contains(empty.path() + "/torvel_de.qm")) << qPrintable(log.lines().join('\n'));
}

}  // namespace
