/*
 * Builds synthetic journeys toward a destination at the origin of a flat plane in metres, and
 * turns them into noisy position fixes with the truth kept alongside. A maker lays out a Route,
 * drive() samples it once a second into a Truth, and observe() spoils those samples by a
 * Receiver's settings and places them on the globe. make() looks the maker up by kind and hands it
 * a fresh Sky, the one source of randomness for that trip. Draws come from a single sequence, so
 * adding, removing or reordering one shifts those drawn after it.
 */
#include "SimulatedTrip.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <random>

namespace {

constexpr double kPi = std::numbers::pi;

struct Vec {
    double x = 0, y = 0;
};

Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(Vec a, double k) {
    return {a.x * k, a.y * k};
}
double length(Vec a) {
    return std::hypot(a.x, a.y);
}

// A polyline in metres east and north of the destination, walked by arc length.
class Route {
public:
    // Keeps along_ in step with points_: along_[i] is the distance from the first point to
    // points_[i], so it never decreases, which the binary search in at() needs.
    void add(Vec p) {
        if (!points_.empty()) total_ += length(p - points_.back());
        points_.push_back(p);
        along_.push_back(total_);
    }
    // A quadratic curve from the current end, bent toward `control`.
    void curve(Vec control, Vec end, int steps = 20) {
        // A copy, not a reference: add() grows points_ and may move its storage. The route must
        // already hold a point, and the loop starts at 1 because that point is the curve's start.
        const Vec from = points_.back();
        for (int i = 1; i <= steps; ++i) {
            const double f = double(i) / steps, g = 1 - f;
            add(from * (g * g) + control * (2 * g * f) + end * (f * f));
        }
    }
    double total() const { return total_; }
    Vec at(double s) const {
        s = std::clamp(s, 0.0, total_);
        // Finds the first vertex beyond s and interpolates from the one before it. With vertices
        // at 0, 100 and 250 m, s = 130 gives i = 2 and f = 30 / 150 = 0.2. At the very end nothing
        // lies beyond s, so the clamp falls back to the last segment; the route needs at least two
        // points.
        const auto it = std::upper_bound(along_.begin(), along_.end(), s);
        const size_t i =
            size_t(std::clamp<long>(long(it - along_.begin()), 1, long(points_.size() - 1)));
        const double len = along_[i] - along_[i - 1];
        const double f = len > 0 ? (s - along_[i - 1]) / len : 0;
        return points_[i - 1] + (points_[i] - points_[i - 1]) * f;
    }

private:
    std::vector<Vec> points_;
    std::vector<double> along_;
    double total_ = 0;
};

struct Stop {
    double along = 0;
    double dwellS = 0;  // < 0: the journey ends here
};

struct Kinematics {
    double cruiseMps = 10, accel = 1.0, brake = 1.0;
};

struct Truth {
    // The index is the time in seconds since the drive began, and speed has the same length and
    // indexing.
    std::vector<Vec> position;  // a second apart
    std::vector<double> speed;
    // Stays -1 if no stop was marked or the drive's time ran out before reaching it.
    double haltS = -1;  // when the vehicle came to rest at the marked stop
};

// A second-by-second drive along the route, braking for every stop.
Truth drive(const Route& route, const Kinematics& k, std::vector<Stop> stops, double endS,
            double markedStopAlong = -1, double restAtStartS = 0) {
    // Callers may list stops in any order, such as the marked one first, but the loop below only
    // ever looks at the next one.
    std::sort(stops.begin(), stops.end(), [](auto& a, auto& b) { return a.along < b.along; });
    Truth t;
    // The vehicle is already at cruising speed in the first second unless it begins with a rest.
    double s = 0, v = restAtStartS > 0 ? 0 : k.cruiseMps, dwell = restAtStartS;
    size_t next = 0;
    bool ended = false;
    for (double time = 0; time <= endS; time += 1) {
        t.position.push_back(route.at(s));
        t.speed.push_back(v);
        if (ended) continue;
        if (dwell > 0) {
            dwell -= 1;
            continue;
        }
        // Once the stops are used up, the end of the route acts as a last one, where the vehicle
        // stays.
        const double toStop = next < stops.size() ? stops[next].along - s : route.total() - s;
        double target = k.cruiseMps;
        if (toStop < 1e17)
            target = std::min(target, std::sqrt(2 * k.brake * std::max(0.0, toStop)));
        // The target is the speed from which constant braking just ends at the stop: with brake 1
        // and 50 m to go, sqrt(2 * 1 * 50) = 10 m/s. Slowing may use 1.5 times that brake, which
        // leaves room to catch up with the falling target in one-second steps.
        v = target > v ? std::min(target, v + k.accel) : std::max(target, v - k.brake * 1.5);
        v = std::max(v, 0.0);
        double step = v;
        // Lands exactly on the stop when this second's step would reach it, or when the vehicle is
        // creeping close by. Clamping the step at 0 keeps a stop already behind from pulling the
        // vehicle backward.
        if (toStop <= step + 0.3 || (v < 0.3 && toStop < 3)) {
            step = std::max(0.0, toStop);
            s += step;
            v = 0;
            if (next < stops.size()) {
                // Marks the first halt within a metre of the marked stop. The time is one second
                // on because the position at rest is recorded by the next pass of the loop.
                if (std::abs(stops[next].along - markedStopAlong) < 1 && t.haltS < 0)
                    t.haltS = time + 1;
                if (stops[next].dwellS < 0) ended = true;
                dwell = stops[next].dwellS;
                ++next;
            } else {
                ended = true;
            }
            continue;
        }
        s += step;
    }
    return t;
}

// What the receiver does with the truth.
struct Receiver {
    double intervalS = 1;
    // Metres, before observe() multiplies it by the sky's severity.
    double sigmaM = 5;  // the error's spread on each axis
    double tauS = 40;   // how long it remembers
    bool reportsSpeed = true;
    bool reportsAccuracy = true;
    // Multipath: the chance a fix starts a burst, its length and its offset.
    double multipathChance = 0;
    int multipathMaxFixes = 3;
    double multipathMinM = 120, multipathMaxM = 400;
    // A fix kilometres away, with an honest or a lying accuracy.
    double outlierChance = 0.001;
    // Spans of truth seconds with no fix at all.
    std::vector<std::pair<double, double>> gaps;
};

class Sky {
public:
    Sky(unsigned seed, double harshness) : severity(harshness), rng_(seed) {}
    const double severity;
    double uniform(double a, double b) { return std::uniform_real_distribution<>(a, b)(rng_); }
    double normal(double sd = 1) { return std::normal_distribution<>(0, sd)(rng_); }
    // Draws a number even when p is 0, so turning an effect off by its chance alone still moves
    // the generator on.
    bool chance(double p) { return uniform(0, 1) < p; }
    template <typename T>
    T pick(std::initializer_list<T> values) {
        // The list must not be empty. The min guards the index should rounding yield the upper
        // bound itself.
        const size_t i = size_t(uniform(0, double(values.size())));
        return *(values.begin() + std::min(i, values.size() - 1));
    }

private:
    std::mt19937 rng_;
};

struct Frame {
    GeoPoint origin;
    GeoPoint toGeo(Vec p) const {
        const double lat = origin.lat() + p.y / kEarthRadiusMetres * 180.0 / kPi;
        // Meridians draw together away from the equator, so a metre east spans more degrees than a
        // metre north: about 1.5 times as many at latitude 48, where the cosine is 0.67.
        const double lng =
            origin.lng() +
            p.x / (kEarthRadiusMetres * std::cos(origin.lat() * kPi / 180.0)) * 180.0 / kPi;
        return GeoPoint(lat, lng);
    }
};

SimulatedTrip observe(const QString& kind, const Truth& truth, Receiver rx, double radiusM,
                      bool wanted, double refS, Sky& sky) {
    // A harsher sky: more error, more reflections, more wild fixes.
    rx.sigmaM *= sky.severity;
    rx.multipathChance *= sky.severity;
    rx.outlierChance *= sky.severity;
    SimulatedTrip trip;
    trip.kind = kind;
    trip.radiusM = radiusM;
    trip.wanted = wanted;
    const Frame frame{GeoPoint(sky.uniform(40, 52), sky.uniform(-4, 16))};
    trip.destination = frame.toGeo({0, 0});
    for (const Vec& p : truth.position)
        trip.trueDistanceM.push_back(distanceMetres(frame.toGeo(p), trip.destination));
    // Starts at the full spread, so the first fix is as wrong as later ones and not suspiciously
    // exact.
    Vec error{sky.normal(rx.sigmaM), sky.normal(rx.sigmaM)};
    Vec multipath;
    int multipathLeft = 0;
    const double keep = std::exp(-1.0 / rx.tauS);
    // Sized so that the spread stays at sigmaM however long the trip: each second keeps keep² of
    // the variance and adds the missing 1 - keep². With tauS 40 and sigmaM 5, keep is 0.975 and
    // fresh about 1.1 m.
    const double fresh = rx.sigmaM * std::sqrt(1 - keep * keep);
    const double phase = sky.uniform(0, rx.intervalS);
    const qint64 startMs = 1700000000000LL;
    double firstS = -1;
    for (size_t i = 0; i < truth.position.size(); ++i) {
        const double s = double(i);
        // Runs each second, before the checks that skip a fix, so the error ages by elapsed time
        // and not by the number of fixes.
        error = Vec{error.x * keep + sky.normal(fresh), error.y * keep + sky.normal(fresh)};
        // One whole second per interval is due, the first at or after the phase. With an interval
        // of 5 and a phase of 2.3, s = 3 leaves 0.7 and is due, s = 4 leaves 1.7 and is not; the
        // next is s = 8. Adding the interval keeps the dividend from going negative.
        const bool due = std::fmod(s + rx.intervalS - phase, rx.intervalS) < 1.0 - 1e-9;
        if (!due) continue;
        bool inGap = false;
        for (auto [from, to] : rx.gaps) inGap = inGap || (s >= from && s < to);
        if (inGap) continue;
        if (multipathLeft == 0 && sky.chance(rx.multipathChance)) {
            // Counts delivered fixes, from 1 to multipathMaxFixes; seconds without a fix do not
            // use the burst up.
            multipathLeft = 1 + int(sky.uniform(0, rx.multipathMaxFixes));
            const double angle = sky.uniform(0, 2 * kPi);
            const double off = sky.uniform(rx.multipathMinM, rx.multipathMaxM);
            // One offset serves the whole burst, so its fixes agree with each other while all
            // being displaced.
            multipath = Vec{std::cos(angle), std::sin(angle)} * off;
        }
        Vec seen = truth.position[i] + error;
        // Usually about 1.5 times the true spread, but never under 3 m: with sigmaM 5 it centres
        // on 7.5 m.
        double accuracy = std::max(3.0, rx.sigmaM * (1.5 + 0.4 * sky.normal()));
        if (multipathLeft > 0) {
            --multipathLeft;
            seen = seen + multipath;
            // Half the time the receiver knows it is lost in reflections.
            if (sky.chance(0.5)) accuracy *= sky.uniform(3, 10);
        } else if (sky.chance(rx.outlierChance)) {
            // Tried only outside a burst and drawn anew each time, so two wild fixes in a row do
            // not support each other.
            const double angle = sky.uniform(0, 2 * kPi);
            seen = seen + Vec{std::cos(angle), std::sin(angle)} * sky.uniform(1000, 30000);
            if (sky.chance(0.5)) accuracy = sky.uniform(500, 5000);
        }
        if (firstS < 0) firstS = s;
        const GeoPoint g = frame.toGeo(seen);
        TrackFix fix;
        fix.latitude = g.lat();
        fix.longitude = g.lng();
        fix.timeMs = startMs + qint64(std::llround(s * 1000));
        if (rx.reportsAccuracy) fix.accuracyM = accuracy;
        // Taken from the true speed, not from the displaced positions, so a jump in position
        // leaves it untouched.
        if (rx.reportsSpeed) fix.speedMps = std::max(0.0, truth.speed[i] + sky.normal(0.3));
        trip.fixes.append(fix);
    }
    // Everything on the first fix's clock.
    if (firstS > 0) {
        // firstS is a whole number of seconds and so also the count of entries to drop. If the
        // first fix came at second 3, three distances go and a refS of 600 becomes 597. The fixes'
        // own timestamps are not shifted.
        trip.trueDistanceM.erase(trip.trueDistanceM.begin(),
                                 trip.trueDistanceM.begin() + long(firstS));
        refS -= firstS;
    }
    trip.refS = refS;
    return trip;
}

// The destination is the plane's origin, so a point's length is its distance. On a tie the
// earliest second wins.
double closestS(const Truth& t) {
    double best = 0, bestD = 1e18;
    for (size_t i = 0; i < t.position.size(); ++i) {
        const double d = length(t.position[i]);
        if (d < bestD) bestD = d, best = double(i);
    }
    return best;
}

// A straight line east, passing `miss` metres north of the destination,
// starting `before` metres ahead of it and going on `after` past it.
Route line(double miss, double before, double after) {
    Route r;
    r.add({-before, miss});
    r.add({after, miss});
    return r;
}

SimulatedTrip trainThrough(Sky& sky, double speed, std::initializer_list<double> radii,
                           bool tunnel) {
    const double radius = sky.pick(radii);
    // At most 0.3 of the radius, so the track always cuts through the circle.
    const double miss = sky.uniform(0, 0.3) * radius;
    const double before = speed * sky.uniform(480, 720);
    const Route route = line(miss, before, speed * 200);
    const Truth t = drive(route, {speed, 1, 1}, {}, route.total() / speed);
    Receiver rx;
    // Some logs carry no speed: a GPX track, an NMEA log of GGA only.
    rx.reportsSpeed = sky.chance(0.6);
    const double ref = closestS(t);
    if (tunnel) {
        const double length = sky.uniform(60, 180);
        // The tunnel ends between 40 s before and 30 s after the closest approach, so it may hide
        // the pass itself or only the run up to it.
        const double end = ref + sky.uniform(-40, 30);
        rx.gaps.push_back({end - length, end});
    }
    return observe(speed > 50 ? "train-300" : "train-120", t, rx, radius, true, ref, sky);
}

SimulatedTrip trainStop(Sky& sky, double shortOfM, const QString& kind) {
    const double radius = shortOfM > 0 ? 200.0 : sky.pick({200.0, 500.0, 1000.0});
    const double speed = sky.uniform(30, 45);
    Route r;
    r.add({-speed * sky.uniform(480, 720), sky.uniform(-15, 15)});
    r.add({-8000, sky.uniform(-15, 15)});
    r.add({4000, 0});
    // The last leg runs through the stop and 4000 m beyond. With shortOfM 250 the train halts 50 m
    // outside its 200 m circle, yet an alarm is still wanted at that halt.
    const double halt = r.total() - 4000 - shortOfM;
    // Some start at rest at the station before, as a traveller boards.
    const bool boarding = sky.chance(0.5);
    const Truth t =
        drive(r, {speed, 0.4, sky.uniform(0.4, 0.8)}, {{halt, 60}}, 1800, halt, boarding ? 60 : 0);
    Receiver rx;
    rx.reportsSpeed = sky.chance(0.6);
    return observe(kind, t, rx, radius, true, t.haltS, sky);
}

SimulatedTrip busCanyon(Sky& sky) {
    const double radius = sky.pick({200.0, 300.0});
    // Street corners, then the last street through the stop.
    Route route;
    route.add({-2600, -900});
    route.add({-1800, -900});
    route.add({-1800, sky.uniform(-20, 20)});
    route.add({1500, 0});
    const double stopAlong = route.total() - 1500;
    std::vector<Stop> stops{{stopAlong, 40}};
    // Ordinary stops keep at least 1.6 radii of track from the marked one, so drive() cannot
    // mistake them for it.
    for (double s = 400; s < stopAlong - 1.6 * radius; s += sky.uniform(400, 700))
        stops.push_back({s, 20});
    // Some lines stop just before, a radius and a quarter from the stop.
    if (sky.chance(0.5)) stops.push_back({stopAlong - 1.25 * radius, 25});
    const Truth t = drive(route, {sky.uniform(8, 12), 1.0, 1.2}, stops, 1500, stopAlong);
    Receiver rx;
    rx.intervalS = sky.pick({1.0, 5.0});
    rx.sigmaM = 12;
    rx.tauS = 20;
    // The chance applies per fix, so the sparser receiver gets a higher one.
    rx.multipathChance = rx.intervalS > 1 ? 0.04 : 0.015;
    return observe("bus-canyon", t, rx, radius, true, t.haltS, sky);
}

SimulatedTrip metroGap(Sky& sky) {
    const double radius = sky.pick({300.0, 500.0});
    // A line underground that curves this way and that into the station.
    Route route;
    route.add({-9000, -2000});
    route.add({-6500, -2000});
    route.curve({-4500, sky.uniform(-2500, 0)}, {-3000, -800});
    route.curve({sky.uniform(-2000, 0), sky.uniform(-1500, 500)}, {0, 0});
    // Read before the track beyond is added, so it is the arc length of the station exactly.
    const double stationAlong = route.total();
    route.add({1200, 200});
    std::vector<Stop> stops{{stationAlong, 30}};
    for (double s = 1200; s < stationAlong - 600; s += sky.uniform(900, 1500))
        stops.push_back({s, 25});
    const Truth t = drive(route, {sky.uniform(15, 22), 1.0, 1.0}, stops, 2400, stationAlong);
    Receiver rx;
    const double dark = sky.uniform(240, 480);
    // The gap hangs on the halt, so the drive must be computed first. Fixes stop 4 to 8 minutes
    // before the train arrives and return only after its 30 s dwell is over.
    rx.gaps.push_back({t.haltS - dark, t.haltS + 120});
    return observe("metro-gap", t, rx, radius, true, t.haltS, sky);
}

SimulatedTrip minuteFixes(Sky& sky, bool ferry) {
    const double radius = ferry ? sky.pick({500.0, 1000.0}) : sky.pick({1000.0, 2000.0});
    const double speed = ferry ? sky.uniform(6, 9) : sky.uniform(22, 30);
    Route r;
    r.add({-speed * sky.uniform(1200, 1800), sky.uniform(-300, 300)});
    r.add({-speed * 200, sky.uniform(-100, 100)});
    r.add({0, 0});
    r.add({3000, 500});
    // Subtracting the last leg's length puts the halt exactly on the vertex at the destination.
    const double halt = r.total() - std::hypot(3000, 500);
    const Truth t = drive(r, {speed, 0.3, 0.4}, {{halt, 120}}, 2600, halt);
    Receiver rx;
    rx.intervalS = 60;
    rx.reportsSpeed = !ferry;
    rx.reportsAccuracy = !ferry;
    return observe(ferry ? "ferry-60s" : "coach-60s", t, rx, radius, true, t.haltS, sky);
}

SimulatedTrip loopNear(Sky& sky) {
    const double radius = sky.pick({300.0, 500.0});
    // East past the stop 1.2 radii to its north, round a loop, then back in.
    const double near = 1.2 * radius;
    Route route;
    // The first pass stays outside the circle, 360 m away for a radius of 300, so the moment to
    // judge against is the later halt and not this approach.
    route.add({-4000, near});
    route.add({1500, near});
    route.curve({4500, near + 1500}, {2500, near + 2500});
    route.curve({-2500, near + 4000}, {-3000, -1500});
    route.curve({-1500, -2000}, {0, 0});
    route.add({600, 600});
    const double halt = route.total() - std::hypot(600, 600);
    const Truth t = drive(route, {sky.uniform(9, 12), 1.0, 1.2}, {{halt, 60}}, 2400, halt);
    Receiver rx;
    rx.intervalS = 5;
    rx.sigmaM = 8;
    return observe("loop-near", t, rx, radius, true, t.haltS, sky);
}

SimulatedTrip walk(Sky& sky) {
    Route r;
    r.add({-sky.uniform(700, 1200), sky.uniform(-300, 300)});
    r.add({sky.uniform(-60, 60), -sky.uniform(100, 200)});
    r.add({0, 0});
    r.add({100, 100});
    const double halt = r.total() - std::hypot(100, 100);
    // A dwell of -1 ends the journey at the destination, and the remaining seconds go on giving
    // fixes at rest there.
    const Truth t = drive(r, {sky.uniform(1.1, 1.6), 0.5, 0.5}, {{halt, -1}}, 1600, halt);
    Receiver rx;
    rx.intervalS = sky.pick({1.0, 5.0});
    rx.reportsSpeed = sky.chance(0.6);
    rx.sigmaM = 4;
    rx.tauS = 30;
    return observe("walk-50m", t, rx, 50, true, t.haltS, sky);
}

SimulatedTrip parallel(Sky& sky, bool rail) {
    const double radius = rail ? sky.pick({200.0, 500.0}) : sky.pick({100.0, 200.0, 300.0});
    const double speed = rail ? sky.uniform(25, 40) : sky.uniform(8, 13);
    // Always outside the circle, on either side: 300 to 340 m for a radius of 200. That is why no
    // alarm is wanted.
    const double side = sky.uniform(1.5, 1.7) * radius * sky.pick({1.0, -1.0});
    const Route route = line(side, speed * sky.uniform(400, 600), speed * 300);
    const Truth t = drive(route, {speed, 1, 1}, {}, route.total() / speed);
    Receiver rx;
    rx.intervalS = rail ? 1 : 5;
    rx.sigmaM = rail ? 5 : 10;
    rx.multipathChance = rail ? 0 : 0.02;
    return observe(rail ? "parallel-rail" : "parallel-street", t, rx, radius, false, 0, sky);
}

SimulatedTrip standstill(Sky& sky) {
    // The line ends short of where the traveller meant to go: rest, for good.
    const double radius = sky.pick({200.0, 500.0});
    const double speed = sky.uniform(15, 30);
    // Further short than a lead's travel: the halt comes before any warning is due.
    const double shortOf = radius + speed * sky.uniform(100, 200);
    Route r;
    // The approach lasts about 500 s at cruising speed and ends well outside the circle: 2200 to
    // 4200 m short for a radius of 200 at 20 m/s.
    r.add({-shortOf - speed * 500, 0});
    r.add({-shortOf, 0});
    const Truth t = drive(r, {speed, 0.8, 0.8}, {{r.total(), -1}}, 1500);
    Receiver rx;
    rx.intervalS = sky.pick({1.0, 5.0});
    rx.sigmaM = 8;
    // The vehicle is already at rest by then, so the signal is lost and found again without any
    // movement.
    if (sky.chance(0.5)) rx.gaps.push_back({900, 1300});
    return observe("terminus-standstill", t, rx, radius, false, 0, sky);
}

using Maker = std::function<SimulatedTrip(Sky&)>;

// Each name must equal the kind its maker passes to observe(), since the trip carries that one and
// make() searches by this one. The order here is the order of kinds().
const std::vector<std::pair<QString, Maker>>& makers() {
    static const std::vector<std::pair<QString, Maker>> all{
        {"train-120",
         [](Sky& s) {
             return trainThrough(s, 33.3, {100.0, 200.0, 500.0}, false);
         }},
        {"train-300",
         [](Sky& s) {
             // At 83.3 m/s fixes lie about 83 m apart, so a circle of radius 50 holds only one or
             // two of them.
             return trainThrough(s, 83.3, {50.0, 100.0}, s.chance(0.7));
         }},
        {"train-stop", [](Sky& s) { return trainStop(s, 0, "train-stop"); }},
        {"halt-short", [](Sky& s) { return trainStop(s, 250, "halt-short"); }},
        {"bus-canyon", busCanyon},
        {"metro-gap", metroGap},
        {"coach-60s", [](Sky& s) { return minuteFixes(s, false); }},
        {"ferry-60s", [](Sky& s) { return minuteFixes(s, true); }},
        {"loop-near", loopNear},
        {"walk-50m", walk},
        {"parallel-street", [](Sky& s) { return parallel(s, false); }},
        {"parallel-rail", [](Sky& s) { return parallel(s, true); }},
        {"terminus-standstill", standstill},
    };
    return all;
}

}  // namespace

namespace SimulatedTrips {

QStringList kinds() {
    QStringList names;
    for (const auto& [name, maker] : makers()) names << name;
    return names;
}

SimulatedTrip make(const QString& kind, unsigned seed, double severity) {
    for (const auto& [name, maker] : makers()) {
        if (name != kind) continue;
        // Mixing in the kind gives different kinds different draws for the same seed. A new Sky
        // for each call keeps a trip independent of those made before it.
        Sky sky(seed * 7919u + unsigned(qHash(kind)), severity);
        return maker(sky);
    }
    return {};
}

}  // namespace SimulatedTrips
