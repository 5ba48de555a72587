/*
 * Repeats one stored pass of samples by mapping the count of delivered bytes onto it, until every
 * pass has been read.
 */
#include "stage/sound/LoopingPcmDevice.h"

#include <algorithm>
#include <cstring>

LoopingPcmDevice::LoopingPcmDevice(const PcmAudio& audio, int loops, GainLimiter gain,
                                   QObject* parent)
    : QIODevice(parent), samples_(audio.samples.size()) {
    gain.apply(audio.samples, samples_);
    // byteCount() has to match the byte size of samples_: readData takes offsets modulo that size,
    // and for empty audio a total of 0 keeps it from dividing by zero.
    totalBytes_ = audio.byteCount() * std::max(loops, 1);
    // Unbuffered: QIODevice's own buffer would read ahead and make bytesAvailable()
    // and atEnd() harder to reason about.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 LoopingPcmDevice::bytesAvailable() const {
    return (totalBytes_ - delivered_) + QIODevice::bytesAvailable();
}

bool LoopingPcmDevice::atEnd() const {
    return delivered_ >= totalBytes_ && QIODevice::atEnd();
}

qint64 LoopingPcmDevice::readData(char* data, qint64 maxSize) {
    const qint64 passBytes = qint64(samples_.size() * sizeof(qint16));
    const auto* pass = reinterpret_cast<const char*>(samples_.data());
    qint64 written = 0;
    while (written < maxSize && delivered_ < totalBytes_) {
        const qint64 offset = delivered_ % passBytes;
        // A chunk stops at the end of the pass. With 6-byte passes played twice, a read of 8
        // copies 6 and then 2; the next starts at offset 2.
        const qint64 chunk =
            std::min({maxSize - written, passBytes - offset, totalBytes_ - delivered_});
        std::memcpy(data + written, pass + offset, size_t(chunk));
        written += chunk;
        delivered_ += chunk;
    }
    return written;
}

qint64 LoopingPcmDevice::writeData(const char*, qint64) {
    return -1;
}
