// The hardware Back key, handled by the root on the phone ("ARM") only: it
// closes what is open, else returns from a secondary screen, else is left to
// the platform. Every Back key-up is swallowed there; other keys never are.
#include <functional>
#include <ostream>

#include "AppFixture.h"
#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Bookmarks.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Credits.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Options.h"
#include "app/ui/dialogs/Splash.h"
#include "stage/InputEvents.h"

namespace {

// The members are public because the lambdas in kBackCases and the free functions below call them
// from outside the class.
class BackKeyFixture : public AppFixture {
public:
    // Sends Home's own event instead of tapping through the screen, then lets 1000 ms pass so that
    // Check is the current screen before the situation goes on.
    void toCheck() {
        Event e(Home::LOAD_CHECK_DIALOG);
        manager().home().dispatchEvent(e);
        advance(1000);
    }
    // The order of the members matters: the table fills them by position, so {false, true, false,
    // false} means that only Check has its flag set.
    struct Flags {
        bool home, check, options, bookmarks;
        friend bool operator==(const Flags&, const Flags&) = default;
    };
    Flags flags() {
        return {manager().home().hasListPickingOpened, manager().check().hasListPickingOpened,
                manager().options().hasListPickingOpened,
                manager().bookmarks().hasListPickingOpened};
    }
};

// One row of the table. The situation runs after launch and before the key; the expectations that
// follow it are read on the phone only, since on the desktop the test compares with what it saw
// before the key.
struct BackCase {
    const char* name;
    std::function<void(BackKeyFixture&)> situation;
    bool swallowed;
    // Expected once the key-down and any transition it started are over.
    std::function<Dialog*(BackKeyFixture&)> screenAfter;
    BackKeyFixture::Flags flagsAfter;
    // Compared with FooterMenu::CURRENT_STATE, which is not the same as the screen: a row that
    // ends on Check still expects "home".
    QString stateAfter;
};

void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

// The table is built at program start, before any test has launched the application, so it can't
// hold pointers to screens. It holds these functions instead, and the test calls them once the
// dialogs exist.
Dialog* home(BackKeyFixture& f) {
    return &f.manager().home();
}
Dialog* check(BackKeyFixture& f) {
    return &f.manager().check();
}
Dialog* options(BackKeyFixture& f) {
    return &f.manager().options();
}
Dialog* bookmarks(BackKeyFixture& f) {
    return &f.manager().bookmarks();
}
Dialog* none(BackKeyFixture&) {
    return nullptr;
}

constexpr BackKeyFixture::Flags kNoFlags{false, false, false, false};

const BackCase kBackCases[] = {
    {"PickerOpenOnHome",
     [](BackKeyFixture& f) {
         f.passSplash();
         // The flag is set by hand and no list is really opened. The row therefore checks that
         // Back clears the flag and uses up the key without leaving the screen.
         f.manager().home().hasListPickingOpened = true;
     },
     true, home, kNoFlags, "home"},
    {"PickerOpenOnOptions",
     [](BackKeyFixture& f) {
         f.passSplash();
         f.pressFooter(f.manager().menu().options_btn);
         f.manager().options().hasListPickingOpened = true;
     },
     true, options, kNoFlags, "options"},
    {"PickerOpenOnBookmarks",
     [](BackKeyFixture& f) {
         f.passSplash();
         f.pressFooter(f.manager().menu().bookmarks_btn);
         f.manager().bookmarks().hasListPickingOpened = true;
     },
     true, bookmarks, kNoFlags, "bookmarks"},
    {"ArrivalConfirmationOverCheck",
     [](BackKeyFixture& f) {
         f.passSplash();
         f.toCheck();
         // The exception among the rows with a flag set: the key is swallowed, but Check stays and
         // its flag is still true afterwards, so Back does not dismiss this confirmation.
         f.manager().check().hasListPickingOpened = true;
     },
     true,
     check,
     {false, true, false, false},
     "home"},
    {"NothingOpenOnOptions",
     [](BackKeyFixture& f) {
         f.passSplash();
         f.pressFooter(f.manager().menu().options_btn);
     },
     true, home, kNoFlags, "home"},
    {"NothingOpenOnBookmarks",
     [](BackKeyFixture& f) {
         f.passSplash();
         f.pressFooter(f.manager().menu().bookmarks_btn);
     },
     true, home, kNoFlags, "home"},
    {"NothingOpenOnCredits",
     [](BackKeyFixture& f) {
         f.passSplash();
         f.pressFooter(f.manager().menu().credits_btn);
     },
     true, home, kNoFlags, "home"},
    {"NothingOpenOnOptionsDuringTrip",
     [](BackKeyFixture& f) {
         f.passSplash();
         f.pressFooter(f.manager().menu().options_btn);
         // Set only after Options has been reached. It changes where Back returns to: Check
         // instead of Home.
         Globals::isNavigationActive = true;
     },
     true, check, kNoFlags, "home"},
    {"NothingOpenOnHome", [](BackKeyFixture& f) { f.passSplash(); }, false, home, kNoFlags, "home"},
    {"NothingOpenOnCheckDuringTrip",
     [](BackKeyFixture& f) {
         f.passSplash();
         f.toCheck();
         // The same trip as in the row for Options, but Check is already the screen to return to,
         // so the key is left to the platform.
         Globals::isNavigationActive = true;
     },
     false, check, kNoFlags, "home"},
    {"SplashNotYetTapped", [](BackKeyFixture& f) { f.advance(3000); }, false, none, kNoFlags,
     "home"},
    {"SplashJustTapped",
     [](BackKeyFixture& f) {
         f.tap(&f.manager().splash());
         // Only 200 ms after the tap, so the key arrives early in the change to Home. The 2000 ms
         // in the test body then let that change finish, which shows that the key did not disturb
         // it.
         f.advance(200);
     },
     false, home, kNoFlags, "home"},
};

class BackKeyTest : public BackKeyFixture,
                    public ::testing::WithParamInterface<std::tuple<BackCase, bool>> {};

TEST_P(BackKeyTest, BackDownFollowsTheSituationTable) {
    const auto& [c, phone] = GetParam();
    launch({.arch = phone ? QStringLiteral("ARM") : QStringLiteral("X86_64")});
    c.situation(*this);
    const Flags flagsBefore = flags();
    Dialog* screenBefore = manager().currentDialog();
    const QString stateBefore = FooterMenu::CURRENT_STATE;

    const bool swallowed = keyDown(Application::BACK);
    advance(2000);

    if (phone) {
        EXPECT_EQ(swallowed, c.swallowed);
        EXPECT_EQ(manager().currentDialog(), c.screenAfter(*this));
        EXPECT_TRUE(flags() == c.flagsAfter);
        EXPECT_EQ(FooterMenu::CURRENT_STATE, c.stateAfter);
    } else {
        // No handler at all: the key changes nothing and keeps the platform's behaviour.
        EXPECT_FALSE(swallowed);
        // Null while no screen is current yet. A splash tapped just before may then bring up Home
        // during the 2000 ms without any help from the key, so only a screen that was already
        // there is required to stay.
        if (screenBefore) {
            EXPECT_EQ(manager().currentDialog(), screenBefore);
        }
        EXPECT_TRUE(flags() == flagsBefore);
        EXPECT_EQ(FooterMenu::CURRENT_STATE, stateBefore);
    }
    // Holds even in the rows where the key-down was left to the platform, such as
    // NothingOpenOnHome.
    EXPECT_EQ(keyUp(Application::BACK), phone) << "every Back key-up is swallowed on the phone";
    EXPECT_TRUE(exits.empty()) << "leaving is the platform's own action";
}

// Twelve situations times two platforms give 24 tests.
INSTANTIATE_TEST_SUITE_P(Situations, BackKeyTest,
                         ::testing::Combine(::testing::ValuesIn(kBackCases), ::testing::Bool()),
                         [](const auto& testInfo) {
                             // Each row runs twice and test names must be unique, so the platform
                             // is part of the name, as in PickerOpenOnHome_Phone and
                             // PickerOpenOnHome_Desktop.
                             return std::string(std::get<0>(testInfo.param).name) +
                                    (std::get<1>(testInfo.param) ? "_Phone" : "_Desktop");
                         });

// For checks that one row of the table can't express: several keys in a row, other keys, and the
// listeners themselves.
class BackKeySequenceTest : public BackKeyFixture {};

TEST_F(BackKeySequenceTest, OtherKeysAreNeverSwallowedAndChangeNothing) {
    launch({.arch = QStringLiteral("ARM")});
    passSplash();
    pressFooter(manager().menu().options_btn);
    // With a flag set on a secondary screen, a key wrongly taken for Back would have something to
    // close and somewhere to return to, so the mistake would show.
    manager().options().hasListPickingOpened = true;
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_A), int(Qt::Key_Return)}) {
        EXPECT_FALSE(keyDown(key));
        EXPECT_FALSE(keyUp(key));
    }
    advance(1000);
    EXPECT_TRUE(manager().options().hasListPickingOpened);
    EXPECT_EQ(manager().currentDialog(), &manager().options());
}

