#pragma once
// What part of a cache image is fully opaque, read off its pixels: a screen's
// image is opaque everywhere, a dialog's everywhere but its rounded corners.
// Whatever such an image covers need not be drawn beneath it (the window's
// background, the screen under a picker), and a fade blends that part as an
// image with no alpha, which the raster engine blends on a quicker path.
#include <QImage>
#include <QRect>

// A rectangle of pixels of `image` (ARGB32_Premultiplied or RGB32) with full
// alpha: all of it when every pixel is, otherwise the longest opaque run of
// the middle row grown row by row up and down; empty when that row has none.
QRect opaqueCore(const QImage& image);

// Whether every pixel of `image` within `area` has full alpha.
bool allOpaque(const QImage& image, const QRect& area);
