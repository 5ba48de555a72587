#pragma once
// Runs the test thread's event loop until a condition holds or a generous
// deadline passes, so tests of asynchronous code neither sleep nor hang.
// The deadline is a safety net against a broken build, never a measurement.
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

inline bool runEventLoopUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
