// The Animator's rules on a hand-driven clock.
#include <gtest/gtest.h>

#include <cmath>

#include "StageFixture.h"

// Drives the animator with the fixture's manual scheduler, so a test decides exactly how many
// milliseconds pass. Each clock test starts tweens, fades or delayed calls, advances the
// scheduler, then checks property values and completion callbacks. Durations and delays are in
// seconds, while the scheduler counts milliseconds. Mid-flight checks fall on multiples of the 16
// ms frame, since values stand still between frames. The easing curves are checked last as plain
// functions, without a clock.
TEST_F(StageTest, AnimationReachesItsTargetAtItsExactEnd) {
    DisplayObject o;
    bool done = false;
    animator().to(&o, 0.3, {{Prop::X, 300}}, {0.0, Ease::Linear, [&] { done = true; }});
    // Values move at frames, every 16 ms.
    scheduler().advance(160);
    EXPECT_NEAR(o.x(), 160, 1e-9);
    // The clock stands at 299 ms, one short of the end. 300 is no multiple of 16, so completion
    // must come at its own time and not at the next frame, 304.
    scheduler().advance(139);
    EXPECT_FALSE(done);
    scheduler().advance(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(o.x(), 300);
}

TEST_F(StageTest, DelayWaitsAndStartValuesAreTakenWhenTheAnimationStarts) {
    DisplayObject o;
    animator().to(&o, 1.0, {{Prop::Alpha, 0.0}}, {0.5, Ease::Linear, {}});
    scheduler().advance(400);
    o.setAlpha(0.8);  // changed while the animation still waits
    // The first 100 ms use up the delay; the other 512 are 32 frames of fading from 0.8, giving
    // 0.8 * 0.488 = 0.3904.
    scheduler().advance(100 + 512);
    EXPECT_NEAR(o.alpha(), 0.8 * (1 - 0.512), 1e-9);
}

TEST_F(StageTest, NewAnimationOfAPropertyReplacesTheRunningOneAndDropsItsCompletion) {
    DisplayObject o;
    int firstDone = 0, secondDone = 0;
    animator().to(&o, 1.0, {{Prop::X, 100}}, {0.0, Ease::Linear, [&] { ++firstDone; }});
    scheduler().advance(500);
    animator().to(&o, 1.0, {{Prop::X, 0}}, {0.0, Ease::Linear, [&] { ++secondDone; }});
    // Runs past both ends (1000 and 1500 ms), so a completion that was not dropped would be
    // counted.
    scheduler().advance(2000);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(o.x(), 0);
}

TEST_F(StageTest, ReplacementIsPerPropertyAndPerObject) {
    DisplayObject a, b;
    int xyDone = 0;
    animator().to(&a, 1.0, {{Prop::X, 100}, {Prop::Y, 100}},
                  {0.0, Ease::Linear, [&] { ++xyDone; }});
    animator().to(&a, 1.0, {{Prop::X, 50}});    // takes X only
    animator().to(&b, 1.0, {{Prop::Y, -100}});  // another object
    scheduler().advance(1000);
    EXPECT_EQ(a.x(), 50);
    EXPECT_EQ(a.y(), 100);
    EXPECT_EQ(b.y(), -100);
    // Losing X does not cancel the first animation: it still carries Y to 100 and completes once.
    EXPECT_EQ(xyDone, 1);
}

TEST_F(StageTest, AWaitingAnimationIsReplacedToo) {
    DisplayObject o;
    o.setVisible(false);
    o.setAlpha(0);
    int shown = 0;
    animator().fadeIn(&o, 0.5, {0.8, Ease::SineIn, [&] { ++shown; }});
    animator().fadeOut(&o, 0.5, {0.0, Ease::SineIn, {}});
    // Left in place, the waiting fade-in would start at 800 ms and complete at 1300, well within
    // this time.
    scheduler().advance(3000);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(o.visible());
}

TEST_F(StageTest, FadeOutHidesAtZeroAndFadeInShowsFirst) {
    DisplayObject o;
    animator().fadeOut(&o, 0.4);
    scheduler().advance(399);
    EXPECT_TRUE(o.visible());
    scheduler().advance(1);
    EXPECT_FALSE(o.visible());
    EXPECT_EQ(o.alpha(), 0);
    animator().fadeIn(&o, 0.4);
    EXPECT_TRUE(o.visible());
    scheduler().advance(400);
    EXPECT_EQ(o.alpha(), 1);
}

TEST_F(StageTest, KillStopsWithoutCompleting) {
    DisplayObject o;
    bool done = false;
    animator().to(&o, 1.0, {{Prop::X, 100}}, {0.0, Ease::Linear, [&] { done = true; }});
    scheduler().advance(240);
    animator().killTweensOf(&o);
    scheduler().advance(2000);
    EXPECT_FALSE(done);
    // 240 ms are 15 frames: 100 * 0.24 = 24. Killing leaves the value where it was, neither reset
    // nor moved to the target.
    EXPECT_NEAR(o.x(), 24, 1e-9);
}

TEST_F(StageTest, FinishAllJumpsToTheEndAndRunsPendingCallsInOrder) {
    DisplayObject o, p;
    QStringList trace;
    animator().to(&o, 1.0, {{Prop::X, 100}}, {0.0, Ease::Linear, [&] { trace << "tween"; }});
    animator().delayedCall(3.5, [&] { trace << "call"; });
    animator().fadeOut(&p, 0.4, {2.0, Ease::SineIn, [&] { trace << "fade"; }});
    scheduler().advance(100);
    animator().finishAll();
    // The order is that of creation, not of due time: the call is due at 3.5 s, yet runs before
    // the fade that would end at 2.4 s.
    EXPECT_EQ(trace.join(' '), "tween call fade");
    EXPECT_EQ(o.x(), 100);
    EXPECT_FALSE(p.visible());
    scheduler().advance(10000);
    EXPECT_EQ(trace.size(), 3);  // nothing runs twice
}

TEST_F(StageTest, FinishAllLeavesWhatCompletionsStartAlone) {
    DisplayObject o;
    bool chainedDone = false;
    animator().delayedCall(1.0, [&] {
        animator().to(&o, 0.6, {{Prop::X, 60}}, {0.0, Ease::Linear, [&] { chainedDone = true; }});
    });
    animator().finishAll();
    EXPECT_EQ(o.x(), 0);
    EXPECT_FALSE(chainedDone);
    scheduler().advance(320);
    // The chained tween counts from the moment finishAll() ran the call: 320 of 600 ms gives 60 *
    // 320 / 600 = 32.
    EXPECT_NEAR(o.x(), 32, 1e-9);
    scheduler().advance(280);
    EXPECT_TRUE(chainedDone);
}

TEST_F(StageTest, DelayedCallRunsOnceAtItsTime) {
    int runs = 0;
    animator().delayedCall(1.0, [&] { ++runs; });
    scheduler().advance(999);
    EXPECT_EQ(runs, 0);
    scheduler().advance(1);
    EXPECT_EQ(runs, 1);
    scheduler().advance(5000);
    EXPECT_EQ(runs, 1);
}

TEST_F(StageTest, NothingIsScheduledWhileNothingAnimates) {
    DisplayObject o;
    animator().to(&o, 0.2, {{Prop::X, 10}});
    scheduler().advance(200);
    EXPECT_FALSE(scheduler().nextDue().has_value());
}

TEST(Easing, CurvesMatchTheirFormulas) {
    struct Row {
        Ease curve;
        double t, expected;
    };
    // QuadOut is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375. The last row shows that a time
    // beyond 1 is held at the end value.
    const Row rows[] = {
        {Ease::Linear, 0.25, 0.25},
        {Ease::SineIn, 0.5, 1 - std::cos(M_PI / 4)},
        {Ease::SineOut, 0.5, std::sin(M_PI / 4)},
        {Ease::QuadOut, 0.5, 0.75},
        {Ease::QuadOut, 0.25, 0.4375},
        {Ease::SineIn, 1.0, 1.0},
        {Ease::SineOut, 0.0, 0.0},
        {Ease::Linear, 1.5, 1.0},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(ease(r.curve, r.t), r.expected, 1e-12) << int(r.curve) << " " << r.t;
}
