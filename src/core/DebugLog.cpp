/*
 * Defines the category once for the program, enabled from debug level up.
 */
#include "core/DebugLog.h"

Q_LOGGING_CATEGORY(lcTorvel, "torvel", QtDebugMsg)
