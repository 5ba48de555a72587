/*
 * While a LogCapture lives, Qt's messages reach its lines through a file-wide pointer, because a
 * Qt message handler is a plain function without an object.
 */
#include "StageFixture.h"

namespace {
LogCapture* active = nullptr;
}

LogCapture::LogCapture() : previous_(qInstallMessageHandler(&LogCapture::handler)) { active = this; }

LogCapture::~LogCapture() {
    qInstallMessageHandler(previous_);
    active = nullptr;
}

void LogCapture::handler(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (active) active->lines_ << message;
}

bool LogCapture::contains(const QString& fragment) const {
    for (const QString& l : lines_)
        if (l.contains(fragment)) return true;
    return false;
}
