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

// A replay arms each fix after the one before, long after the check timer
// started: were ties ordered by scheduling alone, the check would run first.
TEST_F(StageTest, AReportDueWithATickRunsBeforeItAndOtherWorkAfter) {
    Timer checks(scheduler(), 5000);
    QStringList trace;
    checks.onTick = [&] { trace << "check"; };
    checks.start();
    scheduler().scheduleAt(5000, [&] { trace << "other"; });
    scheduler().scheduleAt(
        5000, [&] { trace << "report"; }, 0, Scheduler::Lane::Report);
    scheduler().advance(5000);
    EXPECT_EQ(trace.join(' '), "report check other");
}

// The real clock can move between two readings; a tick computed from one
// reading and armed from another would come a millisecond late, each time.
TEST_F(StageTest, OnAClockThatMovesAtEveryReadingTicksKeepTheirPeriod) {
    qint64 real = 1000;
    scheduler().setTimeSource([&] { return real++; });
    Timer t(scheduler(), 5000);
    t.start();
    const qint64 first = scheduler().nextDue().value_or(-1);
    for (int k = 1; k <= 3; ++k) {
        real = first + (k - 1) * 5000;
        scheduler().advanceTo(real);
        EXPECT_EQ(scheduler().nextDue(), first + k * 5000) << "after tick " << k;
    }
    EXPECT_EQ(t.currentCount(), 3);
    scheduler().setTimeSource({});
}

TEST_F(StageTest, OnTheGridTimersTickOnWholePeriodsOfTheClock) {
    scheduler().advance(7321);
    scheduler().setTimersOnGrid(true);
    Timer checks(scheduler(), 5000);
    checks.start();
    EXPECT_EQ(scheduler().nextDue(), 10000);
    scheduler().advanceTo(10000);
    EXPECT_EQ(checks.currentCount(), 1);
    EXPECT_EQ(scheduler().nextDue(), 15000);
}
