// Sound as the application uses it, against the recording output: what reaches the
// output for each play, stopping (twice, or after the end), playing again, and the
// failures that come back to the caller without anything being played.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <limits>

#include "stage/sound/SilentSoundOutput.h"
#include "stage/sound/Sound.h"
#include "support/TestFiles.h"

namespace {

const QString kTone = QStringLiteral(TORVEL_TEST_DATA "/sound/tone.mp3");

class SoundTest : public ::testing::Test {
protected:
    // The path of a new file in the test's directory holding `content`.
    QString fileWith(const char* name, const QByteArray& content) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(path, content));
        return path;
    }

    QTemporaryDir dir;
    SilentSoundOutput output;
    Sound sound{output};
};

TEST_F(SoundTest, PlayHandsTheDecodedSoundWithLoopsAndVolumeToTheOutput) {
    ASSERT_TRUE(sound.load(kTone).ok());
    ASSERT_TRUE(sound.isLoaded());
    SoundChannel channel = sound.play(100, 2.0);

    ASSERT_TRUE(channel.isValid());
    EXPECT_TRUE(channel.isPlaying());
    ASSERT_EQ(output.plays().size(), 1u);
    const SilentSoundOutput::Play& play = output.plays().front();
    EXPECT_EQ(play.channel, channel.id());
    EXPECT_EQ(play.path, kTone);
    EXPECT_EQ(play.loops, 100);
    EXPECT_DOUBLE_EQ(play.volume, 2.0);
    EXPECT_EQ(play.frames, sound.audio()->frameCount());
    EXPECT_GT(play.frames, 0);
}

TEST_F(SoundTest, StopIsHarmlessTwiceAndAfterTheEndAndTheSoundPlaysAgain) {
    ASSERT_TRUE(sound.load(kTone).ok());
    SoundChannel first = sound.play(1, 1.0);
    first.stop();
    EXPECT_FALSE(first.isPlaying());
    EXPECT_TRUE(output.find(first.id())->stopped);
    first.stop();
    EXPECT_EQ(output.plays().size(), 1u);

    SoundChannel second = sound.play(1, 1.0);
    EXPECT_NE(second.id(), first.id());
    EXPECT_TRUE(second.isPlaying());
    EXPECT_EQ(output.playingCount(), 1);

    // A channel that played out on its own is not "stopped" by a later stop().
    output.finish(second.id());
    EXPECT_FALSE(second.isPlaying());
    second.stop();
    EXPECT_FALSE(output.find(second.id())->stopped);
    EXPECT_TRUE(output.find(second.id())->finished);
}

TEST_F(SoundTest, ChannelsOfOneSoundAreIndependent) {
    ASSERT_TRUE(sound.load(kTone).ok());
    SoundChannel a = sound.play(1, 1.0);
    SoundChannel b = sound.play(3, 0.5);
    a.stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    EXPECT_EQ(output.find(b.id())->loops, 3);
}

struct Request {
    int loops;
    double volume;
    int expectedLoops;
    double expectedVolume;
};

void PrintTo(const Request& r, std::ostream* os) {
    *os << "play(" << r.loops << ", " << r.volume << ")";
}

class SoundRequestTest : public SoundTest, public ::testing::WithParamInterface<Request> {};

// Out-of-range requests are made sensible before they reach the output, so a real
// output never sees a loop count of 0 or a volume that is not a number.
TEST_P(SoundRequestTest, NormalisesLoopsAndVolume) {
    const Request r = GetParam();
    ASSERT_TRUE(sound.load(kTone).ok());
    ASSERT_TRUE(sound.play(r.loops, r.volume).isValid());
    EXPECT_EQ(output.plays().back().loops, r.expectedLoops);
    EXPECT_DOUBLE_EQ(output.plays().back().volume, r.expectedVolume);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoundRequestTest,
    ::testing::Values(Request{1, 1.0, 1, 1.0}, Request{100, 2.0, 100, 2.0}, Request{0, 1.0, 1, 1.0},
                      Request{-3, 1.0, 1, 1.0}, Request{1, -2.0, 1, 0.0},
                      Request{1, std::numeric_limits<double>::quiet_NaN(), 1, 0.0}));

TEST_F(SoundTest, MissingAndBrokenFilesAreReportedAndPlayNothing) {
    const QString files[] = {
        dir.filePath(QStringLiteral("missing.mp3")),
        fileWith("empty.mp3", QByteArray("")),
        fileWith("broken.mp3", QByteArray(8192, 'x')),
    };
    for (const QString& path : files) {
        const Result<void> loaded = sound.load(path);
        ASSERT_FALSE(loaded.ok()) << path.toStdString();
        EXPECT_FALSE(loaded.error().isEmpty());
        EXPECT_FALSE(sound.isLoaded());
        SoundChannel channel = sound.play(100, 2.0);
        EXPECT_FALSE(channel.isValid());
        EXPECT_FALSE(channel.isPlaying());
        channel.stop();
    }
    EXPECT_TRUE(output.plays().empty());
}

// After a failed load the previous sound is gone: playing must not bring back the
// ringtone that was loaded before.
TEST_F(SoundTest, AFailedLoadDropsTheSoundLoadedBefore) {
    ASSERT_TRUE(sound.load(kTone).ok());
    ASSERT_FALSE(sound.load(dir.filePath(QStringLiteral("missing.mp3"))).ok());
    EXPECT_FALSE(sound.play(1, 1.0).isValid());
    EXPECT_TRUE(output.plays().empty());
}

TEST(SoundChannelTest, ADefaultChannelIsInvalidAndStopsHarmlessly) {
    SoundChannel channel;
    EXPECT_FALSE(channel.isValid());
    EXPECT_FALSE(channel.isPlaying());
    channel.stop();
}

}  // namespace
