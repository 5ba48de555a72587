#pragma once
// A tile of one colour, PNG-encoded as a tile server sends it or a tile set
// stores it, for the tile source tests; and a small PNG of huge dimensions, as
// a hostile server sends it (a few KB that decode to hundreds of MB).
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

inline QByteArray pngTile(QColor colour) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Two colours, one bit a pixel: `side` x `side` pixels in a few kilobytes,
// and a few hundred kilobytes of memory while it is made.
inline QByteArray hugePng(int side) {
    QImage image(side, side, QImage::Format_Mono);
    image.fill(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
