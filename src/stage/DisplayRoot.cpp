#include "stage/DisplayRoot.h"

#include <algorithm>

DisplayRoot::DisplayRoot(Scheduler& scheduler, int width, int height)
    : scheduler_(scheduler), width_(width), height_(height) {
    setOnStage(true);
    root_ = this;
}

DisplayRoot::~DisplayRoot() {
    for (DisplayObject* o : changedObjects_) o->changeNotedIn_ = nullptr;
}

void DisplayRoot::setQuality(Quality q) {
    if (q == quality_) return;
    quality_ = q;
    requestRepaint();
}

void DisplayRoot::requestRepaint() {
    wholeChanged_ = true;
    askForPaint();
}

void DisplayRoot::askForPaint() {
    if (needsRepaint_) return;
    needsRepaint_ = true;
    if (onRepaintNeeded) onRepaintNeeded();
}

void DisplayRoot::repainted() {
    needsRepaint_ = false;
    Event painted(Event::PAINTED);
    dispatchEvent(painted);
}

quint64 DisplayRoot::noteChange(DisplayObject* object) {
    changedObjects_.push_back(object);
    askForPaint();
    return countChange();
}

void DisplayRoot::forget(const DisplayObject* object) {
    // Where it drew until now is marked already; a dead object draws nothing after.
    std::erase(changedObjects_, object);
}

QRegion DisplayRoot::takeChanges(const QTransform& stageToDevice, const QRect& device) {
    // Marking may note nothing new: objects are off the list before they mark.
    std::vector<DisplayObject*> objects;
    objects.swap(changedObjects_);
    for (DisplayObject* o : objects) {
        o->changeNotedIn_ = nullptr;
        o->markArea(o->notedAt_);
    }
    QRegion region;
    if (wholeChanged_) {
        region = device;
    } else {
        for (const QRectF& area : changed_)
            region += stageToDevice.mapRect(area).toAlignedRect().adjusted(-1, -1, 1, 1);
        region &= device;
        // Many scattered pieces clip slower than the box around them.
        if (region.rectCount() > 16) region = region.boundingRect();
    }
    changed_.clear();
    wholeChanged_ = false;
    return region;
}
