#include "widgets/ListEvent.h"

const QString ListEvent::CLICK = QStringLiteral("listClick");
const QString ListEvent::RENDERED = QStringLiteral("listRendered");
