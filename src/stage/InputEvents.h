#pragma once
// The input events of the stage: pointer (press, release, click, move, double
// click), keys on the application object, the pinch gesture and focus changes.
#include <QPointF>

#include "stage/Event.h"

class PointerEvent final : public Event {
public:
    static const QString MOUSE_DOWN;    // "mouseDown": the finger goes down
    static const QString MOUSE_UP;      // "mouseUp": released over the target
    static const QString CLICK;         // "click": down and up on the same object
    static const QString MOUSE_MOVE;    // "mouseMove"
    static const QString DOUBLE_CLICK;  // "doubleClick": a second click soon after the first

    PointerEvent(const QString& type, QPointF stagePosition, bool drag = false)
        : Event(type, true, false), stagePos_(stagePosition), drag_(drag) {}
    QPointF stagePosition() const { return stagePos_; }
    double stageX() const { return stagePos_.x(); }
    double stageY() const { return stagePos_.y(); }
    // On a move, release or click: the press has travelled Stage::kTapSlop or
    // more since it went down, so it is a drag rather than a tap.
    // Decided once, by the stage, for every object that cares.
    bool isDrag() const { return drag_; }

private:
    QPointF stagePos_;
    bool drag_;
};

class KeyEvent final : public Event {
public:
    static const QString KEY_DOWN;  // "keyDown"
    static const QString KEY_UP;    // "keyUp"

    KeyEvent(const QString& type, int keyCode) : Event(type, false, true), keyCode_(keyCode) {}
    int keyCode() const { return keyCode_; }

private:
    int keyCode_;
};

class GestureEvent final : public Event {
public:
    static const QString GESTURE_ZOOM;  // "gestureZoom": one step of a pinch

    GestureEvent(QPointF stagePosition, double scaleX, double scaleY)
        : Event(GESTURE_ZOOM, true, false),
          stagePos_(stagePosition),
          scaleX_(scaleX),
          scaleY_(scaleY) {}
    QPointF stagePosition() const { return stagePos_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }

private:
    QPointF stagePos_;
    double scaleX_;
    double scaleY_;
};

class FocusEvent final : public Event {
public:
    static const QString FOCUS_IN;   // "focusIn"
    static const QString FOCUS_OUT;  // "focusOut"
    explicit FocusEvent(const QString& type) : Event(type, true, false) {}
};
