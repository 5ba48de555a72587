#pragma once
// Plays a recorded track (NMEA log or GPX file) back as a position sensor, for
// demonstrations and tests. The moments of the reports follow the track's own
// timestamps divided by a speed factor (2 = twice as fast); schedule() computes
// them as a pure function, the sensor only drives it with a QTimer. Plays the
// track once and then falls silent. Lives on the event thread.
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>

#include "map/position/PositionSensor.h"
#include "map/position/TrackFix.h"

class ReplayPositionSensor : public PositionSensor {
    Q_OBJECT
public:
    // Reads the file at start(); an unreadable or empty track is logged and
    // the sensor never reports.
    ReplayPositionSensor(const QString& path, double speedFactor, QObject* parent = nullptr);
    ReplayPositionSensor(const QList<TrackFix>& fixes, double speedFactor,
                         QObject* parent = nullptr);

    void start() override;
    QString path() const { return path_; }
    double speedFactor() const { return speed_; }

    // Milliseconds after start() at which each fix is reported: the track time
    // since the first fix over the speed factor. A fix without a time, or not
    // later than the one before it, comes one track second after it. A speed
    // factor that is not a positive number counts as 1.
    static QList<qint64> schedule(const QList<TrackFix>& fixes, double speedFactor);

    // GPX when the content looks like XML, NMEA otherwise.
    static Track readTrack(const QByteArray& bytes);

private:
    void deliverDue();
    void armNext();

    QString path_;
    double speed_ = 1.0;
    QList<TrackFix> fixes_;
    QList<qint64> offsets_;
    qsizetype next_ = 0;
    bool started_ = false;
    QElapsedTimer clock_;
    QTimer timer_;
};
