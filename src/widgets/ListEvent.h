#pragma once
// The events of the scrolling list, both bubbling: "listClick" carries the
// chosen row's text; "listRendered" says every row of a filling is attached.
#include <QString>

#include "stage/Event.h"

class ListEvent final : public Event {
public:
    static const QString CLICK;     // "listClick"
    static const QString RENDERED;  // "listRendered"

    explicit ListEvent(const QString& type, QString text = {})
        : Event(type, true, false), label(std::move(text)) {}

    QString label;
};
