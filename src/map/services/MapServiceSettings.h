#pragma once
// The deployment settings of the map services: which tile source, geocoder
// and position source Torvel uses, and the key of an online map service. A
// plain value. The shell finds each setting's text (command line, then
// environment) and hands it to the reader here, which knows what the text
// means; a text that cannot be used is an Error saying what was expected, and
// the settings keep what they held.
#include <QString>
#include <QStringList>

#include "core/Result.h"

struct MapServiceSettings {
    enum class MapSource { Offline, Http, MBTiles };
    enum class Geocoder { Offline, Nominatim };
    enum class Position { System, Gpsd, Replay };

    MapSource mapSource = MapSource::Offline;
    QString tileUrlTemplate;  // Http: with {z}, {x}, {y} and maybe {key}
    QString mbtilesPath;      // MBTiles

    Geocoder geocoder = Geocoder::Offline;
    QString nominatimUrl;   // Nominatim: the service's root
    QStringList stopFeeds;  // GTFS feeds (.zip or folder) whose stops join the offline search

    Position position = Position::System;
    QString gpsdHost = QStringLiteral("localhost");
    int gpsdPort = 2947;
    QString replayFile;
    double replaySpeed = 1.0;

    QString mapKey;  // never logged

    // "offline", "http:URL" (or the URL alone) or "mbtiles:FILE".
    Result<void> readMapSource(const QString& value);
    // "offline" or "nominatim:URL".
    Result<void> readGeocoder(const QString& value);
    // "system", "gpsd[:HOST[:PORT]]" or "replay:FILE[,speed=N]".
    Result<void> readPositionSource(const QString& value);
    void setMapKey(const QString& value);
    // One GTFS feed's path, added to the others.
    Result<void> addStopFeed(const QString& value);

    // A one-line description for the log: no key, no query values, no passwords.
    QString redacted() const;
};
