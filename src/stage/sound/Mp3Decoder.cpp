#include "stage/sound/Mp3Decoder.h"

#include <mpg123.h>

#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

struct HandleCloser {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleCloser>;

// Older libmpg123 releases need the library initialised once per process; newer ones
// ignore the call.
bool initLibrary() {
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}

Error failure(const QString& path, const QString& why) {
    return Error{QStringLiteral("cannot decode %1: %2").arg(path, why)};
}

QString handleError(mpg123_handle* handle) {
    return QString::fromUtf8(mpg123_strerror(handle));
}

// Asks for signed 16-bit output at the file's own rate and channel count, so the
// decoder neither resamples nor remixes.
bool restrictToSigned16(mpg123_handle* handle) {
    if (mpg123_format_none(handle) != MPG123_OK) return false;
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        if (mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) !=
            MPG123_OK)
            return false;
    }
    return true;
}

}  // namespace

Result<PcmAudio> Mp3Decoder::decode(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return failure(path, QStringLiteral("no such file"));
    if (!info.isFile()) return failure(path, QStringLiteral("not a file"));
    if (info.size() == 0) return failure(path, QStringLiteral("empty file"));
    if (!initLibrary()) return failure(path, QStringLiteral("libmpg123 did not initialise"));

    int error = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &error));
    if (!handle) return failure(path, QString::fromUtf8(mpg123_plain_strerror(error)));
    // The decoder must not print to stderr; what went wrong comes back as a value.
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (!restrictToSigned16(handle.get())) return failure(path, handleError(handle.get()));

    if (mpg123_open(handle.get(), QFile::encodeName(path).constData()) != MPG123_OK)
        return failure(path, handleError(handle.get()));

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK)
        return failure(path,
                       QStringLiteral("no MPEG audio found (%1)").arg(handleError(handle.get())));
    if (encoding != MPG123_ENC_SIGNED_16 || channels < 1 || channels > 2 || rate <= 0)
        return failure(path, QStringLiteral("unexpected output format"));

    PcmAudio audio;
    audio.sampleRate = int(rate);
    audio.channelCount = channels;

    std::vector<unsigned char> buffer(mpg123_outblock(handle.get()));
    for (;;) {
        size_t done = 0;
        const int status = mpg123_read(handle.get(), buffer.data(), buffer.size(), &done);
        const auto* samples = reinterpret_cast<const qint16*>(buffer.data());
        audio.samples.insert(audio.samples.end(), samples, samples + done / sizeof(qint16));
        if (status == MPG123_DONE) break;
        if (status == MPG123_NEW_FORMAT) {
            // Only the first frames may announce the format; a change in the middle
            // would make the samples before it play at the wrong speed.
            long newRate = 0;
            int newChannels = 0;
            mpg123_getformat(handle.get(), &newRate, &newChannels, &encoding);
            if (newRate != rate || newChannels != channels)
                return failure(path, QStringLiteral("the format changes inside the file"));
            continue;
        }
        if (status != MPG123_OK) return failure(path, handleError(handle.get()));
    }

    // Whole frames only: a stray half frame at the end would swap the channels of
    // every following loop.
    audio.samples.resize(size_t(audio.frameCount() * channels));
    if (audio.samples.empty()) return failure(path, QStringLiteral("no audio in the file"));
    return audio;
}
