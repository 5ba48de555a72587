// The trip engine over the corpus of tracks with known truth, by the radius
// rules alone (no lead: the windows are theirs): under the full rule every trip that must ring
// rings within its window by one of its rules, whatever the phase of the checks, and none that must
// not ring rings; the strict rule may miss but never rings at the wrong place; every outlier is
// dropped and logged.
#include <gtest/gtest.h>

#include "ArrivalCorpus.h"
#include "support/LogCapture.h"

namespace {

// TORVEL_TEST_DATA must expand to a string literal, because it is joined to "/tracks" at compile
// time.
const QString kCorpus = QStringLiteral(TORVEL_TEST_DATA "/tracks");
// Where the first check falls after the first fix.
const qint64 kPhases[] = {250, 1000, 2000, 3000, 4000, 5000};

// Outcomes are compared as text so that a failed expectation prints words instead of a bare enum
// value.
std::string outcomeName(CorpusOutcome o) {
    switch (o) {
        case CorpusOutcome::OnTime:
            return "on time";
        case CorpusOutcome::Missed:
            return "missed";
        case CorpusOutcome::WrongPlace:
            return "at the wrong place";
        case CorpusOutcome::Silent:
            return "silent";
    }
    return "";
}

class ArrivalCorpusTest : public ::testing::Test {
protected:
    // Loads the corpus once for the whole suite. The tests share the list through the pointer and
    // must not change it, or the change would carry over into the next test.
    static void SetUpTestSuite() {
        Result<QList<CorpusCase>> loaded = ArrivalCorpus::load(kCorpus);
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        cases = new QList<CorpusCase>(loaded.value());
    }
    static void TearDownTestSuite() {
        delete cases;
        cases = nullptr;
    }
    // Each call builds a fresh setup, so one run's rule or phase cannot leak into the next. The
    // phase is in milliseconds: 250 puts the first check a quarter of a second after the first
    // fix.
    static RehearsalResult rehearse(const CorpusCase& c, ArrivalRule rule, qint64 phase) {
        RehearsalSetup setup;
        setup.destination = c.destination;
        setup.radiusM = c.radiusM;
        setup.rule = rule;
        setup.firstCheckMs = phase;
        setup.leadSeconds = 0;
        return TripRehearsal::run(c.fixes, setup);
    }
    static QList<CorpusCase>* cases;
};

QList<CorpusCase>* ArrivalCorpusTest::cases = nullptr;

// The other tests loop over whatever was loaded and would pass on a missing case without checking
// it, so the names are pinned here. Additional cases are allowed.
TEST_F(ArrivalCorpusTest, HoldsTheEightKindsOfTrip) {
    QStringList names;
    for (const CorpusCase& c : *cases) names << c.name;
    for (const char* kind : {"regional-stop", "highspeed-stop", "highspeed-through", "bus-minute",
                             "tunnel", "underground", "noisy-outliers", "loop-near"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(kind))) << kind;
}

TEST_F(ArrivalCorpusTest, TheFullRuleRingsOnTimeByTheExpectedRule) {
    for (const CorpusCase& c : *cases) {
        for (qint64 phase : kPhases) {
            SCOPED_TRACE(c.name.toStdString() + " phase " + std::to_string(phase));
            const RehearsalResult r = rehearse(c, ArrivalRule::Full, phase);
            const CorpusOutcome o = ArrivalCorpus::judge(c, r);
            // A trip that must not ring has to come out as Silent, since judge calls any alarm on
            // it WrongPlace.
            EXPECT_EQ(outcomeName(o),
                      outcomeName(c.mustRing ? CorpusOutcome::OnTime : CorpusOutcome::Silent))
                << (r.alarm ? "rang at " + std::to_string(r.alarm->trackSeconds) + " s by " +
                                  arrivalReasonName(r.alarm->reason).toStdString()
                            : std::string("no alarm"))
                << ", window " << c.fromS << " to " << c.toS << " s";
            // Without an alarm there is no reason to look up, and the expectation above has
            // already reported the miss.
            if (r.alarm && c.mustRing) {
                EXPECT_TRUE(c.rules.contains(arrivalReasonName(r.alarm->reason)))
                    << arrivalReasonName(r.alarm->reason).toStdString();
            }
        }
    }
}

TEST_F(ArrivalCorpusTest, TheStrictRuleMayMissButNeverRingsAtTheWrongPlace) {
    for (const CorpusCase& c : *cases) {
        for (qint64 phase : kPhases) {
            SCOPED_TRACE(c.name.toStdString() + " phase " + std::to_string(phase));
            const RehearsalResult r = rehearse(c, ArrivalRule::Strict, phase);
            // Missed passes here, but an alarm before the window fails just like one on a trip
            // that must not ring.
            EXPECT_NE(ArrivalCorpus::judge(c, r), CorpusOutcome::WrongPlace);
            if (r.alarm) {
                EXPECT_EQ(r.alarm->reason, ArrivalReason::Radius);
            }
        }
    }
}

TEST_F(ArrivalCorpusTest, EveryOutlierIsDroppedAndLogged) {
    for (const CorpusCase& c : *cases) {
        if (c.name != QLatin1String("noisy-outliers")) continue;
        // An outlier is kilometres from both its neighbours.
        QStringList outliers;
        // The first and last fixes are left out because they have only one neighbour.
        for (qsizetype i = 1; i + 1 < c.fixes.size(); ++i) {
            const GeoPoint p(c.fixes[i].latitude, c.fixes[i].longitude);
            const GeoPoint before(c.fixes[i - 1].latitude, c.fixes[i - 1].longitude);
            const GeoPoint after(c.fixes[i + 1].latitude, c.fixes[i + 1].longitude);
            // Both distances must be large: a good fix next to an outlier is far from it but still
            // close to its other neighbour. The seven decimals have to match the logged text, so
            // 45.5 is searched for as 45.5000000.
            if (distanceMetres(p, before) > 2000 && distanceMetres(p, after) > 2000)
                outliers << QStringLiteral("%1,%2").arg(p.lat(), 0, 'f', 7).arg(p.lng(), 0, 'f', 7);
        }
        // With no outliers found, the loop below would check nothing and still pass.
        ASSERT_EQ(outliers.size(), 2);
        // The capture has to be alive before the run starts, as it keeps only lines logged during
        // its lifetime.
        LogCapture log(LogCapture::TorvelOnly);
        RehearsalSetup setup;
        setup.destination = c.destination;
        setup.radiusM = c.radiusM;
        setup.leadSeconds = 0;
        (void)TripRehearsal::run(c.fixes, setup);
        for (const QString& o : outliers)
            EXPECT_TRUE(log.contains(QStringLiteral("trip: dropped report ") + o))
                << o.toStdString();
        // Leaves after the first match, so the FAIL below is reached only when the case is absent.
        return;
    }
    FAIL() << "no noisy-outliers case in the corpus";
}

}  // namespace
