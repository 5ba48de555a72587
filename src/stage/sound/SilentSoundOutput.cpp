/*
 * Keeps every request as a record and derives all answers from its two end flags. start() appends
 * a record, stop() and finish() each set their own flag on it, and isPlaying() and playingCount()
 * count it as playing while neither is set.
 */
#include "stage/sound/SilentSoundOutput.h"

#include <algorithm>
#include <utility>

int SilentSoundOutput::start(const QString& path, std::shared_ptr<const PcmAudio> audio, int loops,
                             double volume) {
    Play play;
    play.channel = nextChannel_++;
    play.path = path;
    play.loops = loops;
    play.volume = volume;
    // Null audio is still recorded, with 0 frames, and gets a valid channel that counts as
    // playing.
    play.frames = audio ? audio->frameCount() : 0;
    plays_.push_back(play);
    return play.channel;
}

void SilentSoundOutput::stop(int channel) {
    // The first ending wins: a record that has already finished is not marked stopped too.
    if (Play* play = findMutable(channel); play && play->playing()) play->stopped = true;
}

bool SilentSoundOutput::isPlaying(int channel) const {
    const Play* play = find(channel);
    return play && play->playing();
}

void SilentSoundOutput::finish(int channel) {
    if (Play* play = findMutable(channel); play && play->playing()) play->finished = true;
}

// The pointer leads into the vector, so a later start() may invalidate it.
const SilentSoundOutput::Play* SilentSoundOutput::find(int channel) const {
    auto it = std::find_if(plays_.begin(), plays_.end(),
                           [channel](const Play& p) { return p.channel == channel; });
    return it == plays_.end() ? nullptr : &*it;
}

SilentSoundOutput::Play* SilentSoundOutput::findMutable(int channel) {
    auto it = std::find_if(plays_.begin(), plays_.end(),
                           [channel](const Play& p) { return p.channel == channel; });
    return it == plays_.end() ? nullptr : &*it;
}

int SilentSoundOutput::playingCount() const {
    return int(
        std::count_if(plays_.begin(), plays_.end(), [](const Play& p) { return p.playing(); }));
}
