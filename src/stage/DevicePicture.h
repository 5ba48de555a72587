#pragma once
// A picture already rasterised for one device transform: its image, where its
// top left lands on whole device pixels, and the part of it known to be opaque.
#include <QImage>
#include <QPoint>
#include <QRect>

struct DevicePicture {
    QImage image;
    QPoint at;
    QRect opaque;  // in the image's pixels
};
