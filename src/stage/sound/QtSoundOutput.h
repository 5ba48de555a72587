#pragma once
// The real SoundOutput: one QAudioSink per channel on the default audio device, fed
// in pull mode by a LoopingPcmDevice that repeats the PCM with the gain applied and
// then ends. The sink's own volume stays at 1, since Qt cannot go above it; the gain
// lives in the samples. Where there is no audio device it says so once in the debug
// log and plays nothing. Its streams carry the media role "alarm". Owns its sinks
// and devices; GUI thread only, never blocks.
#include <QAudio>
#include <QObject>
#include <map>

#include "stage/sound/SoundOutput.h"

class QAudioSink;
class LoopingPcmDevice;

class QtSoundOutput final : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit QtSoundOutput(QObject* parent = nullptr);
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
        bool draining = false;
    };

    void onStateChanged(int channel, QAudio::State state);
    void release(int channel);

    std::map<int, Playback> playbacks_;
    int nextChannel_ = 1;
    bool warnedNoDevice_ = false;
};
