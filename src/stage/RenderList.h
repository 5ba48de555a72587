#pragma once
// One walk's tree, flattened once: every object it may draw, in drawing order
// (pre-order), with its device transform, opacity, the device pixels it may
// touch, and where it is sure to be opaque. Whether an object is drawn at
// all (visible, no mask of another, not fully transparent) is decided here
// and nowhere else; the caches' refresh, the fade base and every stripe's
// drawing replay the same entries. The first entry is the walk's top.
#include <QRect>
#include <QTransform>
#include <vector>

class DisplayObject;
class RenderFrame;

struct RenderEntry {
    const DisplayObject* object;
    QTransform toDevice;
    double opacity;  // the object's, times its ancestors' within the walk
    QRect box;       // DeviceBox
    int end;         // the index past its subtree; its children start at the next
    QRect cover;     // the device pixels it paints opaque, once found (findCovers)
    // Below an ancestor that animates its children within the walk: drawn at a
    // new size every frame, so scaled from its last picture, not drawn anew.
    bool animating;
};

class RenderList {
public:
    // `top` through `toDevice` at `opacity`, drawn whatever its own
    // visibility; below it, what can show, `animating` if so told or if the
    // top says it animates its children.
    RenderList(const DisplayObject& top, const QTransform& toDevice, double opacity,
               RenderFrame& frame, bool animating = false);

    const std::vector<RenderEntry>& entries() const { return entries_; }
    const RenderEntry& operator[](int i) const { return entries_[size_t(i)]; }
    int size() const { return int(entries_.size()); }

    // A cache brought up to date may say where it draws more closely.
    void updateCachedBoxes(RenderFrame& frame);
    // Each entry's opaque cover (OpaqueCover), the top's from its content
    // when `topFromContent` (a cache's redraw, which paints its own image).
    // `stageToDevice` places masks.
    void findCovers(const QTransform& stageToDevice, RenderFrame& frame, bool topFromContent);

private:
    void add(const DisplayObject& object, const QTransform& toDevice, double opacity,
             bool animating, RenderFrame& frame);

    std::vector<RenderEntry> entries_;
};
