#include "map/position/ReplayPositionSensor.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/DebugLog.h"
#include "map/position/GpxReader.h"
#include "map/position/NmeaReader.h"

ReplayPositionSensor::ReplayPositionSensor(const QString& path, double speedFactor, QObject* parent)
    : PositionSensor(parent), path_(path), speed_(speedFactor) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &ReplayPositionSensor::deliverDue);
}

ReplayPositionSensor::ReplayPositionSensor(const QList<TrackFix>& fixes, double speedFactor,
                                           QObject* parent)
    : PositionSensor(parent), speed_(speedFactor), fixes_(fixes) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &ReplayPositionSensor::deliverDue);
}

QList<qint64> ReplayPositionSensor::schedule(const QList<TrackFix>& fixes, double speedFactor) {
    const double speed = std::isfinite(speedFactor) && speedFactor > 0 ? speedFactor : 1.0;
    QList<qint64> offsets;
    offsets.reserve(fixes.size());
    double trackMs = 0;
    for (qsizetype i = 0; i < fixes.size(); ++i) {
        if (i > 0) {
            const qint64 prev = fixes[i - 1].timeMs;
            const qint64 cur = fixes[i].timeMs;
            const bool timed = prev != TrackFix::kNoTime && cur != TrackFix::kNoTime && cur > prev;
            trackMs += timed ? double(cur - prev) : 1000.0;
        }
        offsets.append(std::llround(trackMs / speed));
    }
    return offsets;
}

Track ReplayPositionSensor::readTrack(const QByteArray& bytes) {
    const QByteArray head = bytes.left(256).trimmed();
    // A UTF-8 byte order mark may precede the XML declaration.
    const bool xml = head.startsWith('<') || head.startsWith("\xEF\xBB\xBF<");
    return xml ? GpxReader::read(bytes) : NmeaReader::read(bytes);
}

void ReplayPositionSensor::start() {
    if (started_) return;
    started_ = true;
    if (!path_.isEmpty()) {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcTorvel) << "replay: cannot open" << path_ << file.errorString();
            return;
        }
        const Track track = readTrack(file.readAll());
        if (!track.error.isEmpty()) qCWarning(lcTorvel) << "replay:" << path_ << track.error;
        qCDebug(lcTorvel) << "replay:" << path_ << track.fixes.size() << "fixes," << track.skipped
                          << "skipped";
        fixes_ = track.fixes;
    }
    if (fixes_.isEmpty()) {
        qCWarning(lcTorvel) << "replay: the track holds no fix; no position will be reported";
        return;
    }
    offsets_ = schedule(fixes_, speed_);
    next_ = 0;
    clock_.start();
    armNext();
}

void ReplayPositionSensor::deliverDue() {
    // A busy event loop may wake us late: catch up on every fix that is due,
    // in order, so the trace of positions stays the track's.
    const qint64 now = clock_.elapsed();
    while (next_ < fixes_.size() && offsets_[next_] <= now) {
        const TrackFix& fix = fixes_[next_++];
        report(fix.latitude, fix.longitude, fix.accuracyM, fix.speedMps);
    }
    armNext();
}

void ReplayPositionSensor::armNext() {
    if (next_ >= fixes_.size()) return;
    const qint64 wait = offsets_[next_] - clock_.elapsed();
    timer_.start(int(std::clamp<qint64>(wait, 0, std::numeric_limits<int>::max())));
}
