/*
 * Defines the texts under which input listeners are registered. Dispatch compares the text itself,
 * not the constant's address, so an equal string from elsewhere matches too, and two types must
 * never share one.
 */
#include "stage/InputEvents.h"

const QString PointerEvent::MOUSE_DOWN = QStringLiteral("mouseDown");
const QString PointerEvent::MOUSE_UP = QStringLiteral("mouseUp");
const QString PointerEvent::CLICK = QStringLiteral("click");
const QString PointerEvent::MOUSE_MOVE = QStringLiteral("mouseMove");
const QString PointerEvent::DOUBLE_CLICK = QStringLiteral("doubleClick");
const QString KeyEvent::KEY_DOWN = QStringLiteral("keyDown");
const QString KeyEvent::KEY_UP = QStringLiteral("keyUp");
const QString GestureEvent::GESTURE_ZOOM = QStringLiteral("gestureZoom");
const QString FocusEvent::FOCUS_IN = QStringLiteral("focusIn");
const QString FocusEvent::FOCUS_OUT = QStringLiteral("focusOut");
