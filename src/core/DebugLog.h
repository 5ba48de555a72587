#pragma once
// The debug log: diagnostic lines only, never shown to the user. Everything goes
// through this one category so a deployment can route it (stderr or a file).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTorvel)
