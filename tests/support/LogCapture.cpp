/*
 * Keeps copies of Qt log messages for several captures at once through one shared message handler.
 * The first capture installs the handler and remembers the earlier one, the last to go puts it
 * back, and those between only join or leave the list. A message is copied to each live capture
 * whose category filter accepts it, and goes to the earlier handler only when none does.
 */
#include "support/LogCapture.h"

#include <QByteArrayView>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <vector>

#include "core/DebugLog.h"

namespace {
// Guards the list of live captures and every capture's lines.
QMutex mutex;
std::vector<LogCapture*> live;
QtMessageHandler before = nullptr;
}  // namespace

LogCapture::LogCapture(Categories categories) : categories_(categories) {
    QMutexLocker lock(&mutex);
    if (live.empty()) before = qInstallMessageHandler(&LogCapture::handler);
    live.push_back(this);
}

LogCapture::~LogCapture() {
    QMutexLocker lock(&mutex);
    // The constructor registers the object and copying is not used to add entries, so each capture
    // removes its own pointer, in whatever order captures end.
    live.erase(std::find(live.begin(), live.end(), this));
    if (live.empty()) {
        qInstallMessageHandler(before);
        before = nullptr;
    }
}

QStringList LogCapture::lines() const {
    QMutexLocker lock(&mutex);
    return lines_;
}

bool LogCapture::contains(const QString& fragment) const {
    // Searches a copy, so the lock is held only inside lines(); the mutex is not recursive, and
    // taking it here as well would deadlock.
    const QStringList kept = lines();
    return std::any_of(kept.cbegin(), kept.cend(),
                       [&](const QString& line) { return line.contains(fragment); });
}

bool LogCapture::hasPrefix(const QString& prefix) const {
    const QStringList kept = lines();
    return std::any_of(kept.cbegin(), kept.cend(),
                       [&](const QString& line) { return line.startsWith(prefix); });
}

void LogCapture::clear() {
    QMutexLocker lock(&mutex);
    lines_.clear();
}

bool LogCapture::keeps(const QMessageLogContext& context) const {
    return categories_ == AllCategories ||
           QByteArrayView(context.category) == QByteArrayView(lcTorvel().categoryName());
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    QtMessageHandler passOn = nullptr;
    {
        QMutexLocker lock(&mutex);
        bool kept = false;
        for (LogCapture* capture : live) {
            if (!capture->keeps(context)) continue;
            capture->lines_.append(message);
            kept = true;
        }
        if (!kept) passOn = before;
    }
    // Outside the lock: the earlier handler may log in turn.
    if (passOn) passOn(type, context, message);
}
