// Runs every trip of the arrival corpus at twenty phases of the checks
// against the fixes, under each rule, and prints how the alarms fell. A trip
// is one case at one phase. Then the bundled demonstration ride to Prato
// Centrale replayed 30 times faster, at the same twenty phases.
// Usage: arrival_bench [CORPUS_DIR]
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "ArrivalCorpus.h"
#include "map/geocoding/Gazetteer.h"
#include "map/position/ReplayPositionSensor.h"

namespace {

// Totals for one rule over all its cases and phases. The switch in main adds each trip to one
// outcome counter, and leads grows only together with onTime, so its size equals onTime.
struct Tally {
    int trips = 0;
    int onTime = 0;
    int missed = 0;
    int wrongPlace = 0;
    int silent = 0;
    std::vector<double> leads;  // seconds before the closest approach, of alarms on time
};

// Returns without printing a line when the track, the gazetteer data or the station cannot be had;
// main still returns 0 then.
void pratoAtThirty() {
    QFile file(QStringLiteral(TORVEL_ASSETS "/tracks/pistoia-firenze.gpx"));
    Gazetteer gazetteer;
    if (!file.open(QIODevice::ReadOnly) ||
        !gazetteer.loadDirectory(QStringLiteral(TORVEL_ASSETS "/data")))
        return;
    const QList<GeocodeResult> found = gazetteer.search(QStringLiteral("Prato Centrale"), 1);
    if (found.isEmpty()) return;
    const QList<TrackFix> fixes = ReplayPositionSensor::readTrack(file.readAll()).fixes;
    std::printf("\npistoia-firenze.gpx to Prato Centrale, radius 500 m, speed 30, 20 phases\n");
    for (ArrivalRule rule : {ArrivalRule::Strict, ArrivalRule::Full}) {
        int rang = 0;
        std::vector<double> at;
        // 250, 500 and so on up to 5000 ms makes 5000 / 250 = 20 phases. The printed texts name
        // that 20 literally, so a new step must change them too.
        for (qint64 phase = 250; phase <= 5000; phase += 250) {
            RehearsalSetup setup;
            // The radius is not set here, so RehearsalSetup's default applies, which the heading
            // prints as 500 m.
            setup.destination = found.first().point;
            setup.rule = rule;
            setup.speedFactor = 30;
            setup.firstCheckMs = phase;
            const RehearsalResult r = TripRehearsal::run(fixes, setup);
            // A phase without an alarm adds nothing to either rang or at, so at is empty exactly
            // when rang is 0.
            if (!r.alarm) continue;
            ++rang;
            at.push_back(r.alarm->trackSeconds);
        }
        // Sorted, front() is the earliest alarm and back() the latest. Both are undefined on an
        // empty vector, hence the 0.0 printed instead.
        std::sort(at.begin(), at.end());
        std::printf("%-7s rang at %2d of 20 phases, between %.0f and %.0f s of track\n",
                    qPrintable(arrivalRuleName(rule)), rang, at.empty() ? 0.0 : at.front(),
                    at.empty() ? 0.0 : at.back());
    }
}

// Takes a copy, so sorting leaves the caller's samples in their order. {10, 20, 40} gives v[1] =
// 20; {10, 20, 40, 50} gives (20 + 40) / 2 = 30. No samples give 0, so a rule without alarms on
// time shows a lead of 0.0 s.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString dir =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TORVEL_CORPUS_DIR);
    // The engine's decisions go to the debug log; only the figures matter here.
    qputenv("QT_LOGGING_RULES", "torvel.info=false");
    const Result<QList<CorpusCase>> cases = ArrivalCorpus::load(dir);
    if (!cases) {
        std::fprintf(stderr, "arrival_bench: %s\n", qPrintable(cases.error()));
        return 2;
    }
    std::printf("arrival corpus: %lld cases x 20 phases of the 5 s checks, speed 1\n\n",
                static_cast<long long>(cases->size()));
    std::printf("%-22s %-7s %s\n", "case", "rule", "outcomes over the 20 phases");
    // Indexing creates a zeroed Tally on first use, so an empty corpus still prints both summary
    // rows, with zeros.
    std::map<ArrivalRule, Tally> tallies;
    for (const CorpusCase& c : *cases) {
        for (ArrivalRule rule : {ArrivalRule::Strict, ArrivalRule::Full}) {
            Tally& t = tallies[rule];
            // These restart for each case and rule and feed the case's row, while t runs on over
            // all cases. Each outcome must step both, or rows and summary disagree.
            int onTime = 0, missed = 0, wrong = 0, silent = 0;
            for (qint64 phase = 250; phase <= 5000; phase += 250) {
                RehearsalSetup setup;
                setup.destination = c.destination;
                setup.radiusM = c.radiusM;
                setup.rule = rule;
                // speedFactor keeps its default here, which the heading gives as speed 1.
                setup.firstCheckMs = phase;
                const RehearsalResult r = TripRehearsal::run(c.fixes, setup);
                ++t.trips;
                switch (ArrivalCorpus::judge(c, r)) {
                    case CorpusOutcome::OnTime:
                        ++t.onTime, ++onTime;
                        // Reading r.alarm relies on judge() answering OnTime only for a ride that
                        // has an alarm. With the closest approach at 1200 s and the alarm at 1080
                        // s, the lead is 120 s.
                        t.leads.push_back(r.closestTrackSeconds - r.alarm->trackSeconds);
                        break;
                    case CorpusOutcome::Missed:
                        ++t.missed, ++missed;
                        break;
                    case CorpusOutcome::WrongPlace:
                        ++t.wrongPlace, ++wrong;
                        break;
                    case CorpusOutcome::Silent:
                        ++t.silent, ++silent;
                        break;
                }
            }
            std::printf("%-22s %-7s on time %2d, missed %2d, wrong place %2d, silent %2d\n",
                        qPrintable(c.name), qPrintable(arrivalRuleName(rule)), onTime, missed,
                        wrong, silent);
        }
    }
    std::printf("\n%-7s %6s %8s %7s %12s %7s %12s\n", "rule", "trips", "on time", "missed",
                "wrong place", "silent", "median lead");
    for (ArrivalRule rule : {ArrivalRule::Strict, ArrivalRule::Full}) {
        const Tally& t = tallies[rule];
        std::printf("%-7s %6d %8d %7d %12d %7d %10.1f s\n", qPrintable(arrivalRuleName(rule)),
                    t.trips, t.onTime, t.missed, t.wrongPlace, t.silent, median(t.leads));
    }
    pratoAtThirty();
    return 0;
}
