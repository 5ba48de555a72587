#pragma once
// The real SoundOutput: one QAudioSink per channel on the default audio device, fed
// in pull mode by a LoopingPcmDevice that repeats the PCM with the gain applied and
// then ends. The sink's own volume stays at 1, since Qt cannot go above it; the gain
// lives in the samples. Where there is no audio device it says so once in the debug
// log and plays nothing. Its streams carry the media role "alarm". The last bytes
// of a sound drain on the Scheduler's clock, which must outlive the output. Owns
// its sinks and devices; GUI thread only, never blocks.
#include <QAudio>
#include <QObject>
#include <map>

#include "stage/sound/PlaybackDrain.h"
#include "stage/sound/SoundOutput.h"

class QAudioSink;
class Scheduler;
class LoopingPcmDevice;

class QtSoundOutput final : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit QtSoundOutput(Scheduler& scheduler, QObject* parent = nullptr);
    ~QtSoundOutput() override;

    // Whether the platform offers an audio output right now.
    static bool hasDevice();

    int start(const QString& path, std::shared_ptr<const PcmAudio> audio, int loops,
              double volume) override;
    void stop(int channel) override;
    bool isPlaying(int channel) const override;

private:
    struct Playback {
        QString path;
        QAudioSink* sink = nullptr;
        LoopingPcmDevice* device = nullptr;
    };

    void onStateChanged(int channel, QAudio::State state);
    void release(int channel);

    std::map<int, Playback> playbacks_;
    PlaybackDrain drain_;
    int nextChannel_ = 1;
    bool warnedNoDevice_ = false;
};
