#!/usr/bin/env python3
"""Writes the arrival corpus under tests/data/tracks/: recorded-looking GPX
tracks made from kinematics (acceleration, cruise, braking, dwell at stops)
along a route, with seeded noise, and cases.tsv, the truth table that the trip
engine's tests and bench/arrival run over.

Each row of cases.tsv: name, track file, destination latitude and longitude,
radius in metres, whether the alarm must ring (1) or must not (0), the rules
it may ring by under the full rule (comma-separated), and the window of track
seconds (from the first fix) within which it must ring. A ring outside the
window is a ring at the wrong place.

Run from the repository's root: python3 scripts/make-arrival-tracks.py"""
import math
import random
from datetime import datetime, timedelta, timezone

R = 6378137.0  # the sphere of every distance in Torvel
ORIGIN = (43.80, 11.10)
OUT = "tests/data/tracks"
START = datetime(2026, 5, 4, 8, 0, tzinfo=timezone.utc)


def to_latlon(east, north):
    lat0 = math.radians(ORIGIN[0])
    lat = ORIGIN[0] + math.degrees(north / R)
    lon = ORIGIN[1] + math.degrees(east / (R * math.cos(lat0)))
    return lat, lon


class Route:
    """A polyline in metres east and north of ORIGIN, walked by arc length."""

    def __init__(self, points):
        self.points = points
        self.cum = [0.0]
        for (x1, y1), (x2, y2) in zip(points, points[1:]):
            self.cum.append(self.cum[-1] + math.hypot(x2 - x1, y2 - y1))

    def length(self):
        return self.cum[-1]

    def at(self, s):
        s = max(0.0, min(s, self.length()))
        for i in range(1, len(self.cum)):
            if s <= self.cum[i] or i == len(self.cum) - 1:
                seg = self.cum[i] - self.cum[i - 1]
                f = 0.0 if seg == 0 else (s - self.cum[i - 1]) / seg
                (x1, y1), (x2, y2) = self.points[i - 1], self.points[i]
                return x1 + (x2 - x1) * f, y1 + (y2 - y1) * f
        return self.points[-1]


def leg(distance, vmax, accel, brake, stop=True):
    """Arc length against time over one leg from rest: accelerate, cruise,
    brake to rest at `distance` (or run on at vmax when not stopping).
    Returns (duration, position(t))."""
    ta, da = vmax / accel, vmax * vmax / (2 * accel)
    tb, db = (vmax / brake, vmax * vmax / (2 * brake)) if stop else (0.0, 0.0)
    if da + db > distance:  # never reaches vmax: a triangle
        v = math.sqrt(2 * distance / (1 / accel + (1 / brake if stop else 0)))
        ta, da = v / accel, v * v / (2 * accel)
        tb, db = (v / brake, v * v / (2 * brake)) if stop else (0.0, 0.0)
        vmax = v
    tc = (distance - da - db) / vmax
    total = ta + tc + tb

    def pos(t):
        if t <= ta:
            return 0.5 * accel * t * t
        if t <= ta + tc:
            return da + vmax * (t - ta)
        if t <= total:
            u = t - ta - tc
            return da + vmax * tc + vmax * u - 0.5 * brake * u * u
        return distance

    return total, pos


class Journey:
    """A route with stops (arc lengths, each with a dwell), walked leg by leg."""

    def __init__(self, route, stops, vmax, accel, brake, dwell, start_dwell=20.0, run_on=False):
        self.route = route
        self.pieces = []  # (t0, t1, s0, pos)
        t, s = start_dwell, 0.0
        self.pieces.append((0.0, t, 0.0, lambda u: 0.0))
        self.stop_times = []
        ends = list(stops) + ([] if run_on else [])
        for end in ends:
            d, pos = leg(end - s, vmax, accel, brake)
            self.pieces.append((t, t + d, s, pos))
            t += d
            self.stop_times.append((t, t + dwell))
            self.pieces.append((t, t + dwell, end, lambda u: 0.0))
            t += dwell
            s = end
        if run_on:
            rest = route.length() - s
            d, pos = leg(rest, vmax, accel, brake, stop=False)
            self.pieces.append((t, t + d, s, pos))
            t += d
        self.end = t

    def s_at(self, t):
        for t0, t1, s0, pos in self.pieces:
            if t <= t1:
                return s0 + pos(max(0.0, t - t0))
        return self.pieces[-1][2] + self.pieces[-1][3](self.pieces[-1][1] - self.pieces[-1][0])

    def xy(self, t):
        return self.route.at(self.s_at(t))


