#pragma once
// A fresh Runtime per test with Torvel's own art, and pointer input at stage
// coordinates. Controls under test are put straight on the runtime's stage.
#include <gtest/gtest.h>

#include <QPointF>

#include "stage/Runtime.h"

class DisplayObject;

class WidgetTest : public ::testing::Test {
protected:
    WidgetTest();

    Runtime runtime;
    Stage& stage() { return runtime.stage(); }
    void advance(qint64 ms) { runtime.scheduler().advance(ms); }

    void press(QPointF at) { stage().pointerDown(at); }
    void moveTo(QPointF at) { stage().pointerMove(at); }
    void release(QPointF at) { stage().pointerUp(at); }
    void tap(QPointF at) {
        press(at);
        release(at);
    }
    // The centre of an object's bounds, in stage coordinates.
    static QPointF centreOf(const DisplayObject* object);
    // A point on the stage that no control covers in these tests.
    static constexpr QPointF kNowhere{470, 790};
};
