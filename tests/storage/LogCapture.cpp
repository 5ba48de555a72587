/*
 * Collects the messages of the category "torvel" through a Qt message handler; the handler is a
 * static function without an object, so it finds the live capture's list through a file-level
 * pointer.
 */
#include "LogCapture.h"

#include <QByteArrayView>

namespace {
QStringList* activeLines = nullptr;
}  // namespace

LogCapture::LogCapture() {
    Q_ASSERT(!activeLines);
    activeLines = &lines_;
    previous_ = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(previous_);
    activeLines = nullptr;
}

bool LogCapture::has(const QString& prefix) const {
    for (const QString& line : lines_) {
        if (line.startsWith(prefix)) return true;
    }
    return false;
}

void LogCapture::handler(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (activeLines && QByteArrayView(context.category) == "torvel") activeLines->append(message);
}
