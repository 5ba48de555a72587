/*
 * Decides whether a held image still fits a device transform, comparing scale, turn and shear but
 * not the move, and rounds where it lands.
 */
#include "stage/BitmapCache.h"

#include <cmath>

bool BitmapCache::atScaleOf(const QTransform& toDevice) const {
    // Absorbs rounding left by multiplied transforms: 1 and 1.0000000001 match.
    auto near = [](double x, double y) { return std::abs(x - y) < 1e-9; };
    return !image.isNull() && near(toDevice.m11(), deviceScale.m11()) &&
           near(toDevice.m12(), deviceScale.m12()) && near(toDevice.m21(), deviceScale.m21()) &&
           near(toDevice.m22(), deviceScale.m22());
}

bool BitmapCache::current(const QTransform& toDevice) const {
    return !dirty && changed.empty() && atScaleOf(toDevice);
}

QPoint BitmapCache::placeOn(const QTransform& toDevice) const {
    return QPoint(qRound(bounds.left() + toDevice.dx()), qRound(bounds.top() + toDevice.dy()));
}
