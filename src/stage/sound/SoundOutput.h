#pragma once
// Where sounds go: the sink that Sound hands its decoded PCM to. The application
// gets one from its services (QtSoundOutput on a machine with an audio device,
// SilentSoundOutput otherwise and in tests) and keeps it alive longer than every
// Sound and SoundChannel that uses it. GUI thread only; nothing here blocks.
#include <QString>
#include <memory>

#include "stage/sound/PcmAudio.h"

class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Plays audio `loops` times (at least 1) from its start, scaled by `volume`
    // (1 = the file's own level). path names the sound in records and the log.
    // Returns the id of the new channel, always above 0, or 0 when nothing plays.
    virtual int start(const QString& path, std::shared_ptr<const PcmAudio> audio, int loops,
                      double volume) = 0;
    // Harmless for a channel that has already ended or never existed.
    virtual void stop(int channel) = 0;
    virtual bool isPlaying(int channel) const = 0;
};
