#pragma once
// Puts every sound that starts and every one stopped while playing into the
// debug log, then hands the request on to the real output. Without an audio
// device the log is the only trace of an alarm, which is what the end-to-end
// run and a user's bug report rely on. Does not own the wrapped output, which
// must outlive it. GUI thread only, like every SoundOutput.
#include "stage/sound/SoundOutput.h"

class LoggedSoundOutput final : public SoundOutput {
public:
    explicit LoggedSoundOutput(SoundOutput& inner) : inner_(inner) {}

    int start(const QString& path, std::shared_ptr<const PcmAudio> audio, int loops,
              double volume) override;
    void stop(int channel) override;
    bool isPlaying(int channel) const override { return inner_.isPlaying(channel); }

private:
    SoundOutput& inner_;
};
