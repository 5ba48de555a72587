// The volume factor must scale quiet samples exactly and bend loud ones below full
// scale; any wrap-around would turn a loud ringtone into crackle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "stage/sound/GainLimiter.h"
#include "stage/sound/Mp3Decoder.h"

namespace {

struct SampleCase {
    double factor;
    qint16 in;
    int low;  // expected output range, inclusive
    int high;
};

void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << "factor " << c.factor << ", sample " << c.in << " -> [" << c.low << ", " << c.high
        << "]";
}

// Inside the knee a factor of 2 is an exact doubling; from 3/4 of full scale on the
// output is squeezed into what is left, keeping its sign and its order.
const SampleCase kSampleCases[] = {
    {2.0, 0, 0, 0},
    {2.0, 1, 2, 2},
    {2.0, -1, -2, -2},
    {2.0, 1000, 2000, 2000},
    {2.0, -3277, -6554, -6554},
    {2.0, 12287, 24574, 24574},
    {2.0, -12287, -24574, -24574},
    {2.0, 16384, 30000, 31500},
    {2.0, -16384, -31500, -30000},
    {2.0, 24000, 32000, 32767},
    {2.0, 32767, 32300, 32767},
    {2.0, -32768, -32767, -32300},
    {1.0, 32767, 32767, 32767},
    {1.0, -32768, -32768, -32768},
    {1.0, 12345, 12345, 12345},
    {0.5, 1000, 500, 500},
    {0.5, -1001, -501, -500},
    {0.5, 32767, 16383, 16384},
    {4.0, 6000, 24000, 24000},
    {4.0, 32767, 32700, 32767},
    {0.0, 32767, 0, 0},
    {-1.0, 1000, 0, 0},
    {std::numeric_limits<double>::quiet_NaN(), 1000, 0, 0},
    {std::numeric_limits<double>::infinity(), 1000, 0, 0},
};

class GainLimiterSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(GainLimiterSampleTest, MapsSampleIntoExpectedRange) {
    const SampleCase c = GetParam();
    const int out = GainLimiter(c.factor).apply(c.in);
    EXPECT_GE(out, c.low) << "factor " << c.factor << " sample " << c.in;
    EXPECT_LE(out, c.high) << "factor " << c.factor << " sample " << c.in;
}

INSTANTIATE_TEST_SUITE_P(Table, GainLimiterSampleTest, ::testing::ValuesIn(kSampleCases));

// Every 16-bit input, for factors from barely above 1 to far above: the curve
// rises, is symmetric, stays inside full scale and has no jumps larger than the
// factor itself can cause, which is what rules out wrap-around and clicks.
class GainLimiterSweepTest : public ::testing::TestWithParam<double> {};

TEST_P(GainLimiterSweepTest, IsMonotonicSymmetricBoundedAndContinuous) {
    const double factor = GetParam();
    const GainLimiter limiter(factor);
    const int maxStep = int(std::ceil(factor)) + 1;
    int previous = limiter.apply(-32768);
    for (int x = -32767; x <= 32767; ++x) {
        const int out = limiter.apply(qint16(x));
        ASSERT_GE(out, previous) << "not rising at " << x;
        ASSERT_LE(out - previous, maxStep) << "jump at " << x;
        ASSERT_LE(std::abs(out), 32767) << "beyond full scale at " << x;
        ASSERT_EQ(limiter.apply(qint16(-x)), -out) << "asymmetric at " << x;
        // Exact scaling wherever the scaled value stays below the knee.
        if (std::abs(x * factor) <= limiter.knee()) {
            ASSERT_EQ(out, std::lround(x * factor)) << "not scaled exactly at " << x;
        }
        previous = out;
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, GainLimiterSweepTest,
                         ::testing::Values(1.0001, 1.2, 1.5, 2.0, 3.0, 10.0));

TEST(GainLimiterTest, SpanApplyMatchesSampleApplyInPlace) {
    const GainLimiter limiter(2.0);
    std::vector<qint16> samples = {0, 100, -100, 12000, 20000, -20000, 32767, -32768};
    std::vector<qint16> expected;
    for (qint16 s : samples) expected.push_back(limiter.apply(s));
    limiter.apply(samples, samples);
    EXPECT_EQ(samples, expected);
}

// The test tone is a sine at 0.1 of full scale for half a second, then at 0.9. At a
// factor of 2 the quiet half must come out exactly doubled; the loud half must be
// bent below full scale, keep every sample's sign, and stay as smooth as the input
// (a wrap-around would be a jump of nearly the whole range between two samples).
TEST(GainLimiterToneTest, DoublesTheQuietHalfAndLimitsTheLoudHalfWithoutWrapping) {
    auto decoded = Mp3Decoder::decode(QStringLiteral(TORVEL_TEST_DATA "/sound/tone.mp3"));
    ASSERT_TRUE(decoded.ok());
    const PcmAudio& audio = decoded.value();
    const GainLimiter limiter(2.0);
    std::vector<qint16> out(audio.samples.size());
    limiter.apply(audio.samples, out);

    const int channels = audio.channelCount;
    const size_t half = size_t(audio.sampleRate / 2 * channels);
    for (size_t i = 0; i < half; ++i)
        ASSERT_EQ(out[i], 2 * audio.samples[i]) << "quiet sample " << i;

    int loudPeak = 0;
    int maxInputStep = 0;
    int maxOutputStep = 0;
    for (size_t i = half; i < out.size(); ++i) {
        const int in = audio.samples[i];
        ASSERT_LE(std::abs(int(out[i])), 32767) << "sample " << i;
        ASSERT_GE(std::abs(int(out[i])), std::abs(in)) << "sample " << i;
        if (in != 0) {
            ASSERT_EQ(out[i] > 0, in > 0) << "sign flipped at sample " << i;
        }
        loudPeak = std::max(loudPeak, std::abs(int(out[i])));
        if (i >= half + size_t(channels)) {
            maxInputStep = std::max(maxInputStep, std::abs(in - audio.samples[i - channels]));
            maxOutputStep = std::max(maxOutputStep, std::abs(out[i] - out[i - channels]));
        }
    }
    // The loud half really reached the limiter, and was held below full scale.
    EXPECT_GT(loudPeak, int(limiter.knee()));
    EXPECT_LT(loudPeak, 32767);
    EXPECT_LE(maxOutputStep, 2 * maxInputStep);
}

}  // namespace
