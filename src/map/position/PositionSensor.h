#pragma once
// A source of the device's position. The owner creates it, sets the callback,
// asks for an update interval and starts it; reports then arrive on the thread
// that owns the sensor (the event thread) until the owner stops it. A stopped
// sensor spends nothing (a phone may power its receiver down) and can be
// started again.
// Every implementation funnels its fixes through report(), which drops fixes
// that cannot be a place on Earth, so the callback only ever sees valid points.
// A sensor's own timing (a replay's pace, time-outs, retries) runs on a
// Scheduler, so tests drive it on virtual time; the sensor does not own it.
#include <QObject>
#include <QString>
#include <functional>

#include "map/geometry/GeoPoint.h"
#include "map/position/PositionReport.h"

class Scheduler;

class PositionSensor : public QObject {
    Q_OBJECT
public:
    explicit PositionSensor(QObject* parent = nullptr);
    ~PositionSensor() override;

    // A hint: sources that have their own rhythm (a replayed track) ignore it.
    virtual void setRequestedUpdateInterval(int ms);
    int requestedUpdateInterval() const { return intervalMs_; }
    // False for a source that keeps its own rhythm whatever it is asked.
    virtual bool followsRequestedInterval() const { return true; }

    // Starts the source, or resumes it after stop(); nothing while it runs.
    virtual void start() = 0;
    // No report comes after this until the next start(); nothing while stopped.
    virtual void stop() = 0;
    // stop() when the process ends right after: a source whose stop is a
    // message makes sure it has left (without waiting for its answer).
    virtual void stopBeforeExit() { stop(); }

    // Why the source has given nothing, in a few words, when it knows
    // ("cannot connect ..."); empty otherwise.
    QString problem() const { return problem_; }

    // The clock for the sensor's timing; it must outlive the sensor. Without
    // one, the running application's (Runtime::current()) is taken when the
    // sensor first needs it.
    void setScheduler(Scheduler& scheduler) { scheduler_ = &scheduler; }

    // Each valid report reaches both: the point alone, and the whole report
    // for whoever weighs its accuracy and speed.
    std::function<void(const GeoPoint&)> onPosition;
    std::function<void(const PositionReport&)> onReport;

protected:
    // Latitude in [-90, 90] and longitude in [-180, 180], both finite, reach
    // the callbacks; anything else is logged and dropped. A speed that is
    // negative or not finite is dropped alone; such an accuracy becomes
    // infinite (the fix is untrusted, not of unknown quality). A fix at
    // exactly (0, 0) with an accuracy of exactly 0 is a source's empty answer
    // (a location that could not be read), not a place: dropped too. Returns
    // whether the point passed.
    bool report(double latitude, double longitude, std::optional<double> accuracyM = {},
                std::optional<double> speedMps = {}, std::optional<qint64> timeMs = {});

    Scheduler& scheduler();
    void setProblem(const QString& why) { problem_ = why; }

private:
    int intervalMs_ = 0;
    Scheduler* scheduler_ = nullptr;
    QString problem_;
};
