// Navigation requests: which screen comes next, the fade-out and slide-in with
// their render quality, the stacking of the next screen beneath the footer
// menu, requests that overlap a fade-out, the footer menu's slides and Quit.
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
#include "stage/Shape.h"
#include "widgets/ListPicker.h"

namespace {

// Moves between the five screens by footer taps, screen events and the Back key, and checks the
// state at exact moments of the clock. A change of screen fades the old one out for 400 ms, swaps
// the two, and slides the new one in for 300 ms; the fixture's left and arrived lists record the
// hooks around it. Later tests interrupt that sequence with a second request, a closing picker or
// Quit. The helpers in NavigationFixture bring the application to a known screen first and
// describe the settled state that a change must end in.
enum class Screen { Home, Check, Options, Bookmarks, Credits };

// The names also become the suffixes of the picker tests, so they must be unique and made of
// letters, digits or underscores. The last return is reached only by a value outside the
// enumeration.
const char* nameOf(Screen s) {
    switch (s) {
        case Screen::Home:
            return "Home";
        case Screen::Check:
            return "Check";
        case Screen::Options:
            return "Options";
        case Screen::Bookmarks:
            return "Bookmarks";
        case Screen::Credits:
            return "Credits";
    }
    return "?";
}

class NavigationFixture : public AppFixture {
public:
    Dialog* screen(Screen s) {
        switch (s) {
            case Screen::Home:
                return &manager().home();
            case Screen::Check:
                return &manager().check();
            case Screen::Options:
                return &manager().options();
            case Screen::Bookmarks:
                return &manager().bookmarks();
            case Screen::Credits:
                return &manager().credits();
        }
        return nullptr;
    }
    // The event is made without the bubbling flag, so it is meant for listeners on the dispatcher
    // itself.
    void dispatch(EventDispatcher& from, const QString& type) {
        Event e(type);
        from.dispatchEvent(e);
    }
    void press(ArtGroup* button) { tap(button); }
    // Reaches `s` the way a user would, and waits until it has arrived.
    void goTo(Screen s) {
        FooterMenu& menu = manager().menu();
        switch (s) {
            case Screen::Home:
                // The button is pressed only when another screen is current; after the splash Home
                // is already there and no request is made.
                if (manager().currentDialog() != &manager().home()) press(menu.home_btn);
                break;
            case Screen::Check:
                // The event is sent from Home whichever screen is current, so Check can be reached
                // from anywhere.
                dispatch(manager().home(), Home::LOAD_CHECK_DIALOG);
                break;
            case Screen::Options:
                press(menu.options_btn);
                break;
            case Screen::Bookmarks:
                press(menu.bookmarks_btn);
                break;
            case Screen::Credits:
                press(menu.credits_btn);
                break;
        }
        // Outlasts the 700 ms of a change. The assertion returns from this helper only, so the
        // calling test runs on after a failure.
        advance(1000);
        ASSERT_EQ(manager().currentDialog(), screen(s)) << "could not reach " << nameOf(s);
    }
    // The screen manager's state is the same as after any arrival: one current
    // screen at x 0, opaque, directly beneath the footer menu.
    void expectSettledOn(Dialog* d) {
        EXPECT_EQ(manager().currentDialog(), d);
        EXPECT_DOUBLE_EQ(d->x(), 0.0);
        EXPECT_DOUBLE_EQ(d->alpha(), 1.0);
        EXPECT_TRUE(d->visible());
        // The menu must be the next child above the screen; layers over the menu do not disturb
        // this check.
        EXPECT_EQ(root().childIndex(d), root().childIndex(&manager().menu()) - 1);
        EXPECT_EQ(stage().quality(), Stage::Quality::High);
    }
};

struct RequestCase {
    const char* name;
    Screen from;
    // Whether a trip is running when the request is made. It is set after the starting screen has
    // been reached, so it cannot divert the way there.
    bool tripActive;
    std::function<void(NavigationFixture&)> request;
    Screen next;
    QString stateAfter;  // the footer menu's state once the request is made
};

void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class RequestTest : public NavigationFixture, public ::testing::WithParamInterface<RequestCase> {};

// Shared by several cases, because the same tap leads to different screens: Home normally, Check
// during a trip.
void footerHome(NavigationFixture& f) {
    f.tap(f.manager().menu().home_btn);
}

// A running trip turns both the footer's home button and saving on Options towards Check, while
// aborting on Check leads to Home either way. The menu state is "home" in all these cases, as
// Check has no state of its own.
const RequestCase kRequests[] = {
    {"ShowHome", Screen::Options, false, footerHome, Screen::Home, "home"},
    {"ShowHomeDuringTrip", Screen::Options, true, footerHome, Screen::Check, "home"},
    {"ShowOptions", Screen::Home, false,
     [](NavigationFixture& f) { f.tap(f.manager().menu().options_btn); }, Screen::Options,
     "options"},
    {"ShowBookmarks", Screen::Credits, false,
     [](NavigationFixture& f) { f.tap(f.manager().menu().bookmarks_btn); }, Screen::Bookmarks,
     "bookmarks"},
    {"ShowCredits", Screen::Home, true,
     [](NavigationFixture& f) { f.tap(f.manager().menu().credits_btn); }, Screen::Credits,
     "credits"},
    {"LoadCheckFromHome", Screen::Home, false,
     [](NavigationFixture& f) { f.dispatch(f.manager().home(), Home::LOAD_CHECK_DIALOG); },
     Screen::Check, "home"},
    {"LoadCheckFromBookmarks", Screen::Bookmarks, false,
     [](NavigationFixture& f) {
         f.dispatch(f.manager().bookmarks(), Bookmarks::LOAD_CHECK_DIALOG);
     },
     Screen::Check, "home"},
    {"AbortOnCheck", Screen::Check, false,
     [](NavigationFixture& f) { f.dispatch(f.manager().check(), Check::RELOAD_HOME_DIALOG); },
     Screen::Home, "home"},
    {"AbortOnCheckDuringTrip", Screen::Check, true,
     [](NavigationFixture& f) { f.dispatch(f.manager().check(), Check::RELOAD_HOME_DIALOG); },
     Screen::Home, "home"},
    {"SaveOnOptions", Screen::Options, false,
     [](NavigationFixture& f) { f.dispatch(f.manager().options(), Options::RELOAD_HOME_DIALOG); },
     Screen::Home, "home"},
    {"SaveOnOptionsDuringTrip", Screen::Options, true,
     [](NavigationFixture& f) { f.dispatch(f.manager().options(), Options::RELOAD_HOME_DIALOG); },
     Screen::Check, "home"},
};

// Checks one change at its edges: the request at 0 ms, the swap at 400 ms and the arrival at 700
// ms. The samples at 399 and 699 ms show that neither step comes early.
TEST_P(RequestTest, FadesOutSwitchesAndSlidesTheNextScreenIn) {
    const RequestCase& c = GetParam();
    launch();
    passSplash();
    goTo(c.from);
    Globals::isNavigationActive = c.tripActive;
    Dialog* leaving = screen(c.from);
    Dialog* next = screen(c.next);
    // The splash and the way to the starting screen have filled these records, so they are emptied
    // for the request alone to be counted.
    left.clear();
    arrived.clear();

    c.request(*this);
    const qint64 t0 = now();
    // Times are counted from the request, not from the last step: at(399) after at(200) advances
    // by 199 ms, so the waits do not add up.
    auto at = [&](qint64 ms) { advance(t0 + ms - now()); };

    // Quality drops with the request itself and stays low through both halves, until the slide-in
    // has ended.
    EXPECT_EQ(stage().quality(), Stage::Quality::Low);
    EXPECT_EQ(FooterMenu::CURRENT_STATE, c.stateAfter);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], leaving) << "leaving hook before the fade-out";

    at(200);
    EXPECT_GT(leaving->alpha(), 0.0);
    EXPECT_LT(leaving->alpha(), 1.0);
    at(399);
    EXPECT_EQ(manager().currentDialog(), leaving);
    EXPECT_FALSE(next->isOnStage());

    at(400);
    EXPECT_EQ(manager().currentDialog(), next);
    EXPECT_FALSE(leaving->isOnStage());
    EXPECT_TRUE(next->isOnStage());
    // At the moment of the swap the new screen is on the stage but one full stage width to the
    // right, so nothing of it shows yet.
    EXPECT_DOUBLE_EQ(next->x(), stage().stageWidth()) << "starts beyond the right edge";
    EXPECT_DOUBLE_EQ(next->alpha(), 1.0);
    EXPECT_EQ(root().childIndex(next), root().childIndex(&manager().menu()) - 1);
    EXPECT_EQ(stage().quality(), Stage::Quality::Low);

    at(550);
    EXPECT_GT(next->x(), 0.0);
    EXPECT_LT(next->x(), stage().stageWidth());
    at(699);
    EXPECT_EQ(stage().quality(), Stage::Quality::Low);
    EXPECT_TRUE(arrived.empty());

    at(700);
    expectSettledOn(next);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0], next);
    // Only the new screen and the footer menu are left on the root; the old screen has been taken
    // off.
    EXPECT_EQ(root().numChildren(), 2);
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestTest, ::testing::ValuesIn(kRequests),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Whatever lies on top of the footer menu (an open picker or overlay) stays on
// top; the next screen goes beneath the menu.
class StackingTest : public NavigationFixture, public ::testing::WithParamInterface<int> {};

