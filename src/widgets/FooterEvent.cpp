#include "widgets/FooterEvent.h"

const QString FooterEvent::OK = QStringLiteral("footerOk");
const QString FooterEvent::CANCEL = QStringLiteral("footerCancel");
const QString FooterEvent::OPTION = QStringLiteral("footerOption");
