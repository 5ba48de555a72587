// The wait for a sink's last buffered audio before its channel is released,
// on the Scheduler's virtual time.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <ostream>

#include "stage/Scheduler.h"
#include "stage/sound/PlaybackDrain.h"

namespace {

// The buffered amount is in microseconds while the expected release is in whole milliseconds of
// virtual time, counted from the call to start.
struct DrainCase {
    const char* name;
    qint64 bufferedUs;
    qint64 releasedAtMs;
};

void PrintTo(const DrainCase& c, std::ostream* os) {
    *os << c.name;
}

// Each expected time is the buffered time in whole milliseconds plus 50: 200'000 us gives 200 + 50
// = 250, 1'500 us gives 1 + 50 = 51, and a negative amount adds nothing.
const DrainCase kCases[] = {
    {"NothingBuffered", 0, 50},
    {"AFifthOfASecond", 200'000, 250},
    {"PartOfAMillisecondIsDropped", 1'500, 51},
    {"ANegativeReportCountsAsNothing", -40'000, 50},
};

class DrainTime : public ::testing::TestWithParam<DrainCase> {};

TEST_P(DrainTime, ReleasesOnceTheBufferHasPlayedOut) {
    Scheduler scheduler;
    PlaybackDrain drain(scheduler);
    int released = 0;
    drain.start(7, GetParam().bufferedUs, [&] { ++released; });
    // Stopping one millisecond short and then stepping by one pins the release to an exact
    // instant, neither early nor late.
    scheduler.advance(GetParam().releasedAtMs - 1);
    EXPECT_EQ(released, 0);
    EXPECT_TRUE(drain.isDraining(7));
    scheduler.advance(1);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(drain.isDraining(7));
    scheduler.advance(10'000);
    EXPECT_EQ(released, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrainTime, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The first wait ends at 100 + 50 = 150 ms. The second start comes at 100 ms; had it restarted the
// wait, nothing would be released before 250 ms, and had it added one, the count would reach 2.
TEST(PlaybackDrain, ASecondIdleReportKeepsTheFirstWait) {
    Scheduler scheduler;
    PlaybackDrain drain(scheduler);
    int released = 0;
    drain.start(1, 100'000, [&] { ++released; });
    scheduler.advance(100);
    drain.start(1, 100'000, [&] { ++released; });
    scheduler.advance(50);
    EXPECT_EQ(released, 1);
    scheduler.advance(1'000);
    EXPECT_EQ(released, 1);
}

TEST(PlaybackDrain, AChannelReleasedMeanwhileHearsNothingAndOthersGoOn) {
    Scheduler scheduler;
    PlaybackDrain drain(scheduler);
    QStringList released;
    drain.start(1, 0, [&] { released << "1"; });
    drain.start(2, 0, [&] { released << "2"; });
    drain.cancel(1);
    drain.cancel(3);  // never drained: harmless
    scheduler.advance(1'000);
    EXPECT_EQ(released.join(' '), "2");
}

// The inner block ends the drain's life before the scheduler's, so a callback left behind would
// still fire in the final advance.
TEST(PlaybackDrain, ADestroyedOutputLeavesNothingOnTheClock) {
    Scheduler scheduler;
    int released = 0;
    {
        PlaybackDrain drain(scheduler);
        drain.start(1, 300'000, [&] { ++released; });
        EXPECT_TRUE(scheduler.nextDue().has_value());
    }
    EXPECT_FALSE(scheduler.nextDue().has_value());
    scheduler.advance(1'000);
    EXPECT_EQ(released, 0);
}

}  // namespace
