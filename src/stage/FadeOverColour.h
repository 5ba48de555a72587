#pragma once
// An opaque picture faded over a plain colour, in one pass into the device's
// pixels: a screen fading out over the window's background. A fill of the
// background and a blend of the picture over it would go over the device's
// pixels three times; a phone's screen of them does not stay in the
// processor's cache, so each time is a trip to memory. One pass makes one.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

// Writes `area` of `device` (ARGB32_Premultiplied or RGB32) with the pixels of
// `picture` from `from` on (the pixel that lands on area's top left), whose
// alpha must be 255 there, at `opacity` over the opaque `colour`: what filling
// the area with the colour and drawing the picture over it at that opacity
// gives, to within two steps of a channel. False, writing nothing, where that
// cannot be done: other formats, a colour not opaque, an area or a part of
// the picture outside its image, a device image shared with another holder.
bool fadeOverColour(QImage& device, const QRect& area, const QImage& picture, QPoint from,
                    double opacity, QRgb colour);
