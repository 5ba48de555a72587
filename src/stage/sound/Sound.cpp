/*
 * Decodes a file into shared, immutable PCM and hands that to the output on each play(), wrapping
 * the returned id in a SoundChannel.
 */
#include "stage/sound/Sound.h"

#include <algorithm>

#include "core/DebugLog.h"
#include "stage/sound/GainLimiter.h"
#include "stage/sound/Mp3Decoder.h"
#include "stage/sound/SoundOutput.h"

Sound::Sound(SoundOutput& output) : output_(output) {}

Result<void> Sound::load(const QString& path) {
    // Set before decoding, so after a failed load the warning in play() still names the file.
    path_ = path;
    audio_.reset();
    auto result = Mp3Decoder::decode(path);
    if (!result.ok()) {
        qCWarning(lcTorvel) << "sound:" << result.error();
        return Result<void>::failure(result.error());
    }
    audio_ = std::make_shared<const PcmAudio>(std::move(result).value());
    return {};
}

SoundChannel Sound::play(int loops, double volume) {
    if (!audio_) {
        qCWarning(lcTorvel) << "sound: play without a loaded sound" << path_;
        return {};
    }
    // The limiter's reading of the factor, so the output records what is heard.
    const double factor = GainLimiter(volume).factor();
    // Loops of 0 or -3 become 1, which keeps the output's minimum.
    const int id = output_.start(path_, audio_, std::max(loops, 1), factor);
    if (id <= 0) return {};
    return SoundChannel(&output_, id);
}
