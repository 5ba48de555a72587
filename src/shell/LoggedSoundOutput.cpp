#include "shell/LoggedSoundOutput.h"

#include <QFileInfo>

#include "core/DebugLog.h"

int LoggedSoundOutput::start(const QString& path, std::shared_ptr<const PcmAudio> audio, int loops,
                             double volume) {
    const int channel = inner_.start(path, std::move(audio), loops, volume);
    // The file name only: the rest is the installation's directory.
    const QString name = QFileInfo(path).fileName();
    if (channel > 0)
        qCInfo(lcTorvel).noquote() << "sound: playing" << name << "on channel" << channel << "-"
                                   << loops << "loops at volume" << volume;
    else
        qCInfo(lcTorvel).noquote() << "sound: could not start" << name;
    return channel;
}

void LoggedSoundOutput::stop(int channel) {
    // Stopping an ended or unknown channel is routine and says nothing.
    if (inner_.isPlaying(channel)) qCInfo(lcTorvel) << "sound: stopped channel" << channel;
    inner_.stop(channel);
}
