// Timers: period, tick count, stop and reset, on the Scheduler's clock.
#include <gtest/gtest.h>

#include "StageFixture.h"
#include "stage/Timer.h"

// Timers run on the fixture's scheduler, whose clock the tests move by hand, so hours pass at once
// and tick counts are exact. A single advance delivers all ticks that fall due within it, in
// order, calling onTick for each.
TEST_F(StageTest, TimerTicksEveryPeriodWithoutEnd) {
    Timer t(scheduler(), 5000);
    int ticks = 0;
    t.onTick = [&] { ++ticks; };
    t.start();
    scheduler().advance(4999);
    EXPECT_EQ(ticks, 0);
    scheduler().advance(1);
    EXPECT_EQ(ticks, 1);
    scheduler().advance(10 * 3600 * 1000);
    // Ten hours hold 7200 periods of 5 seconds, plus the first tick: 7201.
    EXPECT_EQ(t.currentCount(), 1 + 10 * 3600 / 5);
    EXPECT_EQ(ticks, t.currentCount());
}

TEST_F(StageTest, StopKeepsTheCountAndResetClearsIt) {
    Timer t(scheduler(), 1000);
    t.start();
    scheduler().advance(3000);
    t.stop();
    scheduler().advance(5000);
    EXPECT_EQ(t.currentCount(), 3);
    EXPECT_FALSE(t.running());
    t.start();
    scheduler().advance(1000);
    // Restarting continues from the kept 3 after one full period.
    EXPECT_EQ(t.currentCount(), 4);
    t.reset();
    EXPECT_EQ(t.currentCount(), 0);
    EXPECT_FALSE(t.running());
    t.start();
    scheduler().advance(1000);
    EXPECT_EQ(t.currentCount(), 1);
}

TEST_F(StageTest, ATickHandlerMayStopItsTimer) {
    Timer t(scheduler(), 100);
    t.onTick = [&] {
        // Resets at 200 ms, from inside the tick; the remaining 800 ms must add nothing.
        if (t.currentCount() == 2) t.reset();
    };
    t.start();
    scheduler().advance(1000);
    EXPECT_EQ(t.currentCount(), 0);
    EXPECT_FALSE(t.running());
}

TEST_F(StageTest, TimersDueTogetherTickInTheOrderTheyStarted) {
    Timer seconds(scheduler(), 1000), checks(scheduler(), 5000);
    QStringList trace;
    seconds.onTick = [&] { trace << "s" + QString::number(seconds.currentCount()); };
    checks.onTick = [&] { trace << "c" + QString::number(checks.currentCount()); };
    seconds.start();
    checks.start();
    scheduler().advance(10000);
    // Each re-arms after every tick; the order still follows the starts.
    EXPECT_EQ(trace.mid(4, 2).join(' '), "s5 c1");
    EXPECT_EQ(trace.mid(10, 2).join(' '), "s10 c2");
}

TEST_F(StageTest, WithATimeSourceWorkStartedAfterAnIdleSpellIsTimedFromThePresent) {
    qint64 real = 0;
    scheduler().setTimeSource([&] { return real; });
    real = 40000;  // forty idle seconds: nothing was due, so nothing advanced the clock
    Timer t(scheduler(), 1000);
    t.start();
    scheduler().advanceTo(real + 4000);
    // Timed from 0 instead of 40000, the count would be 44.
    EXPECT_EQ(t.currentCount(), 4);
    // The source refers to the local real, which ends before the fixture's scheduler does.
    scheduler().setTimeSource({});
}
