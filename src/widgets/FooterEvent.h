#pragma once
// What the footer bar reports: OK, Cancel or its option button. These events do
// not bubble and cannot be cancelled; listen on the Footer itself.
#include <QString>

#include "stage/Event.h"

class FooterEvent final : public Event {
public:
    static const QString OK;      // "footerOk"
    static const QString CANCEL;  // "footerCancel"
    static const QString OPTION;  // "footerOption"

    explicit FooterEvent(const QString& type) : Event(type, false, false) {}
};
