#include "stage/sound/QtSoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include "core/DebugLog.h"
#include "stage/sound/GainLimiter.h"
#include "stage/sound/LoopingPcmDevice.h"

namespace {
// Torvel's sounds are its alarm: PulseAudio and PipeWire route, duck and set
// the volume of an "alarm" stream apart from music. Qt 6.4's sink offers no
// role, but libpulse reads the client's properties from the environment when
// the audio backend connects, so this has to be set before that. A role the
// user set is kept.
void declareAlarmRole() {
    if (!qEnvironmentVariableIsSet("PULSE_PROP_media.role"))
        qputenv("PULSE_PROP_media.role", "alarm");
}
}  // namespace

QtSoundOutput::QtSoundOutput(Scheduler& scheduler, QObject* parent)
    : QObject(parent), drain_(scheduler) {
    declareAlarmRole();
}

QtSoundOutput::~QtSoundOutput() {
    // Sinks go first: each still reads from its device until it is stopped.
    for (auto& [channel, playback] : playbacks_) {
        playback.sink->disconnect(this);
        playback.sink->stop();
        delete playback.sink;
        delete playback.device;
    }
}

bool QtSoundOutput::hasDevice() {
    declareAlarmRole();
    return !QMediaDevices::defaultAudioOutput().isNull();
}

int QtSoundOutput::start(const QString& path, std::shared_ptr<const PcmAudio> audio, int loops,
                         double volume) {
    if (!audio || audio->frameCount() == 0) return 0;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        if (!warnedNoDevice_)
            qCWarning(lcTorvel) << "sound: no audio output device; sounds stay silent";
        warnedNoDevice_ = true;
        return 0;
    }
    QAudioFormat format;
    format.setSampleRate(audio->sampleRate);
    format.setChannelCount(audio->channelCount);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        qCWarning(lcTorvel) << "sound: the audio device cannot play" << audio->sampleRate << "Hz,"
                            << audio->channelCount << "channels:" << path;
        return 0;
    }

    const int channel = nextChannel_++;
    Playback playback;
    playback.path = path;
    playback.device = new LoopingPcmDevice(*audio, loops, GainLimiter(volume), this);
    playback.sink = new QAudioSink(device, format, this);
    connect(playback.sink, &QAudioSink::stateChanged, this,
            [this, channel](QAudio::State state) { onStateChanged(channel, state); });
    playbacks_.emplace(channel, playback);
    playback.sink->start(playback.device);
    if (playback.sink->error() != QAudio::NoError) {
        qCWarning(lcTorvel) << "sound: the audio device refused to start:" << path;
        release(channel);
        return 0;
    }
    return channel;
}

void QtSoundOutput::stop(int channel) {
    release(channel);
}

bool QtSoundOutput::isPlaying(int channel) const {
    return playbacks_.count(channel) > 0;
}

void QtSoundOutput::onStateChanged(int channel, QAudio::State state) {
    auto it = playbacks_.find(channel);
    if (it == playbacks_.end()) return;
    Playback& playback = it->second;
    if (state == QAudio::IdleState && playback.device->atEnd()) {
        // The last bytes are still in the device's buffer; stopping now would cut
        // them off, so wait for the buffer to play out.
        const qint64 bufferedUs =
            playback.sink->format().durationForBytes(int(playback.sink->bufferSize()));
        drain_.start(channel, bufferedUs, [this, channel] { release(channel); });
    } else if (state == QAudio::StoppedState && playback.sink->error() != QAudio::NoError) {
        qCWarning(lcTorvel) << "sound: playback failed with audio error"
                            << int(playback.sink->error()) << playback.path;
        // Inside the sink's own signal: release() defers the deletion.
        release(channel);
    }
}

void QtSoundOutput::release(int channel) {
    auto it = playbacks_.find(channel);
    if (it == playbacks_.end()) return;
    Playback playback = it->second;
    playbacks_.erase(it);
    drain_.cancel(channel);
    playback.sink->disconnect(this);
    playback.sink->stop();
    playback.sink->deleteLater();
    playback.device->deleteLater();
}
