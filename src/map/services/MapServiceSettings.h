#pragma once
// The deployment settings of the map services: which tile source, geocoder
// and position source Torvel uses, and the key of an online map service.
// Read once at start from the command line and then the environment (an
// option on the command line wins over its environment variable); a value
// that cannot be used is reported in `problems` and its default is kept, so
// a typo never leaves the application without a map. A plain value.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct MapServiceSettings {
    enum class MapSource { Offline, Http, MBTiles };
    enum class Geocoder { Offline, Nominatim };
    enum class Position { System, Gpsd, Replay };

    MapSource mapSource = MapSource::Offline;
    QString tileUrlTemplate;  // Http: with {z}, {x}, {y} and maybe {key}
    QString mbtilesPath;      // MBTiles

    Geocoder geocoder = Geocoder::Offline;
    QString nominatimUrl;  // Nominatim: the service's root

    Position position = Position::System;
    QString gpsdHost = QStringLiteral("localhost");
    int gpsdPort = 2947;
    QString replayFile;
    double replaySpeed = 1.0;

    QString mapKey;  // never logged

    // One line per option or variable that was set but unusable.
    QStringList problems;

    // `arguments` as QCoreApplication::arguments() gives them; options that
    // are not about the map services (and the program name) are left alone.
    static MapServiceSettings parse(const QStringList& arguments,
                                    const QProcessEnvironment& environment);

    // The options and variables, for `torvel --help`.
    static QString helpText();

    // A one-line description for the log: no key, no query values, no passwords.
    QString redacted() const;
};