TEST_P(StackingTest, NextScreenGoesDirectlyBeneathTheFooterMenu) {
    launch();
    passSplash();
    Shape layer;  // stands for a list picker or an overlay on the root
    if (GetParam() == 1) root().addChild(&layer);

    dispatch(manager().home(), Home::LOAD_CHECK_DIALOG);
    // Stops at the swap, when the next screen has just been inserted and the stacking can be read.
    advance(400);
    Dialog& check = manager().check();
    const int menuAt = root().childIndex(&manager().menu());
    EXPECT_EQ(root().childIndex(&check), menuAt - 1);
    // Home has gone, so Check is at 0 and the menu at 1; with the extra layer, that one is at 2.
    // An insertion at the top of the root would fail in the second case.
    EXPECT_EQ(menuAt, 1);
    if (GetParam() == 1) {
        EXPECT_EQ(root().childIndex(&layer), root().numChildren() - 1);
    }
    EXPECT_FALSE(manager().home().isOnStage());
    // The root outlives this local shape, so the shape is taken off before it goes out of scope.
    if (GetParam() == 1) root().removeChild(&layer);
}

INSTANTIATE_TEST_SUITE_P(LayersAboveMenu, StackingTest, ::testing::Values(0, 1));

class OverlappingRequestTest : public NavigationFixture {};

