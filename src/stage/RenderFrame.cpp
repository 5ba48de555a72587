#include "stage/RenderFrame.h"

#include "stage/DisplayObject.h"

QRectF RenderFrame::boundsOf(const DisplayObject& object) {
    if (auto it = bounds_.find(&object); it != bounds_.end()) return it->second;
    const QRectF r = object.localBounds();
    bounds_.emplace(&object, r);
    return r;
}

const QRect* RenderFrame::coverOf(const DisplayObject& object, const QTransform& toDevice,
                                  const QTransform& stageToDevice) const {
    auto it = covers_.find(&object);
    if (it == covers_.end() || it->second.toDevice != toDevice ||
        it->second.stageToDevice != stageToDevice)
        return nullptr;
    return &it->second.cover;
}

void RenderFrame::keepCover(const DisplayObject& object, const Cover& cover) {
    covers_[&object] = cover;
}
