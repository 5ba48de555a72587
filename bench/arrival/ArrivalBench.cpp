// Runs every kind of simulated trip (tests/trip/SimulatedTrip) over several
// seeds and several phases of the 5 s checks against the fixes, under the
// strict rule, the full rule with no lead and the full rule with the default
// lead, and prints per kind how the alarms fell: on time, late, missed, false,
// and the median lead before the reference moment. A trip is one seed at one
// phase. Then the bundled demonstration ride to Prato Centrale replayed 30
// times faster, at twenty phases.
// Usage: arrival_bench [--seeds=tuning|holdout] [--phases=N] [--severity=X]
//                      [--trace=KIND:SEED[:PHASE[:SEVERITY]]]
// --severity scales the fixes' error and the chance of reflections and wild fixes.
// --trace runs that one trip (first check PHASE ms after the first fix) with the default lead, with
// the engine's log on, and prints its truth beside the alarm.
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "ArrivalScore.h"
#include "SimulatedTrip.h"
#include "map/geocoding/Gazetteer.h"
#include "map/position/ReplayPositionSensor.h"
#include "trip/TripEngine.h"
#include "trip/TripRehearsal.h"

namespace {

struct Mode {
    const char* name;
    ArrivalRule rule;
    int leadSeconds;
};

const Mode kModes[] = {{"strict", ArrivalRule::Strict, 0},
                       {"full, lead 0", ArrivalRule::Full, 0},
                       {"full, lead 60", ArrivalRule::Full, TripEngine::kDefaultLeadSeconds}};

struct Tally {
    int trips = 0, wanted = 0;
    std::map<ArrivalScore, int> count;
    std::vector<double> leads;  // seconds before the reference, of alarms on time
};

// Takes a copy, so sorting leaves the caller's samples in their order. {10, 20, 40} gives v[1] =
// 20; {10, 20, 40, 50} gives (20 + 40) / 2 = 30. No samples give 0, so a rule without alarms on
// time shows a lead of 0.0 s.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printRow(const char* kind, const char* mode, const Tally& t) {
    auto c = [&](ArrivalScore s) { return t.count.count(s) ? t.count.at(s) : 0; };
    std::printf("%-20s %-14s %5d %7d %5d %6d %5d %7.0f s\n", kind, mode, t.trips,
                c(ArrivalScore::OnTime), c(ArrivalScore::Late), c(ArrivalScore::Missed),
                c(ArrivalScore::False), median(t.leads));
}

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
    for (const Mode& mode : kModes) {
        int rang = 0;
        std::vector<double> at;
        for (qint64 phase = 250; phase <= 5000; phase += 250) {
            RehearsalSetup setup;
            setup.destination = found.first().point;
            setup.rule = mode.rule;
            setup.leadSeconds = mode.leadSeconds;
            setup.speedFactor = 30;
            setup.firstCheckMs = phase;
            const RehearsalResult r = TripRehearsal::run(fixes, setup);
            if (!r.alarm) continue;
            ++rang;
            at.push_back(r.alarm->trackSeconds);
        }
        std::sort(at.begin(), at.end());
        std::printf("%-14s rang at %2d of 20 phases, between %.0f and %.0f s of track\n", mode.name,
                    rang, at.empty() ? 0.0 : at.front(), at.empty() ? 0.0 : at.back());
    }
}

