/*
 * Defines the built-in type texts and how an event is built and cancelled; propagation state
 * starts cleared.
 */
#include "stage/Event.h"

const QString Event::ADDED = QStringLiteral("added");
const QString Event::REMOVED = QStringLiteral("removed");
const QString Event::ADDED_TO_STAGE = QStringLiteral("addedToStage");
const QString Event::REMOVED_FROM_STAGE = QStringLiteral("removedFromStage");
const QString Event::PAINTED = QStringLiteral("painted");

Event::Event(QString type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

void Event::preventDefault() {
    // On an event that isn't cancelable the call is ignored, and isDefaultPrevented() stays false.
    if (cancelable_) defaultPrevented_ = true;
}
