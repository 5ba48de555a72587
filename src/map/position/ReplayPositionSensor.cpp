#include "map/position/ReplayPositionSensor.h"

#include <QFile>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

#include "core/DebugLog.h"
#include "map/position/GpxReader.h"
#include "map/position/NmeaReader.h"

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;
constexpr double kUntimedStepMs = 1000.0;

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

}  // namespace

ReplayPositionSensor::ReplayPositionSensor(const QString& path, double speedFactor, QObject* parent)
    : PositionSensor(parent), path_(path), speed_(speedFactor) {}

ReplayPositionSensor::ReplayPositionSensor(const QList<TrackFix>& fixes, double speedFactor,
                                           QObject* parent)
    : PositionSensor(parent), speed_(speedFactor), fixes_(fixes) {}

ReplayPositionSensor::~ReplayPositionSensor() {
    // A load still running finishes on its worker and is dropped with the
    // watcher; only the scheduler still holds something of ours.
    if (task_) scheduler().cancel(task_);
}

Result<double> ReplayPositionSensor::readSpeedFactor(const QString& text) {
    bool ok = false;
    const double speed = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(speed) && speed >= kMinSpeedFactor && speed <= kMaxSpeedFactor)
        return speed;
    return Result<double>::failure(
        QStringLiteral("the replay speed must be a number from %1 to %2, got \"%3\"")
            .arg(kMinSpeedFactor)
            .arg(kMaxSpeedFactor)
            .arg(text));
}

ReplayPositionSensor::Repairs ReplayPositionSensor::repairs(const QList<TrackFix>& fixes) {
    Repairs r;
    for (qsizetype i = 1; i < fixes.size(); ++i) {
        const qint64 prev = fixes[i - 1].timeMs;
        const qint64 cur = fixes[i].timeMs;
        if (prev == TrackFix::kNoTime || cur == TrackFix::kNoTime)
            ++r.missing;
        else if (cur == prev)
            ++r.repeated;
        else if (cur < prev)
            ++r.backwards;
        else if (cur - prev > kDayMs)
            ++r.leaps;
    }
    return r;
}

void ReplayPositionSensor::alignFirstFix(int periodMs, int beforeMs) {
    alignPeriodMs_ = std::max(0, periodMs);
    alignBeforeMs_ = std::clamp(beforeMs, 1, std::max(1, alignPeriodMs_));
}

