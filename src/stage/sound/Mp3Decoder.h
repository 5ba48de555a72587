#pragma once
// Decodes a whole MP3 file into memory with libmpg123. Meant for short sounds such as
// ringtones: the result is the full PCM of the file. A missing, empty or unreadable
// file comes back as a SoundError, never as an exception or a crash. Stateless and
// usable from any thread.
#include <QString>
#include <variant>

#include "stage/sound/PcmAudio.h"
#include "stage/sound/SoundError.h"

class Mp3Decoder {
public:
    using Result = std::variant<PcmAudio, SoundError>;

    static Result decode(const QString& path);
};
