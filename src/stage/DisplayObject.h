#pragma once
// The node of the display tree: place, scale, turn, opacity, visibility, a mask
// and a bitmap cache, its own drawing and hit area. It detaches itself from its
// container when destroyed, so no pointer dangles; values that are not finite
// are refused and logged. Before it changes, the area it covered is marked on
// the stage and in every cached ancestor, and the area it covers after at the
// next paint: a paint redraws only what changed, on screen and in the caches.
#include <QPainterPath>
#include <QString>

#include "stage/BitmapCache.h"
#include "stage/EventDispatcher.h"

class ArtPicture;
class DisplayContainer;
class DisplayRoot;
class QPainter;

class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;
    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }  // degrees, clockwise
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    void setScaleX(double v);
    void setScaleY(double v);
    void setRotation(double degrees);
    void setAlpha(double v);  // kept within [0, 1]
    void setVisible(bool v);
    // Size in the container's units; setting it scales, but for a box of its own.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    DisplayObject* mask() const { return mask_; }  // clips to its shape, not drawn
    void setMask(DisplayObject* mask);
    bool isMask() const { return maskedBy_ != nullptr; }
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool v);
    // The cacheAsBitmap image, kept by whoever paints the object.
    BitmapCache& bitmapCache() const { return cache_; }

    DisplayContainer* parent() const { return parent_; }
    DisplayRoot* stage() const;  // null while not attached under a stage
    bool isOnStage() const { return onStage_; }
    QTransform transform() const;        // local to container
    QTransform globalTransform() const;  // local to stage
    QPointF localToGlobal(QPointF p) const;
    QPointF globalToLocal(QPointF p) const;
    // Bounds of the own drawing (and, for containers, of the children) in local units.
    virtual QRectF localBounds() const { return contentBounds(); }
    QRectF boundsIn(const DisplayObject* space) const;   // null: the stage's space
    virtual QRectF contentBounds() const { return {}; }  // the own drawing's, local
    virtual void paintContent(QPainter&) const {}
    // What it says of its drawing, so that its painter may spare work.
    struct Description {
        bool changesEveryFrame = false;    // for now, as a map that glides
        bool animatesItsChildren = false;  // they change size every frame (RenderEntry::animating)
        QRectF opaqueArea;                 // local units where every pixel drawn is opaque
        const ArtPicture* picture = nullptr;  // all paintContent() does: copy it into
        QRectF pictureBounds;                 // these bounds, as the renderer does itself
    };
    virtual Description describe() const { return {}; }
    virtual bool hitTestContent(QPointF /*local*/) const { return false; }
    virtual QPainterPath maskPath() const;  // its outline, serving as a mask
    // Follows the pointer until stopDrag, within `bounds` (container units; an
    // empty width or height locks that axis).
    void startDrag(const QRectF& bounds);
    void stopDrag();
    // The drawing changed: its own cache redraws whole, its area is repainted.
    void invalidateContent();
    // The drawing changed within `local` (its units) alone, and stays in place:
    // only that part is repainted, on the stage and in every cache.
    void invalidateContentArea(const QRectF& local);
    // A move or fade: the area covered before and after is repainted; the
    // object's own cache keeps its image.
    void invalidatePlacement();
    // Before a change of what decides where it draws (its box, path, image):
    // the area covered until now is marked, once per paint.
    void willChange();

protected:
    EventDispatcher* eventParent() const override;
    void setOnStage(bool v) { onStage_ = v; }
    // Reports a refused value in the debug log; answers false when v is not finite.
    bool acceptFinite(const char* property, double v) const;

private:
    friend class DisplayContainer;
    friend class DisplayRoot;
    // Marks where it draws now in the cached ancestors and on the stage (see .cpp).
    DisplayRoot* markArea(quint64 since = ~quint64{0}, const QRectF* part = nullptr,
                          bool* reachedStage = nullptr);
    DisplayRoot* topRoot() const;  // the root at the top of the tree, or null

    QString name_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true, mouseEnabled_ = true, cacheAsBitmap_ = false, onStage_ = false;
    DisplayContainer* parent_ = nullptr;
    DisplayRoot* root_ = nullptr;  // only a root is its own
    DisplayObject* mask_ = nullptr;
    DisplayObject* maskedBy_ = nullptr;
    mutable BitmapCache cache_;
    DisplayRoot* changeNotedIn_ = nullptr;  // marks the new area at its next paint
    quint64 notedAt_ = 0;                   // its change count at the latest change
};
