#pragma once
// The arrival corpus of tests/data/tracks/ (made by
// scripts/make-arrival-tracks.py): its truth table, the tracks it names, and
// the judgement of one rehearsal against its row. Shared by the corpus tests
// and bench/arrival, so both judge alike.
#include <QList>
#include <QString>
#include <QStringList>

#include "core/Result.h"
#include "map/position/TrackFix.h"
#include "trip/TripRehearsal.h"

struct CorpusCase {
    QString name;
    QString trackFile;
    GeoPoint destination;
    double radiusM = 500;
    bool mustRing = true;
    QStringList rules;  // what the full rule may ring by
    double fromS = 0;   // the window, in track seconds, within which it must ring
    double toS = 0;
    QList<TrackFix> fixes;
};

enum class CorpusOutcome { OnTime, Missed, WrongPlace, Silent };

namespace ArrivalCorpus {

// Reads <directory>/cases.tsv and every track it names.
Result<QList<CorpusCase>> load(const QString& directory);

// OnTime: rang within the window; Missed: must ring but did not, or only
// after the window; WrongPlace: rang before the window, or rang where it must
// not; Silent: must not ring and did not.
CorpusOutcome judge(const CorpusCase& c, const RehearsalResult& result);

}  // namespace ArrivalCorpus