def first_time_within(journey, dest, radius, after=0.0):
    t = after
    while t <= journey.end:
        x, y = journey.xy(t)
        if math.hypot(x - dest[0], y - dest[1]) < radius:
            return t
        t += 0.1
    return None


def write_gpx(name, fixes, sigma):
    with open(f"{OUT}/{name}.gpx", "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        out.write('<gpx version="1.1" creator="Torvel arrival corpus" '
                  'xmlns="http://www.topografix.com/GPX/1/1">\n')
        out.write(f"  <trk><name>{name}</name><trkseg>\n")
        for t, lat, lon in fixes:
            when = (START + timedelta(seconds=t)).strftime("%Y-%m-%dT%H:%M:%SZ")
            hdop = f"<hdop>{max(sigma, 3.0) / 5.0:.1f}</hdop>"
            out.write(f'    <trkpt lat="{lat:.7f}" lon="{lon:.7f}"><time>{when}</time>{hdop}</trkpt>\n')
        out.write("  </trkseg></trk>\n</gpx>\n")


def sample(journey, step, sigma, seed, gaps=(), outliers=None, until=None):
    """Fixes every `step` seconds with Gaussian noise of `sigma` metres, none
    inside the `gaps` (start, end) intervals; `outliers` maps a fix time to
    the (east, north) offset that replaces its noise."""
    rng = random.Random(seed)
    fixes = []
    t = 0.0
    end = journey.end if until is None else until
    while t <= end + 1e-9:
        if not any(a <= t < b for a, b in gaps):
            x, y = journey.xy(t)
            if outliers and round(t) in outliers:
                dx, dy = outliers[round(t)]
            else:
                dx, dy = rng.gauss(0, sigma), rng.gauss(0, sigma)
            lat, lon = to_latlon(x + dx, y + dy)
            fixes.append((t, lat, lon))
        t += step
    return fixes


CASES = []


def case(name, track, dest_xy, radius, ring, rules, window):
    lat, lon = to_latlon(*dest_xy)
    CASES.append((name, f"{track}.gpx", f"{lat:.7f}", f"{lon:.7f}", str(radius), "1" if ring else "0",
                  ",".join(rules), f"{window[0]:.0f}", f"{window[1]:.0f}"))


def straight(length):
    return Route([(-length, 0.0), (0.0, 0.0)])


