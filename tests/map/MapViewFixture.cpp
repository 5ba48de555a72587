/*
 * Collects Qt log messages while a MapLog exists, through one file-wide pointer that its static
 * handler needs to find the object, and drives a map in tests by turning local points into pointer
 * events on the stage.
 */
#include "MapViewFixture.h"

namespace {
MapLog* active = nullptr;
}

MapLog::MapLog() : previous_(qInstallMessageHandler(&MapLog::handler)) {
    active = this;
}

MapLog::~MapLog() {
    qInstallMessageHandler(previous_);
    active = nullptr;
}

void MapLog::handler(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (active) active->lines_ << message;
}

bool MapLog::contains(const QString& fragment) const {
    for (const QString& l : lines_)
        if (l.contains(fragment)) return true;
    return false;
}

void MapViewFixture::attachReady() {
    attach();
    scheduler().advance(0);
    if (source.waitingCount() > 0) source.answerAll();
    ASSERT_TRUE(map.isReady());
}

void MapViewFixture::drag(QPointF from, QPointF by, int steps) {
    stage().pointerDown(onStage(from));
    // With 4 steps the moves land at a quarter, half, three quarters and all of by.
    for (int i = 1; i <= steps; ++i) stage().pointerMove(onStage(from + by * (double(i) / steps)));
    stage().pointerUp(onStage(from + by));
}

void MapViewFixture::tap(QPointF local) {
    stage().pointerDown(onStage(local));
    stage().pointerUp(onStage(local));
}
