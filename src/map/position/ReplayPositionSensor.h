#pragma once
// Plays a recorded track (NMEA log or GPX file) back as a position sensor, for
// demonstrations and tests. The moments of the reports follow the track's own
// timestamps divided by a speed factor (2 = twice as fast); schedule() computes
// them as a pure function, and the sensor plays them on its Scheduler. The
// file is read and parsed on a worker thread, so a large or slow file never
// holds up the event thread; a file above kMaxTrackBytes is refused. Plays the
// track once and then falls silent. stop() pauses it and the next start()
// resumes where it stopped, with the wait to the next fix it had left, so a
// demonstration ride goes on over several trips. Lives on the event thread;
// owns its track.
#include <QList>
#include <QString>

#include "core/Result.h"
#include "map/position/PositionSensor.h"
#include "map/position/TrackFix.h"
#include "stage/Scheduler.h"

template <typename T>
class QFutureWatcher;

class ReplayPositionSensor : public PositionSensor {
    Q_OBJECT
public:
    // A day of a talkative receiver's 1 Hz NMEA log is about 35 MB; a file
    // much larger than that is not a track anyone rides along with, and
    // reading it would cost the phone hundreds of megabytes.
    static constexpr qint64 kMaxTrackBytes = 64LL * 1024 * 1024;

    // The speed factors a replay accepts, wherever it is asked for: from a
    // hundredth of the recorded pace (a minute of track is over an hour and a
    // half) to a thousand times (a day of track in under a minute and a half),
    // beyond which the 5 s checks and the clock's milliseconds say nothing.
    static constexpr double kMinSpeedFactor = 0.01;
    static constexpr double kMaxSpeedFactor = 1000.0;
    // `text` as a speed factor in that range, or an Error that names the range.
    static Result<double> readSpeedFactor(const QString& text);

    // How many fixes schedule() has to time by itself, and why.
    struct Repairs {
        int missing = 0;    // this fix or the one before it has no time
        int repeated = 0;   // the same time as the one before
        int backwards = 0;  // earlier than the one before
        int leaps = 0;      // more than a day after the one before
        int total() const { return missing + repeated + backwards + leaps; }
    };
    static Repairs repairs(const QList<TrackFix>& fixes);

    // Reads the file after start(); an unreadable, oversized or empty track
    // is logged and the sensor never reports.
    ReplayPositionSensor(const QString& path, double speedFactor, QObject* parent = nullptr);
    ReplayPositionSensor(const QList<TrackFix>& fixes, double speedFactor,
                         QObject* parent = nullptr);
    ~ReplayPositionSensor() override;

    // A recorded track keeps the rhythm it was recorded at.
    bool followsRequestedInterval() const override { return false; }
    void start() override;
    void stop() override;
    QString path() const { return path_; }
    double speedFactor() const { return speed_; }
    // The track is read and its reports are on the scheduler (or all made).
    bool isPlaying() const { return playing_; }
    // Started and not stopped since.
    bool isRunning() const { return running_; }
    // The fixes reported so far.
    qsizetype reported() const { return next_; }

    // Plays the first fix `beforeMs` (in (0, periodMs]) before a whole
    // multiple of `periodMs` of the scheduler's clock, the first one the track
    // can reach once read, instead of at once: with the trip's checks on that
    // grid (Scheduler::setTimersOnGrid), the phase of the checks against the
    // track is known, as in a rehearsal. Call before start().
    void alignFirstFix(int periodMs, int beforeMs);

    // Milliseconds after the track is ready at which each fix is reported:
    // the track time since the first fix over the speed factor. A fix without
    // a time, or whose time goes back or leaps ahead by more than a day (a
    // receiver's or an editor's broken clock), comes one track second after
    // the one before it. A speed factor that is not a positive number counts
    // as 1.
    static QList<qint64> schedule(const QList<TrackFix>& fixes, double speedFactor);

    // GPX when the content looks like XML, NMEA otherwise.
    static Track readTrack(const QByteArray& bytes);

    // Reads and parses the file at `path`, refusing one above `maxBytes`: what
    // start() runs on a worker thread. Blocking; safe on any thread.
    static Result<Track> loadTrack(const QString& path, qint64 maxBytes = kMaxTrackBytes);

private:
    void onLoaded(const Result<Track>& loaded);
    void play();
    void deliverDue();
    void armNext();

    QString path_;
    double speed_ = 1.0;
    QList<TrackFix> fixes_;
    QList<qint64> offsets_;
    qsizetype next_ = 0;
    bool started_ = false;
    bool running_ = false;
    bool playing_ = false;
    qint64 startedAtMs_ = 0;
    qint64 stoppedAtMs_ = 0;
    int alignPeriodMs_ = 0;
    int alignBeforeMs_ = 0;
    Scheduler::TaskId task_ = 0;
    QFutureWatcher<Result<Track>>* loader_ = nullptr;
};