QList<qint64> ReplayPositionSensor::schedule(const QList<TrackFix>& fixes, double speedFactor) {
    // The raw factor stays in speed_, so the fallback to 1 has to happen here, before anything is
    // divided by it.
    const double speed = std::isfinite(speedFactor) && speedFactor > 0 ? speedFactor : 1.0;
    QList<qint64> offsets;
    offsets.reserve(fixes.size());
    double trackMs = 0;
    for (qsizetype i = 0; i < fixes.size(); ++i) {
        if (i > 0) {
            const qint64 prev = fixes[i - 1].timeMs;
            const qint64 cur = fixes[i].timeMs;
            // The comparison is with the raw time of the fix just before, so one bad time can cost
            // two steps: the step into it and the step out of it. Equal times count as untimed
            // too. At speed 2, times of 0, 2000, none and 5000 ms give track times 0, 2000, 3000
            // and 4000 and offsets 0, 1000, 1500 and 2000.
            const bool timed = prev != TrackFix::kNoTime && cur != TrackFix::kNoTime &&
                               cur > prev && cur - prev <= kDayMs;
            trackMs += timed ? double(cur - prev) : kUntimedStepMs;
        }
        // Rounds the running total instead of each step, so rounding errors do not add up:
        // one-second steps at speed 3 give 0, 333, 667, 1000.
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

Result<Track> ReplayPositionSensor::loadTrack(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<Track>::failure(
            QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    const auto tooLarge = [&](const QString& size) {
        return Result<Track>::failure(
            QStringLiteral("%1 holds %2 the %3 a track may have; nothing is replayed")
                .arg(path, size, megabytes(maxBytes)));
    };
    // The size on disk refuses a huge file before a byte of it is read; a
    // pipe or a device has none, so the read itself stops one byte past the cap.
    if (!file.isSequential() && file.size() > maxBytes)
        return tooLarge(megabytes(file.size()) + QStringLiteral(", more than"));
    QByteArray bytes;
    if (!file.isSequential()) bytes.reserve(file.size());
    // The last read asks for one byte more than the cap leaves, so ending with maxBytes + 1 bytes
    // is the sign of a file that is too large, even if it grew after the size check. An empty
    // chunk means either the end or a failed read; file.error() tells them apart below.
    while (bytes.size() <= maxBytes) {
        const QByteArray chunk = file.read(std::min<qint64>(1 << 20, maxBytes + 1 - bytes.size()));
        if (chunk.isEmpty()) break;
        bytes += chunk;
    }
    if (bytes.size() > maxBytes) return tooLarge(QStringLiteral("more than"));
    if (file.error() != QFileDevice::NoError)
        return Result<Track>::failure(
            QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return readTrack(bytes);
}

void ReplayPositionSensor::start() {
    if (running_) return;
    running_ = true;
    if (playing_) {
        // The pause shifts the rest of the track: the next fix keeps the wait it had left.
        startedAtMs_ += scheduler().now() - stoppedAtMs_;
        qCInfo(lcTorvel) << "replay: resumed at fix" << next_ << "of" << fixes_.size();
        armNext();
        return;
    }
    if (started_) return;  // still reading; it plays once read
    started_ = true;
    if (path_.isEmpty()) {
        play();
        return;
    }
    qCDebug(lcTorvel) << "replay: reading" << path_;
    loader_ = new QFutureWatcher<Result<Track>>(this);
    connect(loader_, &QFutureWatcherBase::finished, this, [this] {
        const Result<Track> loaded = loader_->result();
        loader_->deleteLater();
        loader_ = nullptr;
        onLoaded(loaded);
    });
    loader_->setFuture(QtConcurrent::run(&ReplayPositionSensor::loadTrack, path_, kMaxTrackBytes));
}

void ReplayPositionSensor::stop() {
    if (!running_) return;
    running_ = false;
    stoppedAtMs_ = scheduler().now();
    if (task_) scheduler().cancel(task_);
    task_ = 0;
    if (playing_) qCInfo(lcTorvel) << "replay: stopped at fix" << next_ << "of" << fixes_.size();
}

void ReplayPositionSensor::onLoaded(const Result<Track>& loaded) {
    if (!loaded) {
        setProblem(loaded.error());
        qCWarning(lcTorvel).noquote() << "replay:" << loaded.error();
        return;
    }
    if (!loaded->error.isEmpty()) qCWarning(lcTorvel) << "replay:" << path_ << loaded->error;
    qCDebug(lcTorvel) << "replay:" << path_ << loaded->fixes.size() << "fixes," << loaded->skipped
                      << "skipped";
    fixes_ = loaded->fixes;
    play();
}

void ReplayPositionSensor::play() {
    if (fixes_.isEmpty()) {
        setProblem(QStringLiteral("the track holds no fix"));
        qCWarning(lcTorvel) << "replay: the track holds no fix; no position will be reported";
        return;
    }
    offsets_ = schedule(fixes_, speed_);
    next_ = 0;
    playing_ = true;
    startedAtMs_ = scheduler().now();
    // Stopped while the file was read: the next start begins it from there.
    stoppedAtMs_ = startedAtMs_;
    if (alignPeriodMs_ > 0) {
        // The first moment from now that lies alignBeforeMs_ before a whole period.
        const qint64 period = alignPeriodMs_;
        const qint64 phase = (startedAtMs_ + alignBeforeMs_) % period;
        if (phase != 0) startedAtMs_ += period - phase;
    }
    // A rehearsal plays its fixes by the thousand and says what it found itself.
    if (!path_.isEmpty())
        qCInfo(lcTorvel).noquote()
            << "replay: the first fix at" << startedAtMs_ << "ms of the clock, speed" << speed_;
    if (running_) armNext();
}

void ReplayPositionSensor::deliverDue() {
    task_ = 0;
    // A busy event loop may wake us late: catch up on every fix that is due,
    // in order, so the trace of positions stays the track's.
    const qint64 now = scheduler().now() - startedAtMs_;
    // A receiver of a report may stop the replay; the rest waits for its start.
    while (running_ && next_ < fixes_.size() && offsets_[next_] <= now) {
        const TrackFix& fix = fixes_[next_++];
        report(fix.latitude, fix.longitude, fix.accuracyM, fix.speedMps,
               fix.timeMs == TrackFix::kNoTime ? std::nullopt : std::optional(fix.timeMs));
    }
    if (running_) armNext();
}

void ReplayPositionSensor::armNext() {
    if (next_ >= fixes_.size()) {
        setProblem(QStringLiteral("the track has ended"));
        return;
    }
    // In the report lane: a check due at the same moment weighs this fix.
    task_ = scheduler().scheduleAt(
        startedAtMs_ + offsets_[next_], [this] { deliverDue(); }, 0, Scheduler::Lane::Report);
}
