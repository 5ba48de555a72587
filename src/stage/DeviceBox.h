#pragma once
// Where a display object lands on the device, as the renderer and its helpers
// reckon it while walking the tree.
#include <QRect>
#include <QTransform>

class DisplayObject;
class RenderFrame;

// The scale, turn and shear of `t`, without its move: a cache image's scale.
QTransform linearPart(const QTransform& t);
// The device pixels an object may draw on, a pixel of margin round them;
// cheaply, from its image, for a cache that is up to date.
QRect deviceBox(const DisplayObject& object, const QTransform& toDevice, RenderFrame& frame);
