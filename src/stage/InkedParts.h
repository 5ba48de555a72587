#pragma once
// Where a rasterised picture has any ink, as a few rectangles: a frame around
// a screen's map is a transparent hole with a thin border, and blending the
// hole, which shows nothing, would be most of the work of a glide's frame.
// Each draw of a piece has a fixed cost too, so the pieces are as few as the
// picture allows: blocks of the same columns on consecutive rows are one.
#include <QImage>
#include <QRect>
#include <vector>

// Rectangles of `image`'s pixels (ARGB32_Premultiplied), disjoint, that hold
// every pixel with non-zero alpha: the whole image when most of it is inked,
// none when nothing is. Read in square blocks of `block` pixels.
std::vector<QRect> inkedParts(const QImage& image, int block = 32);
