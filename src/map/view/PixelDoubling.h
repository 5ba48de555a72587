#pragma once
// Each pixel of a picture twice, on each row twice: the second half of a
// frame drawn at half the device's resolution. Straight into an image's
// pixels, four at a time in the compiler's vectors (SSE2 or NEON).
#include <QImage>
#include <QPoint>
#include <QRect>

// Into `area` of `target` (32 bits a pixel, `area` inside it), the pixels of
// `half` (the same format), whose top left lies at `origin` of `target`;
// odd edges take the half pixel they fall in.
void doublePixels(QImage& target, const QRect& area, QPoint origin, const QImage& half);
