#pragma once
// Drives a Scheduler from the real clock: one single-shot timer armed for the
// scheduler's next due moment, so the process sleeps while nothing is due.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class Scheduler;

class RealClock final : public QObject {
    Q_OBJECT
public:
    explicit RealClock(Scheduler& scheduler);
    ~RealClock() override;
    qint64 wakeUps() const { return wakeUps_; }

private:
    void rearm();
    void fire();

    Scheduler& scheduler_;
    QElapsedTimer elapsed_;
    QTimer timer_;
    bool running_ = false;
    qint64 wakeUps_ = 0;
};
