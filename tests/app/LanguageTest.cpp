// The interface language: read from the settings store by the first screen
// built, and used by every screen, the footer menu and the overlays built after
// it. Stored indices 0 and 1 keep meaning English and Italian.
#include <QStringList>
#include <ostream>

#include "AppFixture.h"
#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Bookmarks.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Options.h"
#include "stage/TextField.h"
#include "widgets/Button.h"
#include "widgets/Title.h"

namespace {

// Launches the application with a stored language index, visits four screens in turn and collects
// the title each one shows, then reads the footer captions and a newly built overlay. The launch
// must come first, because it puts the stored language into effect for whatever is built later.
// Each case carries the full set of expected texts, and the lists are compared whole, so their
// order must match the order of the visits and of the buttons.
struct LanguageCase {
    const char* name;
    int storedIndex;
    QString language;
    QStringList titles;  // Home, Check, Options, Bookmarks, as shown
    QStringList footer;  // the five captions
    QString arrival;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class LanguageTest : public AppFixture, public ::testing::WithParamInterface<LanguageCase> {
public:
    QString shownTitle(const Title& title) { return title.field()->text(); }
    // Finds the text by child names: the button holds button_mc, which holds label_txt. A footer
    // button must keep both names and types for this to work.
    QString caption(ArtGroup* button) {
        auto* face =
            dynamic_cast<DisplayContainer*>(button->childByName(QStringLiteral("button_mc")));
        return dynamic_cast<TextField*>(face->childByName(QStringLiteral("label_txt")))->text();
    }
    // A second is longer than a whole change of screen, which takes 0.4 s to fade out and 0.3 s to
    // slide in.
    void waitFor(ArtGroup* button) {
        tap(button);
        advance(1000);
    }
};

// Titles are read one by one, each after its screen has arrived, because a screen not yet shown
// has no title text to compare.
TEST_P(LanguageTest, EveryTextFollowsTheStoredLanguage) {
    const LanguageCase& c = GetParam();
    launch({.language = c.storedIndex});
    // The stored number has already become a language name when launch returns, before a screen is
    // visited.
    EXPECT_EQ(Options::SELECTED_LANGUAGE, c.language);

    // Titles take their text when their screen is first shown.
    QStringList titles;
    passSplash();
    titles << shownTitle(manager().home().title());
    // Check is reached through the event Home sends, not through a footer button.
    Event next(Home::LOAD_CHECK_DIALOG);
    manager().home().dispatchEvent(next);
    advance(1000);
    titles << shownTitle(manager().check().title());
    waitFor(manager().menu().options_btn);
    titles << shownTitle(manager().options().title());
    waitFor(manager().menu().bookmarks_btn);
    titles << shownTitle(manager().bookmarks().title());
    EXPECT_EQ(titles, c.titles);

    FooterMenu& menu = manager().menu();
    EXPECT_EQ(
        QStringList({caption(menu.home_btn), caption(menu.options_btn), caption(menu.bookmarks_btn),
                     caption(menu.credits_btn), caption(menu.exit_btn)}),
        c.footer);

    // The overlay is never put on the stage: its texts must be right from construction. It is
    // built after the launch, so the language is already known, and its button reads OK in all
    // five languages.
    Confirm overlay;
    EXPECT_EQ(overlay.label_txt->text(), c.arrival);
    EXPECT_EQ(overlay.okButton().label(), QStringLiteral("OK"));
}

// The titles Home and Check stay the same in every language. Texts are compared character by
// character: the French arrival text has a no-break space before its exclamation mark, and an
// ordinary space there would fail.
INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageTest,
    ::testing::Values(LanguageCase{"English",
                                   0,
                                   "English",
                                   {"Home", "Check", "Options", "Bookmars"},
                                   {"Check", "Options", "Bookmarks", "Credits", "Quit"},
                                   "Destination has been reached!"},
                      LanguageCase{"Italian",
                                   1,
                                   "Italian",
                                   {"Home", "Check", "Opzioni", "Preferiti"},
                                   {"Check", "Opzioni", "Preferiti", "Crediti", "Esci"},
                                   "Destinazione raggiunta!"},
                      LanguageCase{"German",
                                   2,
                                   "German",
                                   {"Home", "Check", "Optionen", "Favoriten"},
                                   {"Check", "Optionen", "Favoriten", "Info", "Beenden"},
                                   "Ziel erreicht!"},
                      LanguageCase{"French",
                                   3,
                                   "French",
                                   {"Home", "Check", "Réglages", "Favoris"},
                                   {"Check", "Réglages", "Favoris", "Crédits", "Quitter"},
                                   "Destination atteinte\u00a0!"},
                      LanguageCase{"Spanish",
                                   4,
                                   "Spanish",
                                   {"Home", "Check", "Opciones", "Favoritos"},
                                   {"Check", "Opciones", "Favoritos", "Créditos", "Salir"},
                                   "¡Destino alcanzado!"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