int trace(const QString& which) {
    const QStringList parts = which.split(QLatin1Char(':'));
    const SimulatedTrip trip =
        SimulatedTrips::make(parts.value(0), parts.value(1, QStringLiteral("1")).toUInt(),
                             parts.value(3, QStringLiteral("1")).toDouble());
    if (trip.fixes.isEmpty()) {
        std::fprintf(stderr, "arrival_bench: no kind %s\n", qPrintable(parts.value(0)));
        return 2;
    }
    RehearsalSetup setup;
    setup.destination = trip.destination;
    setup.radiusM = trip.radiusM;
    setup.firstCheckMs = parts.value(2, QStringLiteral("5000")).toLongLong();
    const RehearsalResult r = TripRehearsal::run(trip.fixes, setup);
    const std::optional<double> at = r.alarm ? std::optional(r.alarm->trackSeconds) : std::nullopt;
    std::printf("%s: radius %.0f m, %s, reference %.0f s, %lld fixes\n", qPrintable(trip.kind),
                trip.radiusM, trip.wanted ? "wanted" : "unwanted", trip.refS,
                static_cast<long long>(trip.fixes.size()));
    if (at) {
        const size_t i = std::min(trip.trueDistanceM.size() - 1, size_t(std::max(0.0, *at)));
        std::printf("alarm at %.0f s by %s, %.0f m by the engine, %.0f m in truth: %s\n", *at,
                    qPrintable(arrivalReasonName(r.alarm->reason)), r.alarm->distanceM,
                    trip.trueDistanceM[i],
                    ArrivalScoring::name(ArrivalScoring::score(trip, at, setup.leadSeconds)));
    } else {
        std::printf("no alarm: %s\n", ArrivalScoring::name(ArrivalScoring::score(trip, at, 60)));
    }
    for (size_t s = 0; s < trip.trueDistanceM.size(); s += 30)
        std::printf("  truth %5zu s %8.0f m\n", s, trip.trueDistanceM[s]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool holdout = false;
    int phases = 6;
    double severity = 1.0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--seeds=holdout"))
            holdout = true;
        else if (arg == QLatin1String("--seeds=tuning"))
            holdout = false;
        else if (arg.startsWith(QLatin1String("--phases=")))
            phases = std::max(1, arg.mid(9).toInt());
        else if (arg.startsWith(QLatin1String("--severity=")))
            severity = std::clamp(arg.mid(11).toDouble(), 0.1, 10.0);
        else if (arg.startsWith(QLatin1String("--trace=")))
            return trace(arg.mid(8));
        else {
            std::fprintf(stderr,
                         "usage: arrival_bench [--seeds=tuning|holdout] [--phases=N] "
                         "[--severity=X] [--trace=KIND:SEED[:PHASE[:SEVERITY]]]\n");
            return 2;
        }
    }
    // The engine's decisions go to the debug log; only the figures matter here.
    qputenv("QT_LOGGING_RULES", "torvel.info=false");
    // The engine's decisions go to the debug log; only the figures matter here.
    QLoggingCategory::setFilterRules(QStringLiteral("torvel.info=false"));
    // The rules were tuned on the first seeds; the others judge them.
    const unsigned firstSeed = holdout ? 1001 : 1;
    const unsigned seeds = 12;
    std::printf(
        "simulated trips: %lld kinds x %u seeds (%s, from %u) x %d phases of the 5 s checks, "
        "severity %.1f\n\n",
        static_cast<long long>(SimulatedTrips::kinds().size()), seeds,
        holdout ? "held out" : "tuning", firstSeed, phases, severity);
    std::printf("%-20s %-14s %5s %7s %5s %6s %5s %9s\n", "kind", "rule", "trips", "on time", "late",
                "missed", "false", "med lead");
    std::map<int, Tally> totals;
    for (const QString& kind : SimulatedTrips::kinds()) {
        std::vector<SimulatedTrip> trips;
        for (unsigned seed = firstSeed; seed < firstSeed + seeds; ++seed)
            trips.push_back(SimulatedTrips::make(kind, seed, severity));
        for (int m = 0; m < 3; ++m) {
            Tally t;
            for (const SimulatedTrip& trip : trips) {
                for (int k = 0; k < phases; ++k) {
                    RehearsalSetup setup;
                    setup.destination = trip.destination;
                    setup.radiusM = trip.radiusM;
                    setup.rule = kModes[m].rule;
                    setup.leadSeconds = kModes[m].leadSeconds;
                    setup.firstCheckMs = 5000 - qint64(k) * 5000 / phases;
                    const RehearsalResult r = TripRehearsal::run(trip.fixes, setup);
                    const std::optional<double> at =
                        r.alarm ? std::optional(r.alarm->trackSeconds) : std::nullopt;
                    const ArrivalScore s = ArrivalScoring::score(trip, at, setup.leadSeconds);
                    for (Tally* into : {&t, &totals[m]}) {
                        ++into->trips;
                        if (trip.wanted) ++into->wanted;
                        ++into->count[s];
                        if (s == ArrivalScore::OnTime) into->leads.push_back(trip.refS - *at);
                    }
                }
            }
            printRow(qPrintable(kind), kModes[m].name, t);
        }
    }
    std::printf("\n%-14s %6s %7s %9s %5s %6s %8s %9s\n", "rule", "trips", "wanted", "on time",
                "late", "missed", "false", "med lead");
    for (int m = 0; m < 3; ++m) {
        Tally& t = totals[m];
        auto c = [&](ArrivalScore s) { return t.count[s]; };
        std::printf("%-14s %6d %7d %4d %3.0f%% %5d %6d %3d %3.1f%% %7.0f s\n", kModes[m].name,
                    t.trips, t.wanted, c(ArrivalScore::OnTime),
                    100.0 * c(ArrivalScore::OnTime) / std::max(1, t.wanted), c(ArrivalScore::Late),
                    c(ArrivalScore::Missed), c(ArrivalScore::False),
                    100.0 * c(ArrivalScore::False) / std::max(1, t.trips), median(t.leads));
    }
    pratoAtThirty();
    return 0;
}
