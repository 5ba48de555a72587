#pragma once
// Why a sound could not be loaded or played, in words for the debug log. Returned by
// value; the caller decides whether it matters.
#include <QString>

struct SoundError {
    QString message;
};
