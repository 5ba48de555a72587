#pragma once
// A read-only, sequential QIODevice that plays decoded PCM a given number of times
// with a volume factor applied, then reports its end. QtSoundOutput hands it to a
// QAudioSink in pull mode; tests read it directly. The gain is applied once, up
// front, to a private copy of the samples, so reads are plain copies and may end
// anywhere, even inside a sample. Owned by whoever creates it (QObject parent).
#include <QIODevice>
#include <vector>

#include "stage/sound/GainLimiter.h"
#include "stage/sound/PcmAudio.h"

class LoopingPcmDevice final : public QIODevice {
    Q_OBJECT
public:
    // loops below 1 count as 1. The device is opened read-only at once.
    LoopingPcmDevice(const PcmAudio& audio, int loops, GainLimiter gain, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;

    qint64 totalBytes() const { return totalBytes_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    std::vector<qint16> samples_;  // one pass, gain applied
    qint64 totalBytes_ = 0;        // every pass together
    qint64 delivered_ = 0;
};
