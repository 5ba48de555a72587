#!/usr/bin/env python3
"""Writes assets/tracks/pistoia-firenze.gpx: a regional train from Pistoia to
Firenze Santa Maria Novella through Prato, Sesto Fiorentino and Firenze Rifredi,
one point every 10 s, with short stops at the stations. Station positions are
approximate; the line between them is straight, which is close enough for a
demonstration at phone zoom levels."""
import math
from datetime import datetime, timedelta, timezone

STATIONS = [
    ("Pistoia", 43.9297, 10.9106),
    ("Montale-Agliana", 43.9131, 10.9792),
    ("Prato Centrale", 43.8786, 11.1036),
    ("Calenzano", 43.8606, 11.1636),
    ("Sesto Fiorentino", 43.8317, 11.1973),
    ("Firenze Castello", 43.8170, 11.2226),
    ("Firenze Rifredi", 43.7967, 11.2350),
    ("Firenze Santa Maria Novella", 43.7764, 11.2480),
]
SPEED_MS = 22.0  # about 80 km/h
STEP_S = 10
STOP_S = 40

def metres(a, b):
    r = 6378137.0
    p1, p2 = math.radians(a[0]), math.radians(b[0])
    dp, dl = p2 - p1, math.radians(b[1] - a[1])
    s = math.sin(dp / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    return 2 * r * math.asin(math.sqrt(s))

def main():
    t = datetime(2026, 3, 14, 7, 30, tzinfo=timezone.utc)
    points = []
    for (name, lat, lng), (_, lat2, lng2) in zip(STATIONS, STATIONS[1:]):
        for _ in range(STOP_S // STEP_S):
            points.append((lat, lng, t, name))
            t += timedelta(seconds=STEP_S)
        d = metres((lat, lng), (lat2, lng2))
        steps = max(1, int(d / (SPEED_MS * STEP_S)))
        for i in range(steps):
            f = i / steps
            points.append((lat + (lat2 - lat) * f, lng + (lng2 - lng) * f, t, None))
            t += timedelta(seconds=STEP_S)
    last = STATIONS[-1]
    for _ in range(6):
        points.append((last[1], last[2], t, last[0]))
        t += timedelta(seconds=STEP_S)
    with open("assets/tracks/pistoia-firenze.gpx", "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        out.write('<gpx version="1.1" creator="Torvel demo track" xmlns="http://www.topografix.com/GPX/1/1">\n')
        out.write('  <trk><name>Pistoia - Firenze Santa Maria Novella</name><trkseg>\n')
        for lat, lng, when, name in points:
            label = f"<name>{name}</name>" if name else ""
            out.write(f'    <trkpt lat="{lat:.6f}" lon="{lng:.6f}"><time>{when.strftime("%Y-%m-%dT%H:%M:%SZ")}</time>{label}</trkpt>\n')
        out.write('  </trkseg></trk>\n</gpx>\n')
    print(len(points), "points,", (points[-1][2] - points[0][2]).total_seconds() / 60, "minutes")

main()
