#include "stage/FadeOverColour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
// Eight pixels a time, a channel in each sixteen-bit lane: the compiler's
// vectors, SSE2, AVX2 or NEON.
using Bytes32 = std::uint8_t __attribute__((vector_size(32)));
using Words32 = std::uint16_t __attribute__((vector_size(64)));

bool usableFormat(QImage::Format f) {
    return f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGB32;
}

// Each channel of a row: (picture * a + colour * (256 - a) + 128) / 256,
// `under` holding colour * (256 - a) + 128 for the four channels of a pixel
// in memory order. Weights out of 256 need one shift where out of 255 they
// need three operations more; the two differ by one step at most.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void fadeRow(std::uint8_t* out, const std::uint8_t* in, int pixels, std::uint16_t a,
             const std::uint16_t (&under)[4]) {
    Words32 underWords;
    for (int i = 0; i < 32; ++i) underWords[i] = under[i % 4];
    int x = 0;
    for (; x + 8 <= pixels; x += 8) {
        Bytes32 bytes;
        std::memcpy(&bytes, in + 4 * x, sizeof bytes);
        const Words32 mixed = (__builtin_convertvector(bytes, Words32) * a + underWords) >> 8;
        const Bytes32 result = __builtin_convertvector(mixed, Bytes32);
        std::memcpy(out + 4 * x, &result, sizeof result);
    }
    for (int i = 4 * x; i < 4 * pixels; ++i)
        out[i] = std::uint8_t((unsigned(in[i]) * a + under[i % 4]) >> 8);
}
}  // namespace

bool fadeOverColour(QImage& device, const QRect& area, const QImage& picture, QPoint from,
                    double opacity, QRgb colour) {
    if (area.isEmpty()) return true;
    if (!usableFormat(device.format()) || !usableFormat(picture.format()) ||
        qAlpha(colour) != 255 || !device.rect().contains(area) ||
        !picture.rect().contains(QRect(from, area.size())) || !std::isfinite(opacity))
        return false;
    // bits() below would copy a shared image and write into the copy.
    if (!device.isDetached()) return false;
    const auto a = std::uint16_t(std::lround(std::clamp(opacity, 0.0, 1.0) * 256));
    const std::uint16_t rest = 256 - a;
    // 0xAARRGGBB lies in memory as B, G, R, A on a little-endian machine.
    const std::uint8_t channels[4] = {std::uint8_t(qBlue(colour)), std::uint8_t(qGreen(colour)),
                                      std::uint8_t(qRed(colour)), 255};
    std::uint16_t under[4];
    for (int c = 0; c < 4; ++c)
        under[c] =
            std::uint16_t(channels[Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? c : 3 - c] * rest + 128);
    uchar* bits = device.bits();
    const qsizetype stride = device.bytesPerLine();
    for (int y = 0; y < area.height(); ++y)
        fadeRow(bits + (area.top() + y) * stride + area.left() * 4,
                picture.constScanLine(from.y() + y) + from.x() * 4, area.width(), a, under);
    return true;
}
