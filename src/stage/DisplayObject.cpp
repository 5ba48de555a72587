#include "stage/DisplayObject.h"

#include <algorithm>
#include <cmath>

#include "core/DebugLog.h"
#include "stage/DisplayObjectWatch.h"
#include "stage/DisplayRoot.h"

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
    if (mask_) mask_->maskedBy_ = nullptr;
    if (maskedBy_) {
        maskedBy_->mask_ = nullptr;
        maskedBy_->invalidateContent();
    }
    if (parent_) parent_->detachOnDestruction(this);
    if (changeNotedIn_) changeNotedIn_->forget(this);
    DisplayObjectWatch::dying(this);
}

// NaN is unequal even to itself, so the setters' test for an unchanged value would not stop it.
bool DisplayObject::acceptFinite(const char* property, double v) const {
    if (std::isfinite(v)) return true;
    qCWarning(lcTorvel).noquote() << "stage: refused" << property << "=" << v << "for"
                                  << (name_.isEmpty() ? QStringLiteral("(unnamed)") : name_);
    return false;
}

void DisplayObject::setX(double v) {
    if (!acceptFinite("x", v) || v == x_) return;
    // Must precede the assignment: afterwards markArea could measure only the new place.
    willChange();
    x_ = v;
    invalidatePlacement();
}

void DisplayObject::setY(double v) {
    if (!acceptFinite("y", v) || v == y_) return;
    willChange();
    y_ = v;
    invalidatePlacement();
}

// Each coordinate is judged alone: with a NaN x and a valid y, only y changes.
void DisplayObject::setPosition(double x, double y) {
    setX(x);
    setY(y);
}

void DisplayObject::setScaleX(double v) {
    if (!acceptFinite("scaleX", v) || v == scaleX_) return;
    willChange();
    scaleX_ = v;
    invalidatePlacement();
}

void DisplayObject::setScaleY(double v) {
    if (!acceptFinite("scaleY", v) || v == scaleY_) return;
    willChange();
    scaleY_ = v;
    invalidatePlacement();
}

void DisplayObject::setRotation(double degrees) {
    if (!acceptFinite("rotation", degrees) || degrees == rotation_) return;
    willChange();
    rotation_ = degrees;
    invalidatePlacement();
}

void DisplayObject::setAlpha(double v) {
    if (!acceptFinite("alpha", v)) return;
    // Clamped before the comparison, so 1.5 on an opaque object changes nothing and causes no
    // redraw.
    v = std::clamp(v, 0.0, 1.0);
    if (v == alpha_) return;
    willChange();
    alpha_ = v;
    invalidatePlacement();
}

void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    // When hiding, this must run while visible_ is still true, as markArea marks nothing for a
    // hidden object.
    willChange();
    visible_ = v;
    invalidatePlacement();
}

// The size of the bounding box in the parent's coordinates: a 50 by 20 object turned by 90 degrees
// is 20 wide.
double DisplayObject::width() const {
    return transform().mapRect(localBounds()).width();
}
double DisplayObject::height() const {
    return transform().mapRect(localBounds()).height();
}

void DisplayObject::setWidth(double w) {
    if (!acceptFinite("width", w)) return;
    const double natural = localBounds().width();
    // A natural width of 50 and a target of 100 give scaleX 2. Without any width no scale could
    // reach the target, so the call does nothing.
    if (natural > 0) setScaleX(w / natural);
}

void DisplayObject::setHeight(double h) {
    if (!acceptFinite("height", h)) return;
    const double natural = localBounds().height();
    if (natural > 0) setScaleY(h / natural);
}

// A mask serves one object at a time, and mask_ and maskedBy_ must always point at each other,
// since the destructor clears the far end through them.
void DisplayObject::setMask(DisplayObject* mask) {
    if (mask == mask_) return;
    if (mask == this) {
        qCWarning(lcTorvel) << "stage: an object cannot mask itself";
        return;
    }
    willChange();
    if (mask_) mask_->maskedBy_ = nullptr;
    mask_ = mask;
    if (mask_) {
        if (mask_->maskedBy_) mask_->maskedBy_->mask_ = nullptr;
        mask_->maskedBy_ = this;
    }
    invalidateContent();
}

void DisplayObject::setCacheAsBitmap(bool v) {
    if (v == cacheAsBitmap_) return;
    willChange();
    cacheAsBitmap_ = v;
    // Switching either way drops the old image together with its pending changes.
    cache_ = {};
    invalidatePlacement();
}

DisplayRoot* DisplayObject::stage() const {
    return onStage_ ? topRoot() : nullptr;
}

DisplayRoot* DisplayObject::topRoot() const {
    const DisplayObject* top = this;
    while (top->parent_) top = top->parent_;
    return top->root_;
}

QTransform DisplayObject::transform() const {
    QTransform t;
    // Qt applies the last call first: a point is scaled, then rotated, then moved. With x 100 and
    // scaleX 2, local 10 lands at 120 in the parent.
    t.translate(x_, y_);
    if (rotation_ != 0) t.rotate(rotation_);
    if (scaleX_ != 1 || scaleY_ != 1) t.scale(scaleX_, scaleY_);
    return t;
}

