/*
 * Forwards to the output by id; an invalid channel reports not playing without touching the
 * pointer.
 */
#include "stage/sound/SoundChannel.h"

#include "stage/sound/SoundOutput.h"

SoundChannel::SoundChannel(SoundOutput* output, int id) : output_(output), id_(id) {}

bool SoundChannel::isPlaying() const {
    return isValid() && output_->isPlaying(id_);
}

void SoundChannel::stop() {
    if (isValid()) output_->stop(id_);
}
