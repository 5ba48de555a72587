#pragma once
// A sound the application can load from an MP3 file and play: from the start, a
// number of times in a row, with a volume factor that may exceed 1 (2 = twice the
// file's level; a limiter keeps loud passages from wrapping). Each play() starts an
// independent channel on the SoundOutput, which must outlive the Sound; the decoded
// samples are shared with the output, so a channel keeps playing after the Sound is
// reloaded or destroyed. Failures come back to the caller, who may ignore them.
// GUI thread only.
#include <QString>
#include <memory>

#include "core/Result.h"
#include "stage/sound/PcmAudio.h"
#include "stage/sound/SoundChannel.h"

class SoundOutput;

class Sound {
public:
    explicit Sound(SoundOutput& output);

    // Decodes the whole file. On failure the Sound is left empty (an earlier sound
    // is dropped too, so a later play() cannot play the wrong file) and the error is
    // returned; it is also written to the debug log.
    Result<void> load(const QString& path);

    bool isLoaded() const { return audio_ != nullptr; }
    const QString& path() const { return path_; }
    // The decoded samples, or null when nothing is loaded.
    const PcmAudio* audio() const { return audio_.get(); }

    // Plays the loaded sound `loops` times (values below 1 play it once) and then
    // stops. A volume that is negative or not a number plays silently. Returns an
    // invalid channel when nothing is loaded or the output cannot play.
    SoundChannel play(int loops = 1, double volume = 1.0);

private:
    SoundOutput& output_;
    QString path_;
    std::shared_ptr<const PcmAudio> audio_;
};
