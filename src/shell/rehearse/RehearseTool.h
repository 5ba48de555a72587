#pragma once
// What torvel-rehearse does, apart from the process around it: reads the
// track, finds the destination (LAT,LON or the offline gazetteer's first
// answer) and runs the trip engine over the track on virtual time at the 5 s
// checks, or lists the track's fixes. Writes its lines to `out` and its
// errors to `err`; returns the process's exit code (0, or 2 for a user's
// mistake). The gazetteer is read from `dataDirectory` only when a place
// name needs it. One object per run.
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "core/Result.h"
#include "map/geometry/GeoPoint.h"
#include "map/position/TrackFix.h"

struct RehearseOptions;

class RehearseTool {
public:
    static constexpr int kUsageError = 2;

    explicit RehearseTool(QString dataDirectory);

    int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

    static void printFixes(const QList<TrackFix>& fixes, QTextStream& out);

private:
    Result<GeoPoint> findPlace(const QString& place, const QStringList& stopFeeds = {}) const;
    static Result<Track> readTrack(const QString& path);
    void rehearse(const RehearseOptions& options, const Track& track, const GeoPoint& to,
                  QTextStream& out) const;

    QString dataDirectory_;
};
