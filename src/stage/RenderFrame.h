#pragma once
// What one walk of the tree learns that stays true until it ends, as nothing
// moves while it draws: each object's bounds, and which cached objects it
// draws from their content. A walk of a cache's redraw within a render has
// its own.
#include <QRectF>
#include <QTransform>
#include <unordered_map>
#include <unordered_set>

class DisplayObject;

class RenderFrame {
public:
    // Local bounds, as DisplayObject::localBounds() answers them now.
    QRectF boundsOf(const DisplayObject& object);

    // Whether this walk draws the cached `object` from its content.
    bool drawsLive(const DisplayObject& object) const { return live_.count(&object) != 0; }
    void goLive(const DisplayObject& object) { live_.insert(&object); }

private:
    std::unordered_map<const DisplayObject*, QRectF> bounds_;
    std::unordered_set<const DisplayObject*> live_;
};
