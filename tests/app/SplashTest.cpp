// The splash sequence, timed from the tap: the splash is gone at 0.5 s, Home
// and the footer menu start sliding in at 1.0 s, Home has arrived at 1.6 s and
// the menu at 2.0 s, whenever the tap comes.
#include <ostream>

#include "AppFixture.h"
#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Splash.h"

namespace {

struct TapMoment {
    const char* name;
    // The opacity starts rising 1000 ms after launch, so taps at 0 and 600 go with splashEverSeen
    // false, and taps at 1200 and 9000 with true.
    qint64 tapAtMs;  // after launch
    bool splashEverSeen;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const TapMoment& c, std::ostream* os) {
    *os << c.name;
}

class SplashTimingTest : public AppFixture, public ::testing::WithParamInterface<TapMoment> {};

TEST_P(SplashTimingTest, SequenceIsTimedFromTheTap) {
    const TapMoment& c = GetParam();
    launch();
    Splash& splash = manager().splash();
    Home& home = manager().home();
    FooterMenu& menu = manager().menu();
    const double height = stage().stageHeight();

    advance(c.tapAtMs);
    // Read before the tap, as the upper bound for the fade-out check: a tap at 1200 ms catches the
    // splash at about 0.4, 200 ms into its 500 ms rise.
    const double alphaAtTap = splash.alpha();
    tap(&splash);
    const qint64 t0 = now();
    // Turns a time counted from the tap into the step still to go, so at(499) after at(250)
    // advances 249 ms. Calls must come in rising order, since a smaller time would give a negative
    // step.
    auto at = [&](qint64 ms) { advance(t0 + ms - now()); };

    at(250);
    if (!c.splashEverSeen) {
        EXPECT_DOUBLE_EQ(splash.alpha(), 0.0) << "a tap in the transparent second keeps it unseen";
    } else {
        EXPECT_GT(splash.alpha(), 0.0);
        EXPECT_LT(splash.alpha(), alphaAtTap);
    }
    // Checking 1 ms before and then exactly at the deadline pins the moment; the later pairs
    // 999/1000, 1599/1600 and 1999/2000 do the same.
    at(499);
    EXPECT_TRUE(splash.visible());
    at(500);
    EXPECT_FALSE(splash.visible()) << "faded out";
    EXPECT_DOUBLE_EQ(splash.alpha(), 0.0);

    at(999);
    EXPECT_FALSE(home.isOnStage());
    EXPECT_DOUBLE_EQ(menu.y(), height);
    EXPECT_EQ(manager().currentDialog(), nullptr);

    at(1000);
    EXPECT_TRUE(home.isOnStage());
    EXPECT_FALSE(splash.isOnStage()) << "the splash goes for good at the first switch";
    EXPECT_FALSE(root().contains(root().footerimg_mc));
    EXPECT_EQ(manager().currentDialog(), &home);
    // At the switch Home is on stage but still one full stage width to the right, and its slide
    // takes the next 600 ms.
    EXPECT_DOUBLE_EQ(home.x(), stage().stageWidth());
    EXPECT_DOUBLE_EQ(menu.y(), height);
    at(1100);
    EXPECT_LT(home.x(), stage().stageWidth());
    EXPECT_LT(menu.y(), height) << "the menu does not wait for its 3.5 s delay";

    at(1599);
    EXPECT_GT(home.x(), 0.0);
    EXPECT_TRUE(arrived.empty());
    at(1600);
    EXPECT_DOUBLE_EQ(home.x(), 0.0);
    // Fatal on a mismatch, because the next line indexes the list.
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0], &home);
    EXPECT_EQ(stage().quality(), Stage::Quality::High);
    EXPECT_GT(menu.y(), 0.0);

    at(1999);
    EXPECT_GT(menu.y(), 0.0);
    at(2000);
    EXPECT_DOUBLE_EQ(menu.y(), 0.0);

    // Nothing else was scheduled to move them afterwards.
    at(6000);
    EXPECT_DOUBLE_EQ(menu.y(), 0.0);
    EXPECT_DOUBLE_EQ(home.x(), 0.0);
    EXPECT_EQ(arrived.size(), 1u);
    // Home must lie below the menu, and the count is asserted first so that both child indices
    // exist.
    ASSERT_EQ(root().numChildren(), 2);
    EXPECT_EQ(root().childAt(0), &home);
    EXPECT_EQ(root().childAt(1), &menu);
}

INSTANTIATE_TEST_SUITE_P(Taps, SplashTimingTest,
                         ::testing::Values(TapMoment{"AtOnce", 0, false},
                                           TapMoment{"InTheTransparentSecond", 600, false},
                                           TapMoment{"WhileFadingIn", 1200, true},
                                           TapMoment{"LongAfter", 9000, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class SplashTest : public AppFixture {};

TEST_F(SplashTest, FadesInAfterOneSecondAndWaitsForATap) {
    launch();
    Splash& splash = manager().splash();
    advance(1000);
    EXPECT_DOUBLE_EQ(splash.alpha(), 0.0);
    advance(250);
    // Frames fall every 16 ms, so the value may be up to one frame behind.
    EXPECT_NEAR(splash.alpha(), 0.5, 16.0 / 500) << "linear";
    advance(250);
    EXPECT_DOUBLE_EQ(splash.alpha(), 1.0);

    advance(60000);
    EXPECT_TRUE(splash.isOnStage());
    EXPECT_DOUBLE_EQ(manager().menu().y(), stage().stageHeight()) << "no footer menu without a tap";
    EXPECT_EQ(manager().currentDialog(), nullptr);
}

TEST_F(SplashTest, OnlyTheFirstTapCounts) {
    launch();
    advance(2000);
    tap(&manager().splash());
    advance(300);
    // The clock stands 300 ms after the first tap, so the following 700 ms end exactly at its 1.0
    // s switch. Had this tap restarted the sequence, the switch would come at 1.3 s and the next
    // check would fail.
    tap(&manager().splash());  // during its fade-out
    advance(700);
    EXPECT_EQ(manager().currentDialog(), &manager().home())
        << "switch still at 1.0 s after the first tap";
    advance(600);
    EXPECT_DOUBLE_EQ(manager().home().x(), 0.0);
    EXPECT_EQ(arrived.size(), 1u);
}

}  // namespace
