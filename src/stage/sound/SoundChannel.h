#pragma once
// A handle to one playback started by Sound::play: it can ask whether the playback
// is still going and stop it. A copyable value that owns nothing; the SoundOutput it
// points at must outlive it. A default-constructed or failed channel is invalid, and
// stopping it (or stopping any channel twice) does nothing.
class SoundOutput;

class SoundChannel {
public:
    SoundChannel() = default;
    SoundChannel(SoundOutput* output, int id);

    bool isValid() const { return output_ != nullptr && id_ > 0; }
    int id() const { return id_; }
    bool isPlaying() const;
    void stop();

private:
    SoundOutput* output_ = nullptr;
    int id_ = 0;
};
