#pragma once
// Decoded sound held in memory: interleaved signed 16-bit samples with their rate
// and channel count. A plain value; Sound shares it with the output that plays it
// (through a shared pointer), so a playing channel never depends on the Sound.
#include <QtGlobal>
#include <vector>

struct PcmAudio {
    std::vector<qint16> samples;  // interleaved: frame 0 channel 0, frame 0 channel 1, ...
    int sampleRate = 0;
    int channelCount = 0;

    qint64 frameCount() const {
        return channelCount > 0 ? qint64(samples.size()) / channelCount : 0;
    }
    qint64 byteCount() const { return qint64(samples.size() * sizeof(qint16)); }
};
