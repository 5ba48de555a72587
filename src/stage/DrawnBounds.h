#pragma once
// Where an object can paint, in its own units: its bounds, less what masks
// cut away, so that a cache image holds only what can show. A screen's
// progress bar keeps its fill beside the track, masked, as wide as the screen.
#include <QRectF>

class DisplayObject;

QRectF drawnBounds(const DisplayObject& object);
