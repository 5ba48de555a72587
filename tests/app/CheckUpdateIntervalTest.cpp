// How often the Check screen asks the position sensor for a fix during a trip:
// the landed 5 s at the start, longer far from the destination at speed, 5 s
// again on the last stretch and once the trip is over; always 5 s under the
// strict rule. The scripted sensor here honours what it is asked for, as a
// platform source would.
#include <algorithm>
#include <vector>

#include "CheckFixture.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Options.h"
#include "support/LogCapture.h"
#include "widgets/Button.h"

namespace {

struct Fix {
    int toCircleM;
    int askedMs;  // the interval in force when the fix came
};

class CheckUpdateIntervalTest : public CheckFixture {
protected:
    CheckUpdateIntervalTest() { services.arrivalRule = ArrivalRule::Full; }

    // Towards the station at `speed` from `fromM` north of it, a report each
    // time the interval last asked for has passed, until the alarm or `forMs`.
    std::vector<Fix> ride(double speed, double fromM, qint64 forMs = 3600000) {
        std::vector<Fix> fixes;
        const qint64 start = now();
        qint64 last = -1;
        while (!check().isDestinationReached() && now() - start < forMs) {
            if (last < 0 || now() - last >= sensor().requestedUpdateInterval()) {
                const int metres = int(fromM - speed * double(now() - start) / 1000.0);
                reportAt(std::max(metres, 0));
                fixes.push_back(
                    {metres - Options::SELECTED_RADIUS, sensor().requestedUpdateInterval()});
                last = now();
            }
            advance(1000);
        }
        return fixes;
    }
};

TEST_F(CheckUpdateIntervalTest, LengthensFarAwayAtSpeedAndComesBackToFiveSecondsWhenClose) {
    openCheck();
    ASSERT_EQ(Options::SELECTED_RADIUS, 500);
    LogCapture log(LogCapture::TorvelOnly);
    // 43 km/h from 12 km: some 16 minutes to the circle.
    const std::vector<Fix> fixes = ride(12, 12000);
    ASSERT_TRUE(check().isDestinationReached());
    EXPECT_EQ(sensor().requestedIntervals,
              (std::vector<int>{5000, 30000, 20000, 15000, 10000, 5000}));
    ASSERT_GT(fixes.size(), 2u);
    EXPECT_EQ(fixes[1].askedMs, 5000) << "no speed before the second fix";
    // From the third on the speed is known.
    for (size_t i = 2; i < fixes.size(); ++i) {
        const Fix& f = fixes[i];
        SCOPED_TRACE(testing::Message() << f.toCircleM << " m from the circle");
        if (f.toCircleM > 7500) {
            EXPECT_GE(f.askedMs, 20000);
        }
        if (f.toCircleM < 1300) {
            EXPECT_EQ(f.askedMs, 5000);
        }
    }
    EXPECT_TRUE(log.contains(QStringLiteral("trip: position update interval 5000 ms -> 30000 ms")))
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(distanceText(), "Destination has been reached!");
}

TEST_F(CheckUpdateIntervalTest, StaysAtTheLandedFiveSecondsUnderTheStrictRule) {
    services.arrivalRule = ArrivalRule::Strict;
    openCheck();
    LogCapture log(LogCapture::TorvelOnly);
    ride(12, 12000);
    ASSERT_TRUE(check().isDestinationReached());
    EXPECT_EQ(sensor().requestedIntervals, std::vector<int>{5000});
    EXPECT_FALSE(log.contains(QStringLiteral("position update interval")));
}

TEST_F(CheckUpdateIntervalTest, AnAbortedTripLeavesTheSensorAtTheLandedInterval) {
    openCheck();
    ride(12, 12000, 60000);
    ASSERT_EQ(sensor().requestedUpdateInterval(), 30000);
    LogCapture log(LogCapture::TorvelOnly);
    tap(&check().abortButton());
    EXPECT_EQ(sensor().requestedUpdateInterval(), 5000);
    EXPECT_TRUE(log.contains(QStringLiteral("30000 ms -> 5000 ms: the trip was aborted")));

    // The next trip starts at the check's pace too.
    advance(1000);
    showCheck();
    EXPECT_EQ(sensor().requestedUpdateInterval(), 5000);
}

}  // namespace