// The second request starts a full fade-out of its own. Options is asked for at 0 ms and Bookmarks
// at 200 ms, so Home is still current at 450 ms, Bookmarks replaces it at 600 ms and has arrived
// at 900 ms.
TEST_F(OverlappingRequestTest, SecondRequestDuringFadeOutReplacesTheFirst) {
    launch();
    passSplash();
    int optionsShown = 0;
    manager().options().addEventListener(Event::ADDED_TO_STAGE, [&](Event& e) {
        // Events whose target is another object, such as a child, are not counted.
        if (e.target() == &manager().options()) ++optionsShown;
    });
    left.clear();

    tap(manager().menu().options_btn);
    advance(200);
    tap(manager().menu().bookmarks_btn);
    EXPECT_EQ(FooterMenu::CURRENT_STATE, FooterMenu::SHOW_BOOKMARKS);
    ASSERT_EQ(left.size(), 2u) << "the leaving hook runs again";
    EXPECT_EQ(left[1], &manager().home());

    advance(250);  // past the first fade-out's end
    EXPECT_EQ(manager().currentDialog(), &manager().home());
    advance(150);  // the second fade-out ends 0.4 s after it began
    EXPECT_EQ(manager().currentDialog(), &manager().bookmarks());
    advance(300);
    expectSettledOn(&manager().bookmarks());
    // The replaced request must leave no trace: Options was never on the stage, not even briefly.
    EXPECT_EQ(optionsShown, 0);
    EXPECT_EQ(root().numChildren(), 2);
}

// Asking for the screen that is still fading out brings that very screen back.
struct ReturnCase {
    const char* name;
    bool tripActive;
    // The screen the test starts on, which is also the one it must end on.
    Screen fadingOut;
    std::function<void(NavigationFixture&)> askBack;
};

void PrintTo(const ReturnCase& c, std::ostream* os) {
    *os << c.name;
}

class ReturnToFadingScreenTest : public NavigationFixture,
                                 public ::testing::WithParamInterface<ReturnCase> {};

// The home button asks for whichever screen stands for home at that moment, so the trip flag must
// agree with the fading screen: Home without a trip, Check during one. The last case asks through
// the Back key.
const ReturnCase kReturns[] = {
    {"HomeButtonWhileHomeFades", false, Screen::Home, footerHome},
    {"HomeButtonDuringTripWhileCheckFades", true, Screen::Check, footerHome},
    {"BackWhileHomeFades", false, Screen::Home,
     [](NavigationFixture& f) { EXPECT_TRUE(f.keyDown(Application::BACK)); }},
};

// Options is requested first and the fading screen is asked for again 200 ms later. The outcome
// must be one ordinary change of screen that happens to lead back to where it began.
TEST_P(ReturnToFadingScreenTest, EndsWithThatScreenShownAndArrived) {
    const ReturnCase& c = GetParam();
    launch({.arch = QStringLiteral("ARM")});
    passSplash();
    if (c.fadingOut == Screen::Check) goTo(Screen::Check);
    Globals::isNavigationActive = c.tripActive;
    Dialog* back = screen(c.fadingOut);
    int optionsShown = 0;
    manager().options().addEventListener(Event::ADDED_TO_STAGE, [&](Event& e) {
        if (e.target() == &manager().options()) ++optionsShown;
    });
    int removals = 0, additions = 0;
    back->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event& e) {
        if (e.target() == back) ++removals;
    });
    back->addEventListener(Event::ADDED_TO_STAGE, [&](Event& e) {
        if (e.target() == back) ++additions;
    });
    // Cleared as late as possible, so an arrival from reaching Check is not counted as the return.
    arrived.clear();

    tap(manager().menu().options_btn);
    advance(200);
    c.askBack(*this);
    EXPECT_EQ(FooterMenu::CURRENT_STATE, FooterMenu::SHOW_HOME);
    // Far longer than one change, so a leftover of the cancelled request to Options would have
    // time to show itself.
    advance(2000);

    expectSettledOn(back);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0], back);
    EXPECT_EQ(optionsShown, 0);
    ASSERT_EQ(root().numChildren(), 2);
    EXPECT_EQ(root().childAt(0), back);
    // It leaves and comes back as in any switch, so its removal and arrival
    // handling both run once.
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(additions, 1);
}

