/*
 * Turns a tab-separated truth table into cases with their tracks already read, and grades one
 * rehearsal against its case. Loading stops at the first row or track it refuses, so a caller gets
 * the full list or an error, not part of a list. Grading uses the case's window and the alarm's
 * track time, and touches no files.
 */
#include "ArrivalCorpus.h"

#include <QFile>

#include "map/position/ReplayPositionSensor.h"

namespace ArrivalCorpus {

Result<QList<CorpusCase>> load(const QString& directory) {
    QFile table(directory + QStringLiteral("/cases.tsv"));
    if (!table.open(QIODevice::ReadOnly))
        return Result<QList<CorpusCase>>::failure(table.fileName() + QStringLiteral(": ") +
                                                  table.errorString());
    QList<CorpusCase> cases;
    for (const QByteArray& raw : table.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // Besides comments, this skips the empty piece that split leaves after a final newline.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        // The fields f[0] to f[8] are indexed below without another check, so the count must be
        // exact.
        if (f.size() != 9)
            return Result<QList<CorpusCase>>::failure(QStringLiteral("bad row: ") + line);
        CorpusCase c;
        c.name = f[0];
        c.trackFile = f[1];
        c.destination = GeoPoint(f[2].toDouble(), f[3].toDouble());
        c.radiusM = f[4].toDouble();
        c.mustRing = f[5] == QLatin1String("1");
        c.rules = f[6].split(QLatin1Char(','), Qt::SkipEmptyParts);
        c.fromS = f[7].toDouble();
        c.toS = f[8].toDouble();
        QFile track(directory + QLatin1Char('/') + c.trackFile);
        if (!track.open(QIODevice::ReadOnly))
            return Result<QList<CorpusCase>>::failure(track.fileName() + QStringLiteral(": ") +
                                                      track.errorString());
        const Track read = ReplayPositionSensor::readTrack(track.readAll());
        if (!read.error.isEmpty() || read.fixes.isEmpty())
            return Result<QList<CorpusCase>>::failure(c.trackFile + QStringLiteral(": ") +
                                                      read.error);
        c.fixes = read.fixes;
        cases.append(c);
    }
    return cases;
}

CorpusOutcome judge(const CorpusCase& c, const RehearsalResult& result) {
    if (!c.mustRing) return result.alarm ? CorpusOutcome::WrongPlace : CorpusOutcome::Silent;
    if (!result.alarm) return CorpusOutcome::Missed;
    // Both ends of the window count as on time: for 100 to 160 s, an alarm at 100 or 160 passes,
    // 99.9 is the wrong place and 160.1 is missed.
    if (result.alarm->trackSeconds < c.fromS) return CorpusOutcome::WrongPlace;
    if (result.alarm->trackSeconds > c.toS) return CorpusOutcome::Missed;
    return CorpusOutcome::OnTime;
}

}  // namespace ArrivalCorpus
