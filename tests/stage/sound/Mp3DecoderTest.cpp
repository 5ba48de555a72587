// Decoding the committed test tone (tests/data/sound/make-test-tone.sh) and the
// failures a caller can meet: every bad file must come back as an error value.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

#include "stage/sound/Mp3Decoder.h"
#include "support/TestFiles.h"

namespace {

const QString kTone = QStringLiteral(TORVEL_TEST_DATA "/sound/tone.mp3");

int peakOf(const PcmAudio& audio, qint64 firstFrame, qint64 frameCount) {
    int peak = 0;
    const auto begin = audio.samples.begin() + firstFrame * audio.channelCount;
    std::for_each(begin, begin + frameCount * audio.channelCount,
                  [&peak](qint16 s) { peak = std::max(peak, std::abs(int(s))); });
    return peak;
}

TEST(Mp3DecoderTest, DecodesTheTestToneAtItsRateChannelsLengthAndLevels) {
    auto result = Mp3Decoder::decode(kTone);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    const PcmAudio& audio = result.value();
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.channelCount, 2);
    EXPECT_EQ(audio.samples.size(), size_t(audio.frameCount() * 2));
    // One second of sound; an MP3 encoder adds at most a few frames of 1152 samples.
    EXPECT_GE(audio.frameCount(), 44100);
    EXPECT_LE(audio.frameCount(), 44100 + 3 * 1152);
    // 0.1 and 0.9 of full scale, allowing for the encoder's error and its delay.
    EXPECT_NEAR(peakOf(audio, 4000, 17000), 3277, 400);
    EXPECT_NEAR(peakOf(audio, 28000, 17000), 29491, 2000);
}

struct BadFile {
    const char* name;
    QByteArray content;  // written into the temporary directory unless null
    const char* reason;  // expected in the message
};

void PrintTo(const BadFile& bad, std::ostream* os) {
    *os << bad.name;
}

class Mp3DecoderBadFileTest : public ::testing::TestWithParam<BadFile> {
protected:
    QTemporaryDir dir;
};

TEST_P(Mp3DecoderBadFileTest, ReportsAnError) {
    const BadFile& bad = GetParam();
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(bad.name));
    if (!bad.content.isNull()) {
        ASSERT_TRUE(writeFile(path, bad.content));
    }
    auto result = Mp3Decoder::decode(path);
    ASSERT_FALSE(result.ok()) << bad.name;
    const QString message = result.error();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String(bad.reason))) << message.toStdString();
}

QByteArray repeated(const char* text, int times) {
    QByteArray out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Mp3DecoderBadFileTest,
    ::testing::Values(BadFile{"missing.mp3", QByteArray(), "no such file"},
                      BadFile{"empty.mp3", QByteArray(""), "empty file"},
                      BadFile{"text.mp3", repeated("this is not an MP3 file\n", 400), "no MPEG"},
                      BadFile{"zeros.mp3", QByteArray(16384, '\0'), "no MPEG"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name).substr(0, 4); });

TEST(Mp3DecoderTest, ReportsADirectoryAsNotAFile) {
    QTemporaryDir dir;
    auto result = Mp3Decoder::decode(dir.path());
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().contains(QLatin1String("not a file")));
}

// The first half of the tone, cut in the middle of a frame, as a download or a
// full disk would leave it: what is there decodes, the rest is simply missing.
TEST(Mp3DecoderTest, DecodesATruncatedFileUpToWhereItEnds) {
    const QByteArray bytes = fileBytes(kTone);
    ASSERT_FALSE(bytes.isEmpty()) << "cannot read " << kTone.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.mp3"));
    ASSERT_TRUE(writeFile(path, bytes.left(bytes.size() / 2 + 7)));

    auto result = Mp3Decoder::decode(path);
    ASSERT_TRUE(result.ok());
    const PcmAudio& audio = result.value();
    EXPECT_GT(audio.frameCount(), 15000);
    EXPECT_LT(audio.frameCount(), 30000);
    EXPECT_EQ(audio.samples.size() % 2, 0u);
}

}  // namespace
