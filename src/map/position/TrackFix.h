#pragma once
// One fix of a recorded track, as the NMEA and GPX readers produce it and the
// replay sensor plays it back. A plain value.
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

struct TrackFix {
    double latitude = 0.0;
    double longitude = 0.0;
    // Milliseconds since 1970-01-01 UTC, or kNoTime when the file gave none.
    qint64 timeMs = kNoTime;
    // What the file says of the fix's quality, empty where it says nothing.
    std::optional<double> accuracyM;
    std::optional<double> speedMps;

    static constexpr qint64 kNoTime = -1;

    // What one unit of horizontal dilution of precision (NMEA HDOP, GPX
    // <hdop>) is taken to be in metres: the user equivalent range error of a
    // consumer receiver under open sky, about 5 m. A file that states its
    // errors in metres (NMEA GST) is taken at its word instead.
    static constexpr double kUserRangeErrorM = 5.0;

    friend bool operator==(const TrackFix&, const TrackFix&) = default;
};

// What a reader made of a whole file: the fixes in file order, how many
// records it had to skip, and a description of a fatal error (empty if none;
// the fixes read before it are kept).
struct Track {
    QList<TrackFix> fixes;
    int skipped = 0;
    QString error;
};
