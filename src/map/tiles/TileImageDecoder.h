#pragma once
// Turns the bytes of a tile, as a server or a tile set stores them, into an
// image ready to draw, on a worker thread. Trusts nothing in the bytes: no
// tile source serves tiles larger than kMaxSide a side, so the size is read
// from the image's header and anything larger is refused before a pixel is
// decoded (a 55 KB PNG can announce 4096 x 4096 pixels, 64 MB once drawn).
// Qt's own image allocation limit, set by limitAllocations(), catches
// formats whose header says nothing. Thread-safe; holds no state.
#include <QByteArray>
#include <QImage>

#include "core/Result.h"

namespace TileImageDecoder {

constexpr int kMaxSide = 1024;
// The largest single image Qt may allocate while decoding, in MiB: a tile of
// kMaxSide a side in 32-bit colour with room for a conversion.
constexpr int kAllocationLimitMiB = 16;

Result<QImage> decode(const QByteArray& bytes);

// Sets Qt's image allocation limit (a setting of the whole process, which no
// other part of Torvel decodes images through), the first time it is called,
// before any tile source has a worker.
void limitAllocations();

}  // namespace TileImageDecoder
