// The footer menu on its own: its state table, the highlight invariant, presses
// acting on the finger going down, presses on a caption, and its captions.
#include <QStringList>
#include <vector>

#include "AppFixture.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Options.h"
#include "stage/TextField.h"

namespace {

enum class Btn { Home, Options, Bookmarks, Credits, Quit };

// Puts a real menu on the stage and records the type of each event it dispatches, in order.
// Listeners are attached after construction, so the list covers only what happens from then on.
class FooterMenuFixture : public AppFixture {
public:
    std::unique_ptr<FooterMenu> menu;
    QStringList events;

    void build() {
        menu = std::make_unique<FooterMenu>();
        stage().addChild(menu.get());
        for (const QString& type :
             {FooterMenu::SHOW_HOME, FooterMenu::SHOW_OPTIONS, FooterMenu::SHOW_BOOKMARKS,
              FooterMenu::SHOW_CREDITS, FooterMenu::EXIT_PROGRAM})
            menu->addEventListener(type, [this](Event& e) { events << e.type(); });
    }
    // Maps the test's own names to the menu's public buttons. The return after the switch is
    // reached only by a value outside the enumeration.
    ArtGroup* button(Btn b) const {
        switch (b) {
            case Btn::Home:
                return menu->home_btn;
            case Btn::Options:
                return menu->options_btn;
            case Btn::Bookmarks:
                return menu->bookmarks_btn;
            case Btn::Credits:
                return menu->credits_btn;
            case Btn::Quit:
                return menu->exit_btn;
        }
        return nullptr;
    }
    // Looks for label_txt inside button_mc, not directly under the button. The button's art must
    // contain both names, since the inner lookup goes straight through the result of the outer
    // one.
    static TextField* caption(ArtGroup* b) {
        auto* face = dynamic_cast<DisplayContainer*>(b->childByName(QStringLiteral("button_mc")));
        return dynamic_cast<TextField*>(face->childByName(QStringLiteral("label_txt")));
    }
    // The finger goes down on the caption and stays there.
    void pressDown(Btn b) { stage().pointerDown(centreOf(caption(button(b)))); }
    // Lifts at the stage origin instead of at the caption, so a test can tell what the press did
    // from what a release over the button might do.
    void release() { stage().pointerUp({0, 0}); }
    // The buttons whose highlight is on.
    std::vector<Btn> highlighted() const {
        // The result follows the order of this loop, not the order of presses, so an expected list
        // with several buttons would have to be written in the same order. A half-faded highlight
        // counts as off here, which is why highlightsAreBinary() is checked beside it.
        std::vector<Btn> on;
        for (Btn b : {Btn::Home, Btn::Options, Btn::Bookmarks, Btn::Credits, Btn::Quit})
            if (button(b)->childByName(QStringLiteral("bg_mc"))->alpha() == 1.0) on.push_back(b);
        return on;
    }
    // Every highlight is either fully on or fully off.
    bool highlightsAreBinary() const {
        for (Btn b : {Btn::Home, Btn::Options, Btn::Bookmarks, Btn::Credits, Btn::Quit}) {
            const double a = button(b)->childByName(QStringLiteral("bg_mc"))->alpha();
            if (a != 0.0 && a != 1.0) return false;
        }
        return true;
    }
};

class FooterMenuTest : public FooterMenuFixture {};

TEST_F(FooterMenuTest, StartsInHomeWithOnlyHomeHighlighted) {
    build();
    EXPECT_EQ(FooterMenu::CURRENT_STATE, FooterMenu::SHOW_HOME);
    EXPECT_EQ(highlighted(), std::vector<Btn>{Btn::Home});
    EXPECT_TRUE(highlightsAreBinary());
}

// One row of the state table: the presses in before are replayed first, then press is made, and
// the remaining fields say what that last press alone must cause.
struct PressCase {
    const char* name;
    std::vector<Btn> before;  // presses that lead to the starting state
    Btn press;
    QString event;  // empty: none
    QString state;
    std::vector<Btn> lit;
};

void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

class FooterPressTest : public FooterMenuFixture,
                        public ::testing::WithParamInterface<PressCase> {};

// Pressing the button of the current state dispatches nothing. Quit is the odd one: it lights its
// own button but leaves the state alone, so from Bookmarks it gives the event "exit", the state
// "bookmarks" and only Quit lit. The rows use plain literals, so this array does not depend on
// constants in other files being initialized first.
const PressCase kPresses[] = {
    {"HomeOnHome", {}, Btn::Home, "", "home", {Btn::Home}},
    {"OptionsFromHome", {}, Btn::Options, "options", "options", {Btn::Options}},
    {"OptionsAgain", {Btn::Options}, Btn::Options, "", "options", {Btn::Options}},
    {"BookmarksFromOptions",
     {Btn::Options},
     Btn::Bookmarks,
     "bookmarks",
     "bookmarks",
     {Btn::Bookmarks}},
    {"CreditsFromBookmarks", {Btn::Bookmarks}, Btn::Credits, "credits", "credits", {Btn::Credits}},
    {"HomeFromCredits", {Btn::Credits}, Btn::Home, "home", "home", {Btn::Home}},
    {"QuitFromHome", {}, Btn::Quit, "exit", "home", {Btn::Quit}},
    {"QuitFromBookmarks", {Btn::Bookmarks}, Btn::Quit, "exit", "bookmarks", {Btn::Quit}},
};

TEST_P(FooterPressTest, PressFollowsTheStateTable) {
    const PressCase& c = GetParam();
    build();
    for (Btn b : c.before) {
        pressDown(b);
        release();
    }
    // Drops the events of the lead-up presses. For CreditsFromBookmarks the list would otherwise
    // still hold "bookmarks" when "credits" is compared.
    events.clear();

    pressDown(c.press);  // acts while the finger is still down
    // The whole list is compared, so a second event from the same press fails as surely as a
    // missing one.
    EXPECT_EQ(events, c.event.isEmpty() ? QStringList() : QStringList{c.event});
    EXPECT_EQ(FooterMenu::CURRENT_STATE, c.state);
    EXPECT_EQ(highlighted(), c.lit);
    EXPECT_TRUE(highlightsAreBinary());
    release();
    EXPECT_EQ(events.size(), c.event.isEmpty() ? 0 : 1) << "the release adds nothing";
}

INSTANTIATE_TEST_SUITE_P(Presses, FooterPressTest, ::testing::ValuesIn(kPresses),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(FooterMenuTest, SetCurrentStageHighlightsItsButtonAndDispatchesNothing) {
    build();
    // The cases run in sequence on one menu, so each also checks that the previous highlight goes
    // out. Any string is stored as the state, but EXIT_PROGRAM and an unknown name light nothing,
    // unlike a press on Quit, which lights its button.
    const std::pair<QString, std::vector<Btn>> cases[] = {
        {FooterMenu::SHOW_OPTIONS, {Btn::Options}},
        {FooterMenu::SHOW_HOME, {Btn::Home}},
        {FooterMenu::SHOW_CREDITS, {Btn::Credits}},
        {FooterMenu::SHOW_BOOKMARKS, {Btn::Bookmarks}},
        {FooterMenu::EXIT_PROGRAM, {}},
        {QStringLiteral("elsewhere"), {}},
    };
    for (const auto& [state, lit] : cases) {
        menu->setCurrentStage(state);
        EXPECT_EQ(FooterMenu::CURRENT_STATE, state);
        EXPECT_EQ(highlighted(), lit) << qPrintable(state);
    }
    // After Quit highlighted itself, the manager's reset leaves only Home.
    pressDown(Btn::Quit);
    menu->setCurrentStage(FooterMenu::SHOW_HOME);
    EXPECT_EQ(highlighted(), std::vector<Btn>{Btn::Home});
    // The press on Quit has put its own event in the list, so the list is not expected to be
    // empty. Only an event for the reset to Home must be absent.
    EXPECT_TRUE(events.filter(QStringLiteral("home")).isEmpty());
}

struct CaptionCase {
    const char* name;
    QString language;
    // The order must match the button loop in the test, because the captions are gathered into one
    // list and compared as a whole.
    QStringList captions;  // Home, Options, Bookmarks, Credits, Quit
};

void PrintTo(const CaptionCase& c, std::ostream* os) {
    *os << c.name;
}

class FooterCaptionTest : public FooterMenuFixture,
                          public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(FooterCaptionTest, CaptionsFollowTheLanguageAtConstruction) {
    // Must come before build(), since the menu takes its captions when it is constructed.
    Options::SELECTED_LANGUAGE = GetParam().language;
    build();
    QStringList shown;
    for (Btn b : {Btn::Home, Btn::Options, Btn::Bookmarks, Btn::Credits, Btn::Quit})
        shown << caption(button(b))->text();
    EXPECT_EQ(shown, GetParam().captions);
    // A caption that took the pointer itself would stand between the finger and its button. The
    // press tests aim at the caption's centre for the same reason.
    for (Btn b : {Btn::Home, Btn::Options, Btn::Bookmarks, Btn::Credits, Btn::Quit})
        EXPECT_FALSE(caption(button(b))->mouseEnabled());
}

// A null language and an unknown one both fall back to the English captions, and the Home button
// reads "Check" in every row. googletest evaluates this list when it registers the tests from
// main, after static initialization, so the Options constants can be used here.
INSTANTIATE_TEST_SUITE_P(
    Languages, FooterCaptionTest,
    ::testing::Values(
        CaptionCase{"English", Options::ENG, {"Check", "Options", "Bookmarks", "Credits", "Quit"}},
        CaptionCase{"Italian", Options::ITA, {"Check", "Opzioni", "Preferiti", "Crediti", "Esci"}},
        CaptionCase{"German", Options::DEU, {"Check", "Optionen", "Favoriten", "Info", "Beenden"}},
        CaptionCase{"French", Options::FRA, {"Check", "Réglages", "Favoris", "Crédits", "Quitter"}},
        CaptionCase{
            "Spanish", Options::SPA, {"Check", "Opciones", "Favoritos", "Créditos", "Salir"}},
        CaptionCase{"Unset", QString(), {"Check", "Options", "Bookmarks", "Credits", "Quit"}},
        CaptionCase{"Unknown",
                    QStringLiteral("Klingon"),
                    {"Check", "Options", "Bookmarks", "Credits", "Quit"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