def main():
    # A regional train that stops at the destination.
    j = Journey(straight(8000), [8000], vmax=33.0, accel=0.5, brake=0.7, dwell=60)
    write_gpx("regional-stop", sample(j, 1.0, 5.0, 1), 5.0)
    enter = first_time_within(j, (0, 0), 500)
    case("regional-stop", "regional-stop", (0, 0), 500, True, ["radius", "crossing"],
         (enter, j.stop_times[-1][1]))

    # A high-speed train at 300 km/h that stops.
    j = Journey(straight(30000), [30000], vmax=83.3, accel=0.4, brake=0.6, dwell=60)
    write_gpx("highspeed-stop", sample(j, 1.0, 5.0, 2), 5.0)
    enter = first_time_within(j, (0, 0), 500)
    case("highspeed-stop", "highspeed-stop", (0, 0), 500, True, ["radius", "crossing"],
         (enter, j.stop_times[-1][1]))

    # One that runs straight through a destination that is not its stop, at
    # 300 km/h, with a 100 m radius: 2.4 s inside the circle.
    route = Route([(-20000, 0.0), (20000, 0.0)])
    j = Journey(route, [], vmax=83.3, accel=0.4, brake=0.6, dwell=0, run_on=True)
    write_gpx("highspeed-through", sample(j, 1.0, 5.0, 3), 5.0)
    enter = first_time_within(j, (0, 0), 100)
    case("highspeed-through", "highspeed-through", (0, 0), 100, True, ["radius", "crossing"],
         (enter, enter + 15))
    # The same ride, with a destination 1.5 km off the line: it must stay silent.
    case("highspeed-through-far", "highspeed-through", (0, 1500), 500, False, [], (0, 0))

    # A bus with a fix a minute, stopping every 800 m; the destination is its sixth stop.
    stops = [800.0 * k for k in range(1, 9)]
    route = Route([(-4800, 0.0), (1600, 0.0)])
    j = Journey(route, stops, vmax=13.9, accel=1.0, brake=1.2, dwell=20)
    write_gpx("bus-minute", sample(j, 60.0, 8.0, 4), 8.0)
    enter = first_time_within(j, (0, 0), 300)
    case("bus-minute", "bus-minute", (0, 0), 300, True, ["radius", "crossing", "passed"],
         (enter, j.stop_times[5][1] + 125))

    # A tunnel of two minutes that ends 30 s before the stop.
    j = Journey(straight(9000), [9000], vmax=33.0, accel=0.5, brake=0.7, dwell=60)
    arrive = j.stop_times[-1][0]
    write_gpx("tunnel", sample(j, 1.0, 5.0, 5, gaps=[(arrive - 150, arrive - 30)]), 5.0)
    enter = first_time_within(j, (0, 0), 500)
    case("tunnel", "tunnel", (0, 0), 500, True, ["estimate", "radius", "crossing"],
         (enter - 30, j.stop_times[-1][1]))

    # An underground terminal: the fixes stop 2 km before it.
    j = Journey(straight(9000), [9000], vmax=33.0, accel=0.5, brake=0.7, dwell=60)
    last = next(t for t in (x * 0.1 for x in range(100000)) if j.s_at(t) >= 7000)
    write_gpx("underground", sample(j, 1.0, 5.0, 6, gaps=[(last, j.end + 1)]), 5.0)
    enter = first_time_within(j, (0, 0), 500)
    case("underground", "underground", (0, 0), 500, True, ["estimate"],
         (enter - 30, j.stop_times[-1][1]))

    # 30 m noise and two 3 km outliers: one off to the side mid-way, one
    # ahead along the line, 1 km past the destination, so that the path to it
    # would cross the circle.
    j = Journey(straight(10000), [10000], vmax=33.0, accel=0.5, brake=0.7, dwell=60)
    side = next(t for t in range(0, 2000, 2) if j.s_at(t) >= 4000)
    ahead = next(t for t in range(0, 2000, 2) if j.s_at(t) >= 8000)
    write_gpx("noisy-outliers", sample(j, 2.0, 30.0, 7, outliers={side: (0.0, 3000.0), ahead: (3000.0, 0.0)}),
              30.0)
    enter = first_time_within(j, (0, 0), 500)
    case("noisy-outliers", "noisy-outliers", (0, 0), 500, True, ["radius", "crossing"],
         (enter, j.stop_times[-1][1]))

    # A line that swings by at 650 m (1.3 radii), loops away and comes back to stop.
    route = Route([(-6000, 650.0), (3000, 650.0), (3000, -2000.0), (0, -2000.0), (0, 0.0)])
    j = Journey(route, [route.length()], vmax=25.0, accel=0.5, brake=0.7, dwell=60)
    write_gpx("loop-near", sample(j, 1.0, 5.0, 8), 5.0)
    approach = first_time_within(j, (0, 0), 500, after=1.0)
    case("loop-near", "loop-near", (0, 0), 500, True, ["radius", "crossing"],
         (approach, j.stop_times[-1][1]))

    with open(f"{OUT}/cases.tsv", "w") as out:
        out.write("# Made by scripts/make-arrival-tracks.py. name\ttrack\tlat\tlon\tradius_m\tring"
                  "\trules\tfrom_s\tto_s\n")
        for row in CASES:
            out.write("\t".join(row) + "\n")
    print(len(CASES), "cases")


main()
