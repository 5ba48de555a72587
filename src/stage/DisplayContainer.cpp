#include "stage/DisplayContainer.h"

#include <algorithm>

#include "core/DebugLog.h"
#include "stage/DisplayRoot.h"

namespace {
// The subtree in pre-order, collected up front: listeners may change the tree.
void collect(DisplayObject* root, std::vector<DisplayObject*>& out) {
    out.push_back(root);
    if (auto* c = dynamic_cast<DisplayContainer*>(root))
        for (DisplayObject* child : c->children()) collect(child, out);
}
}  // namespace

DisplayContainer::DisplayContainer() = default;

DisplayContainer::~DisplayContainer() {
    for (DisplayObject* child : children_) {
        child->parent_ = nullptr;
        // The whole surviving subtree is off the stage now, or a later attach
        // would skip its added-to-stage notifications.
        std::vector<DisplayObject*> subtree;
        collect(child, subtree);
        for (DisplayObject* o : subtree) o->setOnStage(false);
    }
    children_.clear();
}

bool DisplayContainer::addChild(DisplayObject* child) {
    const int top = numChildren() - (child && child->parent_ == this ? 1 : 0);
    return addChildAt(child, top);
}

bool DisplayContainer::addChildAt(DisplayObject* child, int index) {
    if (!child) {
        qCWarning(lcTorvel) << "stage: refused to add a null child";
        return false;
    }
    auto* asContainer = dynamic_cast<DisplayContainer*>(child);
    if (child == this || (asContainer && asContainer->contains(this))) {
        qCWarning(lcTorvel).noquote()
            << "stage: refused to add" << child->name() << "to itself or to one of its descendants";
        return false;
    }
    if (child->parent_ == this) return setChildIndex(child, index);
    const int limit = numChildren();
    if (index < 0 || index > limit) {
        qCWarning(lcTorvel) << "stage: child index" << index << "out of range 0 ..." << limit;
        return false;
    }
    if (child->parent_) child->parent_->removeChild(child);
    // A listener of the removal may have changed this container.
    index = std::min(index, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    // The child itself is unchanged: a screen coming back keeps its cached image.
    child->invalidatePlacement();

    Event added(Event::ADDED, true);
    child->dispatchEvent(added);
    // Under the stage even when this container is not marked yet: an ancestor's
    // added-to-stage listener may be filling it before its own turn comes.
    const DisplayObject* top = this;
    while (top->parent()) top = top->parent();
    if (top->isOnStage()) notifyStage(child, true);
    return true;
}

void DisplayContainer::notifyStage(DisplayObject* root, bool onStage) {
    std::vector<DisplayObject*> subtree;
    collect(root, subtree);
    for (DisplayObject* o : subtree) {
        // An earlier listener may already have moved this object elsewhere.
        if (onStage) {
            const DisplayObject* top = o;
            while (top->parent()) top = top->parent();
            if (o->isOnStage() || !top->isOnStage()) continue;
            o->setOnStage(true);
            Event e(Event::ADDED_TO_STAGE);
            o->dispatchEvent(e);
        } else {
            if (!o->isOnStage()) continue;
            // Announced while still attached, so listeners can still reach the stage.
            Event e(Event::REMOVED_FROM_STAGE);
            o->dispatchEvent(e);
            o->setOnStage(false);
        }
    }
}

bool DisplayContainer::removeChild(DisplayObject* child) {
    if (!child || child->parent_ != this) {
        qCWarning(lcTorvel).noquote()
            << "stage: refused to remove" << (child ? child->name() : QStringLiteral("null"))
            << "from a container that does not hold it";
        return false;
    }
    Event removed(Event::REMOVED, true);
    child->dispatchEvent(removed);
    if (child->isOnStage()) notifyStage(child, false);
    // A listener may have detached or moved it already.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return true;
    // Where it drew is marked while it is still here to be measured.
    child->willChange();
    children_.erase(it);
    child->parent_ = nullptr;
    if (maskedBy_) maskedBy_->invalidateContent();
    return true;
}

DisplayObject* DisplayContainer::removeChildAt(int index) {
    DisplayObject* child = childAt(index);
    if (!child) {
        qCWarning(lcTorvel) << "stage: no child at index" << index;
        return nullptr;
    }
    removeChild(child);
    return child;
}

void DisplayContainer::removeChildren() {
    while (!children_.empty()) removeChild(children_.back());
}

bool DisplayContainer::setChildIndex(DisplayObject* child, int index) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        qCWarning(lcTorvel) << "stage: setChildIndex of an object that is not a child";
        return false;
    }
    if (index < 0 || index >= numChildren()) {
        qCWarning(lcTorvel) << "stage: child index" << index << "out of range";
        return false;
    }
    children_.erase(it);
    children_.insert(children_.begin() + index, child);
    // What changes is what lies over what, within the child's own area.
    child->invalidatePlacement();
    return true;
}

DisplayObject* DisplayContainer::childAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int DisplayContainer::childIndex(const DisplayObject* child) const {
    auto it = std::find(children_.begin(), children_.end(), child);
    return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

DisplayObject* DisplayContainer::childByName(const QString& name) const {
    for (DisplayObject* c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

bool DisplayContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* p = object; p; p = p->parent())
        if (p == this) return true;
    return false;
}

QRectF DisplayContainer::localBounds() const {
    QRectF r = contentBounds();
    for (const DisplayObject* c : children_) {
        if (c->isMask()) continue;
        const QRectF cb = c->transform().mapRect(c->localBounds());
        if (cb.isEmpty() && cb.isNull()) continue;
        r = r.isNull() ? cb : r.united(cb);
    }
    return r;
}

void DisplayContainer::detachOnDestruction(DisplayObject* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    if (child->changeNotedIn_) return;  // where it drew was marked when it last changed
    // A dying object's area can no longer be measured: around it, all is redrawn.
    for (DisplayObject* p = this; p; p = p->parent_) p->cache_.dirty = true;
    if (maskedBy_) maskedBy_->invalidateContent();
    if (DisplayRoot* s = stage()) s->requestRepaint();
}
