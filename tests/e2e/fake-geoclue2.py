#!/usr/bin/env python3
"""A GeoClue2 of our own for tests/e2e/run.sh, on the bus of DBUS_SYSTEM_BUS_ADDRESS.

It serves what Qt Positioning's geoclue2 plugin talks to: the Manager
(GetClient), one Client per GetClient (DesktopId, RequestedAccuracyLevel,
TimeThreshold, Start, Stop, LocationUpdated) and a Location object per fix.
While a client is started it gives a fix a second, as a receiver does,
along a GPX track played --speed times faster than it was recorded, from
--from-end seconds of the track before its end (where it then stays), and
goes on where it left off at the next Start. --missing-first makes the first update
name a Location object that does not exist.

Every call and property write goes to --log, one line each:
    SetProperty /org/freedesktop/GeoClue2/Client/1 DesktopId 'org.torvel.Torvel'
    Start /org/freedesktop/GeoClue2/Client/1
"""

import argparse
import datetime
import sys
import time
import xml.etree.ElementTree as ET

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.GeoClue2"
ROOT = "/org/freedesktop/GeoClue2"
MANAGER = BUS_NAME + ".Manager"
CLIENT = BUS_NAME + ".Client"
LOCATION = BUS_NAME + ".Location"
PROPERTIES = "org.freedesktop.DBus.Properties"
ACCURACY_EXACT = 8


def read_track(path):
    """(seconds since the first point, lat, lon) of each point."""
    points = []
    for element in ET.parse(path).iter():
        if element.tag.endswith("trkpt"):
            when = next(c.text for c in element if c.tag.endswith("time"))
            seconds = datetime.datetime.fromisoformat(when.replace("Z", "+00:00")).timestamp()
            points.append((seconds, float(element.get("lat")), float(element.get("lon"))))
    return [(t - points[0][0], lat, lon) for t, lat, lon in points]


def plain(value):
    """A D-Bus value as the log writes it: 'text' quoted, numbers bare."""
    if isinstance(value, str):
        return repr(str(value))
    if isinstance(value, float):
        return repr(float(value))
    return str(int(value))


class Log:
    def __init__(self, path):
        self.file = open(path, "a", buffering=1)

    def __call__(self, *words):
        self.file.write("%.3f %s\n" % (time.time(), " ".join(str(w) for w in words)))


