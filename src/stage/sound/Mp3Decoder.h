#pragma once
// Decodes a whole MP3 file into memory with libmpg123. Meant for short sounds such as
// ringtones: the result is the full PCM of the file. A missing, empty or unreadable
// file comes back as a failed Result, never as an exception or a crash. Stateless and
// usable from any thread.
#include <QString>

#include "core/Result.h"
#include "stage/sound/PcmAudio.h"

class Mp3Decoder {
public:
    static Result<PcmAudio> decode(const QString& path);
};
