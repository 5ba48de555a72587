#pragma once
// Where an object can paint, in its own units: its bounds, less what masks
// cut away. A screen's progress bar keeps its fill beside the track, masked:
// sized by its plain bounds, the screen's cache image was twice the screen.
#include <QRectF>

class DisplayObject;

QRectF drawnBounds(const DisplayObject& object);