class PropertyObject(dbus.service.Object):
    """An object whose properties are read and written through org.freedesktop.DBus.Properties."""

    def __init__(self, bus, path, interface, properties, log):
        super().__init__(bus, path)
        self.path = path
        self.interface = interface
        self.props = properties
        self.log = log

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface != self.interface or name not in self.props:
            raise dbus.exceptions.DBusException(
                "no property %s.%s" % (interface, name),
                name="org.freedesktop.DBus.Error.UnknownProperty")
        return self.props[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return dict(self.props) if interface == self.interface else {}

    @dbus.service.method(PROPERTIES, in_signature="ssv")
    def Set(self, interface, name, value):
        if interface != self.interface or name not in self.props:
            raise dbus.exceptions.DBusException(
                "no property %s.%s" % (interface, name),
                name="org.freedesktop.DBus.Error.UnknownProperty")
        # Keep the type the property was declared with.
        self.props[name] = type(self.props[name])(value)
        self.log("SetProperty", self.path, name, plain(value))


class Player:
    """The place on the track, shared by every client, so that a new Start goes on."""

    step_ms = 1000

    def __init__(self, points, from_end, speed, missing_first):
        self.points = points
        self.time = max(0.0, points[-1][0] - from_end)
        self.speed = speed
        self.missing_first = missing_first
        self.count = 0

    def advance(self):
        """The place now, then one step of track time on."""
        t = min(self.time, self.points[-1][0])
        self.time += self.speed * self.step_ms / 1000.0
        for (t0, lat0, lon0), (t1, lat1, lon1) in zip(self.points, self.points[1:]):
            if t0 <= t <= t1:
                f = (t - t0) / (t1 - t0) if t1 > t0 else 0.0
                return lat0 + f * (lat1 - lat0), lon0 + f * (lon1 - lon0)
        return self.points[-1][1:]


class Client(PropertyObject):
    def __init__(self, bus, path, player, log):
        super().__init__(bus, path, CLIENT, {
            "Location": dbus.ObjectPath("/"),
            "DistanceThreshold": dbus.UInt32(0),
            "TimeThreshold": dbus.UInt32(0),
            "DesktopId": dbus.String(""),
            "RequestedAccuracyLevel": dbus.UInt32(0),
            "Active": dbus.Boolean(False),
        }, log)
        self.bus = bus
        self.player = player
        self.timer = None
        self.kept = []

    @dbus.service.method(CLIENT)
    def Start(self):
        self.log("Start", self.path)
        self.props["Active"] = dbus.Boolean(True)
        if self.timer is None:
            self.timer = GLib.timeout_add(self.player.step_ms, self.tick)

    @dbus.service.method(CLIENT)
    def Stop(self):
        self.log("Stop", self.path)
        self.props["Active"] = dbus.Boolean(False)
        if self.timer is not None:
            GLib.source_remove(self.timer)
            self.timer = None

    @dbus.service.signal(CLIENT, signature="oo")
    def LocationUpdated(self, old, new):
        pass

    def tick(self):
        player = self.player
        old = self.props["Location"]
        if player.missing_first:
            player.missing_first = False
            new = dbus.ObjectPath(ROOT + "/Location/missing")
            self.log("LocationUpdated", self.path, new, "(no such object)")
            self.props["Location"] = new
            self.LocationUpdated(old, new)
            return True
        lat, lon = player.advance()
        player.count += 1
        path = dbus.ObjectPath("%s/Location/%d" % (ROOT, player.count))
        now = time.time()
        location = PropertyObject(self.bus, path, LOCATION, {
            "Latitude": dbus.Double(lat),
            "Longitude": dbus.Double(lon),
            "Accuracy": dbus.Double(5.0),
            "Altitude": dbus.Double(-1.7976931348623157e308),
            "Speed": dbus.Double(-1.0),
            "Heading": dbus.Double(-1.0),
            "Description": dbus.String(""),
            "Timestamp": dbus.Struct((dbus.UInt64(int(now)), dbus.UInt64(int(now % 1 * 1e6))),
                                     signature="tt"),
        }, self.log)
        self.kept.append(location)
        # The old ones may still be read by a slow client; a few are enough.
        while len(self.kept) > 4:
            self.kept.pop(0).remove_from_connection()
        self.props["Location"] = path
        self.log("LocationUpdated", self.path, path, "%.6f %.6f" % (lat, lon))
        self.LocationUpdated(old, path)
        return True


class Manager(PropertyObject):
    def __init__(self, bus, player, log):
        super().__init__(bus, ROOT + "/Manager", MANAGER, {
            "InUse": dbus.Boolean(False),
            "AvailableAccuracyLevel": dbus.UInt32(ACCURACY_EXACT),
        }, log)
        self.bus = bus
        self.player = player
        self.clients = []

    @dbus.service.method(MANAGER, out_signature="o", sender_keyword="sender")
    def GetClient(self, sender=None):
        path = "%s/Client/%d" % (ROOT, len(self.clients) + 1)
        self.clients.append(Client(self.bus, path, self.player, self.log))
        self.log("GetClient", path, "for", sender)
        return dbus.ObjectPath(path)

    @dbus.service.method(MANAGER, out_signature="o", sender_keyword="sender")
    def CreateClient(self, sender=None):
        return self.GetClient(sender)

    @dbus.service.method(MANAGER, in_signature="o")
    def DeleteClient(self, path):
        self.log("DeleteClient", path)

    @dbus.service.method(MANAGER, in_signature="s")
    def AddAgent(self, desktop_id):
        self.log("AddAgent", desktop_id)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--track", required=True)
    parser.add_argument("--from-end", type=float, default=120.0,
                        help="seconds of track played before its end")
    parser.add_argument("--speed", type=float, default=2.0, help="track seconds per second")
    parser.add_argument("--missing-first", action="store_true")
    args = parser.parse_args()

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus()
    log = Log(args.log)
    player = Player(read_track(args.track), args.from_end, args.speed, args.missing_first)
    manager = Manager(bus, player, log)
    name = dbus.service.BusName(BUS_NAME, bus)
    log("ready", len(player.points), "points, playing from %.0f s of the track" % player.time)
    GLib.MainLoop().run()
    del manager, name


if __name__ == "__main__":
    sys.exit(main())