TEST_F(BackKeySequenceTest, FirstBackClosesThePickerSecondReturnsHome) {
    launch({.arch = QStringLiteral("ARM")});
    passSplash();
    pressFooter(manager().menu().options_btn);
    manager().options().hasListPickingOpened = true;

    EXPECT_TRUE(keyDown(Application::BACK));
    EXPECT_TRUE(keyUp(Application::BACK));
    advance(1000);
    EXPECT_EQ(manager().currentDialog(), &manager().options());

    EXPECT_TRUE(keyDown(Application::BACK));
    advance(1000);
    EXPECT_EQ(manager().currentDialog(), &manager().home());
    // Back has to bring the footer menu along with the screen, not just switch the dialog.
    EXPECT_EQ(manager().menu().home_btn->childByName(QStringLiteral("bg_mc"))->alpha(), 1.0);
}

TEST_F(BackKeySequenceTest, BackOnCreditsReturnsHomeThenLeavesTheApplication) {
    launch({.arch = QStringLiteral("ARM")});
    passSplash();
    pressFooter(manager().menu().credits_btn);
    EXPECT_TRUE(keyDown(Application::BACK));
    advance(1000);
    EXPECT_EQ(manager().currentDialog(), &manager().home());
    // On Home with nothing open the key comes back unhandled; that is all the test can see of
    // leaving.
    EXPECT_FALSE(keyDown(Application::BACK));
}

TEST_F(BackKeySequenceTest, DesktopInstallsNoKeyHandler) {
    launch();
    // Stricter than the desktop rows of the table, which a listener that ignored the key would
    // also pass.
    EXPECT_FALSE(application().hasEventListener(KeyEvent::KEY_DOWN));
    EXPECT_FALSE(application().hasEventListener(KeyEvent::KEY_UP));
}

}  // namespace
