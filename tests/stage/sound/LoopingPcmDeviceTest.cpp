// The device a sink pulls from must deliver exactly loops x the sound, gain applied,
// whatever size the sink asks for, and then say that it has ended.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>

#include "stage/sound/LoopingPcmDevice.h"
#include "stage/sound/Mp3Decoder.h"

namespace {

// Three stereo frames with distinct samples, so a read that loses, repeats or
// shifts a byte shows.
PcmAudio smallAudio() {
    PcmAudio audio;
    audio.sampleRate = 8000;
    audio.channelCount = 2;
    audio.samples = {1, -2, 300, -400, 5000, -6000};
    return audio;
}

QByteArray onePass(const PcmAudio& audio, double factor) {
    std::vector<qint16> gained(audio.samples.size());
    GainLimiter(factor).apply(audio.samples, gained);
    return QByteArray(reinterpret_cast<const char*>(gained.data()),
                      qsizetype(gained.size() * sizeof(qint16)));
}

QByteArray readAll(LoopingPcmDevice& device, qint64 chunk) {
    QByteArray out;
    QByteArray buffer(chunk, '\0');
    for (;;) {
        const qint64 n = device.read(buffer.data(), chunk);
        EXPECT_GE(n, 0);
        if (n <= 0) break;
        out.append(buffer.constData(), n);
    }
    return out;
}

struct LoopCase {
    int loops;
    qint64 chunk;  // bytes per read: odd sizes end reads inside samples and frames
    int passes;    // what the loop count means
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.loops << " loops read " << c.chunk << " bytes at a time";
}

class LoopingPcmDeviceTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LoopingPcmDeviceTest, YieldsExactlyTheGainedSoundLoopsTimesThenEnds) {
    const LoopCase c = GetParam();
    const PcmAudio audio = smallAudio();
    LoopingPcmDevice device(audio, c.loops, GainLimiter(2.0));
    ASSERT_TRUE(device.isOpen());
    EXPECT_EQ(device.bytesAvailable(), audio.byteCount() * c.passes);

    const QByteArray played = readAll(device, c.chunk);
    EXPECT_EQ(played, onePass(audio, 2.0).repeated(c.passes));
    EXPECT_TRUE(device.atEnd());
    EXPECT_EQ(device.bytesAvailable(), 0);
    char byte = 0;
    EXPECT_EQ(device.read(&byte, 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, LoopingPcmDeviceTest,
                         ::testing::Values(LoopCase{1, 4096, 1}, LoopCase{1, 1, 1},
                                           LoopCase{2, 3, 2}, LoopCase{7, 5, 7},
                                           LoopCase{100, 4096, 100}, LoopCase{100, 11, 100},
                                           LoopCase{0, 64, 1}, LoopCase{-5, 64, 1}));

// The arrival alarm's case on a real decoded file: 100 passes, read in the odd-sized
// pieces of a sink's period, frame for frame the file 100 times.
TEST(LoopingPcmDeviceDecodedTest, HundredLoopsOfTheToneAreHundredTimesItsFrames) {
    auto decoded = Mp3Decoder::decode(QStringLiteral(TORVEL_TEST_DATA "/sound/tone.mp3"));
    ASSERT_TRUE(decoded.ok());
    const PcmAudio& audio = decoded.value();
    LoopingPcmDevice device(audio, 100, GainLimiter(2.0));

    const QByteArray played = readAll(device, 3529);
    const qint64 bytesPerFrame = qint64(audio.channelCount * sizeof(qint16));
    ASSERT_EQ(played.size() / bytesPerFrame, 100 * audio.frameCount());
    EXPECT_EQ(played.size() % bytesPerFrame, 0);
    const QByteArray pass = onePass(audio, 2.0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(std::memcmp(played.constData() + i * pass.size(), pass.constData(),
                              size_t(pass.size())),
                  0)
            << "pass " << i;
    EXPECT_TRUE(device.atEnd());
}

}  // namespace
