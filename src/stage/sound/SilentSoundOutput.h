#pragma once
// A SoundOutput that plays nothing and remembers every request: which sound, how
// many loops, at what volume, and whether it was stopped. Tests read the record;
// the application uses it where there is no audio device. A channel plays until it
// is stopped or a test calls finish(), as if its last loop had played out.
#include <vector>

#include "stage/sound/SoundOutput.h"

class SilentSoundOutput final : public SoundOutput {
public:
    struct Play {
        int channel = 0;
        QString path;
        int loops = 0;
        double volume = 0.0;
        qint64 frames = 0;      // frames of one pass
        bool stopped = false;   // by stop()
        bool finished = false;  // by finish()
        bool playing() const { return !stopped && !finished; }
    };

    int start(const QString& path, std::shared_ptr<const PcmAudio> audio, int loops,
              double volume) override;
    void stop(int channel) override;
    bool isPlaying(int channel) const override;

    void finish(int channel);

    // Every play since construction or clear(), oldest first.
    const std::vector<Play>& plays() const { return plays_; }
    const Play* find(int channel) const;
    int playingCount() const;
    void clear() { plays_.clear(); }

private:
    Play* findMutable(int channel);

    std::vector<Play> plays_;
    int nextChannel_ = 1;
};