QTransform DisplayObject::globalTransform() const {
    QTransform t = transform();
    // Qt's product applies the left factor first, so the object's own transform acts before those
    // of its ancestors.
    for (const DisplayObject* p = parent_; p; p = p->parent_) t = t * p->transform();
    return t;
}

QPointF DisplayObject::localToGlobal(QPointF p) const {
    return globalTransform().map(p);
}
QPointF DisplayObject::globalToLocal(QPointF p) const {
    // A scale of zero on the way up has no inverse; Qt then answers the identity and the point
    // comes back unchanged.
    return globalTransform().inverted().map(p);
}

// Goes through global coordinates, so the two objects need not be related by descent; a null space
// leaves the result global.
QRectF DisplayObject::boundsIn(const DisplayObject* space) const {
    QTransform t = globalTransform();
    if (space) t = t * space->globalTransform().inverted();
    return t.mapRect(localBounds());
}

// Uses contentBounds, which, unlike a container's localBounds, leaves out the children.
QPainterPath DisplayObject::maskPath() const {
    QPainterPath p;
    p.addRect(contentBounds());
    return p;
}

void DisplayObject::startDrag(const QRectF& bounds) {
    if (DisplayRoot* s = stage()) {
        s->beginDrag(this, bounds);
    } else {
        qCWarning(lcTorvel) << "stage: startDrag on an object that is not on the stage";
    }
}

void DisplayObject::stopDrag() {
    if (DisplayRoot* s = stage()) s->endDrag(this);
}

// Unlike invalidatePlacement alone, this also gives up the object's own cached image, which a mere
// move keeps.
void DisplayObject::invalidateContent() {
    cache_.dirty = true;
    invalidatePlacement();
}

void DisplayObject::invalidateContentArea(const QRectF& local) {
    const QRectF part = local.intersected(localBounds());
    if (part.isEmpty()) return;
    if (cacheAsBitmap_) cache_.changed.push_back(part);
    bool reachedStage = false;
    // Marked now, not at the next paint: the part stays where it is, so there
    // is no later area to note.
    if (DisplayRoot* s = markArea(std::numeric_limits<quint64>::max(), &part, &reachedStage);
        s && reachedStage)
        s->askForPaint();
    // As a mask, a new shape there changes what the masked object shows.
    if (maskedBy_) maskedBy_->invalidateContent();
}

void DisplayObject::invalidatePlacement() {
    willChange();
    if (maskedBy_) maskedBy_->invalidateContent();
}

void DisplayObject::willChange() {
    if (changeNotedIn_) {
        // Someone may have called repainted() without painting the changes.
        changeNotedIn_->askForPaint();
        // A cache drawn whole since the change was noted shows the object as
        // it is now, which no mark has covered yet.
        for (const DisplayObject* p = parent_; p; p = p->parent_) {
            if (p->cacheAsBitmap_ && p->cache_.drawnAt >= notedAt_) {
                markArea();
                break;
            }
        }
        notedAt_ = changeNotedIn_->countChange();
        return;
    }
    if (DisplayRoot* s = markArea()) {
        changeNotedIn_ = s;
        notedAt_ = s->noteChange(this);
    }
}

// Marks where this object draws now (or only `part` of it, in its units) in each
// cached ancestor (in its units) up to the first hidden one, and on the stage;
// answers that stage, or null off the stage, where the ancestors' caches are
// marked for a whole redraw as nothing will look at the object's new area
// later. `reachedStage`, if given, tells whether anything was marked on the
// stage. `since`: the stage's change count when the change was noted; caches
// drawn whole after it already show it.
DisplayRoot* DisplayObject::markArea(quint64 since, const QRectF* part, bool* reachedStage) {
    DisplayRoot* stage = topRoot();
    if (!stage) {
        for (DisplayObject* p = parent_; p; p = p->parent_)
            if (p->cache_.drawnAt < since) p->cache_.dirty = true;
        return nullptr;
    }
    if (!visible_ || alpha_ <= 0) return stage;
    QRectF area = part ? *part : localBounds();
    if (mask_) area = area.intersected(mask_->boundsIn(this));
    area = transform().mapRect(area);
    for (DisplayObject* p = parent_; p; p = p->parent_) {
        if (area.isEmpty()) break;
        if (p == stage) {
            stage->markChanged(area);
            if (reachedStage) *reachedStage = true;
            break;
        }
        // A cache holds its content unmasked and opaque: the mask and the
        // opacity apply when it is drawn into its parent.
        if (p->cacheAsBitmap_ && p->cache_.drawnAt < since) p->cache_.changed.push_back(area);
        if (!p->visible_ || p->alpha_ <= 0) break;
        if (p->mask_) area = area.intersected(p->mask_->boundsIn(p));
        area = p->transform().mapRect(area);
    }
    return stage;
}

EventDispatcher* DisplayObject::eventParent() const {
    return parent_;
}
