#include "stage/RenderList.h"

#include "stage/DeviceBox.h"
#include "stage/DisplayContainer.h"
#include "stage/OpaqueCover.h"

namespace {
// Whether a walk may draw what lies inside `object` rather than its image:
// only a cache that may be drawn live (Renderer: changed in part since its
// image was drawn whole at this scale). Below any other cache, nothing is
// looked at, as a screen's image stands for the screen.
bool mayShowInside(const DisplayObject& object) {
    if (!object.cacheAsBitmap()) return true;
    const auto& cache = object.bitmapCache();
    return !cache.dirty && !cache.changed.empty() && !cache.image.isNull();
}
}  // namespace

RenderList::RenderList(const DisplayObject& top, const QTransform& toDevice, double opacity,
                       RenderFrame& frame, bool animating) {
    entries_.push_back({&top, toDevice, opacity, deviceBox(top, toDevice, frame), 0, {}, false});
    if (const auto* c = dynamic_cast<const DisplayContainer*>(&top)) {
        const bool below = animating || top.describe().animatesItsChildren;
        for (const DisplayObject* child : c->children())
            add(*child, toDevice, opacity, below, frame);
    }
    entries_.front().end = size();
}

void RenderList::add(const DisplayObject& object, const QTransform& parentToDevice, double opacity,
                     bool animating, RenderFrame& frame) {
    if (!object.visible() || object.isMask()) return;
    const double a = opacity * object.alpha();
    if (a <= 0.0) return;
    const QTransform toDevice = object.transform() * parentToDevice;
    const size_t at = entries_.size();
    entries_.push_back(
        {&object, toDevice, a, deviceBox(object, toDevice, frame), 0, {}, animating});
    if (const auto* c = dynamic_cast<const DisplayContainer*>(&object);
        c && mayShowInside(object)) {
        const bool below = animating || object.describe().animatesItsChildren;
        for (const DisplayObject* child : c->children()) add(*child, toDevice, a, below, frame);
    }
    entries_[at].end = size();
}

void RenderList::updateCachedBoxes(RenderFrame& frame) {
    for (RenderEntry& e : entries_)
        if (e.object->cacheAsBitmap()) e.box = deviceBox(*e.object, e.toDevice, frame);
}

void RenderList::findCovers(const QTransform& stageToDevice, RenderFrame& frame,
                            bool topFromContent) {
    // From the last entry up: each child's cover is known before its parent's.
    for (int i = size() - 1; i >= 0; --i) {
        RenderEntry& e = entries_[size_t(i)];
        QRect best;
        for (int c = i + 1; c < e.end; c = entries_[size_t(c)].end)
            if (area(entries_[size_t(c)].cover) > area(best)) best = entries_[size_t(c)].cover;
        e.cover = opaqueCover(*e.object, e.toDevice, stageToDevice, frame, best,
                              i == 0 && topFromContent);
    }
}
