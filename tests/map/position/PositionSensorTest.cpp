// The one delivery path of every sensor (PositionSensor::report) and the
// platform sensor's reading of Qt Positioning's updates.
#include <gtest/gtest.h>

#include <QGeoPositionInfoSource>
#include <cmath>
#include <limits>

#include "map/position/QtPositionSensor.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class ProbeSensor : public PositionSensor {
public:
    void start() override {}
    void stop() override {}
    using PositionSensor::report;
};

TEST(PositionSensorReport, DropsImpossibleFixes) {
    struct Case {
        double lat, lng;
        bool passes;
    } cases[] = {
        {43.7696, 11.2558, true}, {90.0, 180.0, true}, {-90.0, -180.0, true}, {0.0, 0.0, true},
        {90.0001, 0.0, false},    {-91.0, 0.0, false}, {0.0, 180.5, false},   {0.0, -181.0, false},
        {kNaN, 0.0, false},       {0.0, kNaN, false},  {kInf, 0.0, false},    {0.0, -kInf, false},
    };
    for (const Case& c : cases) {
        ProbeSensor sensor;
        QList<GeoPoint> seen;
        QList<PositionReport> reports;
        sensor.onPosition = [&](const GeoPoint& p) { seen.append(p); };
        sensor.onReport = [&](const PositionReport& r) { reports.append(r); };
        EXPECT_EQ(sensor.report(c.lat, c.lng), c.passes) << c.lat << ", " << c.lng;
        ASSERT_EQ(seen.size(), c.passes ? 1 : 0) << c.lat << ", " << c.lng;
        ASSERT_EQ(reports.size(), seen.size());
        if (c.passes) {
            EXPECT_EQ(seen[0].lat(), c.lat);
            EXPECT_EQ(seen[0].lng(), c.lng);
            EXPECT_EQ(reports[0].point.lat(), c.lat);
        }
    }
}

TEST(PositionSensorReport, KeepsOnlyPlausibleAccuracyAndSpeed) {
    // The point passes whatever its companions; an impossible speed is
    // dropped alone, an impossible accuracy marks the fix untrusted.
    using O = std::optional<double>;
    struct Case {
        O accuracy, speed;
        O expectedAccuracy, expectedSpeed;
    } cases[] = {
        {{}, {}, {}, {}},     {12.5, 3.0, 12.5, 3.0}, {0.0, 0.0, 0.0, 0.0},
        {-1.0, 3.0, kInf, 3.0}, {kNaN, kInf, kInf, {}}, {7.0, -0.5, 7.0, {}},
    };
    for (const Case& c : cases) {
        ProbeSensor sensor;
        QList<PositionReport> reports;
        sensor.onReport = [&](const PositionReport& r) { reports.append(r); };
        ASSERT_TRUE(sensor.report(43.0, 11.0, c.accuracy, c.speed));
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0].accuracyM, c.expectedAccuracy);
        EXPECT_EQ(reports[0].speedMps, c.expectedSpeed);
    }
}

// A platform source that gives out exactly the updates the test makes.
class FakeQtSource : public QGeoPositionInfoSource {
public:
    FakeQtSource() : QGeoPositionInfoSource(nullptr) {}
    void give(const QGeoPositionInfo& info) { emit positionUpdated(info); }

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override {
        return AllPositioningMethods;
    }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return NoError; }
    void startUpdates() override { started = true; }
    void stopUpdates() override {}
    void requestUpdate(int) override {}

    bool started = false;
};

TEST(QtPositionSensor, ReportsAccuracyAndSpeedWhereTheSourceGivesThem) {
    struct Case {
        const char* what;
        std::optional<double> accuracy, speed;
    } cases[] = {
        {"neither", {}, {}},
        {"both", 8.0, 27.5},
        {"accuracy only", 30.0, {}},
        {"speed only", {}, 0.0},
    };
    auto* source = new FakeQtSource;
    QtPositionSensor sensor(source);
    QList<PositionReport> reports;
    sensor.onReport = [&](const PositionReport& r) { reports.append(r); };
    sensor.start();
    ASSERT_TRUE(source->started);
    for (const Case& c : cases) {
        QGeoPositionInfo info(QGeoCoordinate(43.77, 11.25), QDateTime::currentDateTimeUtc());
        if (c.accuracy) info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, *c.accuracy);
        if (c.speed) info.setAttribute(QGeoPositionInfo::GroundSpeed, *c.speed);
        source->give(info);
        ASSERT_FALSE(reports.isEmpty()) << c.what;
        EXPECT_EQ(reports.back().accuracyM, c.accuracy) << c.what;
        EXPECT_EQ(reports.back().speedMps, c.speed) << c.what;
        EXPECT_DOUBLE_EQ(reports.back().point.lat(), 43.77) << c.what;
    }
    // An update without a position is no report.
    const qsizetype before = reports.size();
    source->give(QGeoPositionInfo());
    EXPECT_EQ(reports.size(), before);
}

}  // namespace