INSTANTIATE_TEST_SUITE_P(Returns, ReturnToFadingScreenTest, ::testing::ValuesIn(kReturns),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class FooterMenuSlideTest : public NavigationFixture {};

// The menu slides down by one stage height in 300 ms and back up in 600 ms. Each end is checked
// one millisecond before and exactly on time.
TEST_F(FooterMenuSlideTest, OverlayEventsHideInAThirdAndShowInSixTenths) {
    launch();
    passSplash();
    FooterMenu& menu = manager().menu();
    const double parked = stage().stageHeight();
    // Both screens are sent the same event types, those declared by Check. Each round ends with
    // the menu back at 0, so the second owner starts from the same position.
    for (Dialog* owner :
         {static_cast<Dialog*>(&manager().check()), static_cast<Dialog*>(&manager().bookmarks())}) {
        dispatch(*owner, Check::HIDE_FOOTER_MENU);
        advance(299);
        EXPECT_LT(menu.y(), parked);
        advance(1);
        EXPECT_DOUBLE_EQ(menu.y(), parked);
        dispatch(*owner, Check::SHOW_FOOTER_MENU);
        advance(599);
        EXPECT_GT(menu.y(), 0.0);
        advance(1);
        EXPECT_DOUBLE_EQ(menu.y(), 0.0);
    }
}

// The pickers' events bubble up to the screen that owns the picker.
class PickerEventTest : public NavigationFixture, public ::testing::WithParamInterface<Screen> {};

TEST_P(PickerEventTest, PickerOpenHidesTheMenuAndCloseBringsItBackEvenMidSlide) {
    launch();
    passSplash();
    FooterMenu& menu = manager().menu();
    // Only Home is current here. Options and Bookmarks are off the stage, yet the menu must still
    // answer events from their children.
    Dialog* owner = screen(GetParam());
    Shape picker;
    owner->addChild(&picker);

    // The event must bubble: it is dispatched on the child, while the reaction belongs to the
    // screen that owns it.
    Event opened(ListPicker::ON_OPEN, true);
    picker.dispatchEvent(opened);
    advance(300);
    EXPECT_DOUBLE_EQ(menu.y(), stage().stageHeight());

    // Starts another slide-out of 300 ms, which has 200 ms left when the close event arrives.
    picker.dispatchEvent(opened);
    advance(100);  // a pick before the slide-out has ended
    Event closed(ListPicker::ON_CLOSE, true);
    picker.dispatchEvent(closed);
    advance(600);
    EXPECT_DOUBLE_EQ(menu.y(), 0.0);
    // Waits past the time the interrupted slide-out would have needed, in case it still moved the
    // menu after the slide-in.
    advance(1000);
    EXPECT_DOUBLE_EQ(menu.y(), 0.0) << "the cancelled slide-out does not resume";
    // The screen outlives the local shape, so the shape is detached before it is destroyed.
    owner->removeChild(&picker);
}

INSTANTIATE_TEST_SUITE_P(Owners, PickerEventTest,
                         ::testing::Values(Screen::Home, Screen::Options, Screen::Bookmarks),
                         [](const auto& testInfo) { return std::string(nameOf(testInfo.param)); });

class QuitTest : public NavigationFixture, public ::testing::WithParamInterface<bool> {};

// The clock is not moved after the tap on Quit, so the exit cannot wait for a fade-out, neither
// its own nor one already running.
TEST_P(QuitTest, QuitExitsAtOnceAlsoDuringATransition) {
    const bool duringTransition = GetParam();
    launch();
    passSplash();
    if (duringTransition) {
        tap(manager().menu().credits_btn);
        advance(100);
    }
    // Read after the tap on Credits, so in the transition case Quit must keep that newer state.
    const QString state = FooterMenu::CURRENT_STATE;
    tap(manager().menu().exit_btn);
    // Exactly one exit, with code 0.
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(FooterMenu::CURRENT_STATE, state);
}

INSTANTIATE_TEST_SUITE_P(Moments, QuitTest, ::testing::Bool());

}  // namespace
