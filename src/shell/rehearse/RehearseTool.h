#pragma once
// What torvel-rehearse does, apart from the process around it: reads the
// track (a regular file of at most the replay's own limit), finds the
// destination (LAT,LON or the offline gazetteer's first answer) and runs the
// trip engine over the track on virtual time at the 5 s checks, at one phase
// or at several, or lists the track's fixes. Timestamps the replay has to
// rewrite are counted on `err`. Writes its lines to `out` and its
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
    struct Place {
        QString name;  // the gazetteer's, or the coordinates as given
        GeoPoint point;
    };

    Result<Place> findPlace(const QString& place, const QStringList& stopFeeds = {}) const;
    static Result<Track> readTrack(const QString& path);
    static bool isRegularFile(const QString& path);
    // Empty when every fix kept its own time.
    static QString repairsLine(const QList<TrackFix>& fixes);
    void rehearse(const RehearseOptions& options, const Track& track, const Place& to,
                  QTextStream& out) const;

    QString dataDirectory_;
};
