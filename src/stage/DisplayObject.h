#pragma once
// The node of the display tree: position, scale, rotation, opacity, visibility,
// an optional mask and a bitmap cache, plus its own drawing (paintContent) and
// hit area. A container holds non-owning pointers to its children; a display
// object detaches itself from its container when destroyed, so none dangles.
// Values that are not finite are refused with a logged warning.
//
// Change tracking: before anything about an object changes, the area it
// covered is marked on the stage and in every cached ancestor; the area it
// covers afterwards is marked when the stage next paints. A drawing that
// changes in one part only, in place, marks that part alone. So a paint
// redraws only what changed, on the screen and inside the caches.
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <limits>
#include <vector>

#include "stage/EventDispatcher.h"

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

    // Size in the container's coordinates. Setting it scales the object, except
    // where a subclass has a box of its own (text fields).
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }

    // The mask clips this object to the mask's shape; the mask itself is not drawn.
    DisplayObject* mask() const { return mask_; }
    void setMask(DisplayObject* mask);
    bool isMask() const { return maskedBy_ != nullptr; }

    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool v);

    DisplayContainer* parent() const { return parent_; }
    DisplayRoot* stage() const;  // null while not attached under a stage
    bool isOnStage() const { return onStage_; }

    QTransform transform() const;        // local to container
    QTransform globalTransform() const;  // local to stage
    QPointF localToGlobal(QPointF p) const;
    QPointF globalToLocal(QPointF p) const;

    // Bounds of the own drawing (and, for containers, of the children) in local units.
    virtual QRectF localBounds() const { return contentBounds(); }
    QRectF boundsIn(const DisplayObject* space) const;  // null: the stage's space

    // The own drawing, in local coordinates.
    virtual QRectF contentBounds() const { return {}; }
    virtual void paintContent(QPainter&) const {}
    // Whether the last paintContent() drew the children too, so the renderer
    // must not (see Renderer::drawChildren).
    virtual bool drewItsChildren() const { return false; }
    // Whether paintContent() may do so: the renderer then leaves its children
    // to it, never drawing one of them apart as covering the rest.
    virtual bool mayDrawItsChildren() const { return false; }
    // Whether the drawing is changing frame after frame for now (a map that
    // glides): a cached ancestor is then drawn from its content, not redrawn
    // into its image and copied from there each frame.
    virtual bool changesEveryFrame() const { return false; }
    // Where paintContent() leaves no pixel less than fully opaque, in local
    // units: what lies beneath there is not drawn. Empty unless it is sure.
    virtual QRectF opaqueArea() const { return {}; }
    // A picture that paintContent() draws as it is onto whole device pixels
    // through `toDevice`, already rasterised at that size: its image, where
    // its top left lands, and the part of it known to be opaque. A fade of
    // such an object over a plain colour is blended in one pass (Renderer).
    struct DevicePicture {
        QImage image;
        QPoint at;
        QRect opaque;  // in the image's pixels
    };
    virtual bool pictureOnDevice(const QTransform& /*toDevice*/, DevicePicture& /*out*/) const {
        return false;
    }
    virtual bool hitTestContent(QPointF /*local*/) const { return false; }
    // The outline used when this object serves as a mask.
    virtual QPainterPath maskPath() const;

    // Dragging: the object follows the pointer until stopDrag, kept inside bounds
    // (container coordinates). An empty width or height locks that axis.
    void startDrag(const QRectF& bounds);
    void stopDrag();

    // Marks the drawing as changed: this object's own cache redraws whole, and
    // the area it covers is repainted on the stage and in the ancestors' caches.
    void invalidateContent();
    // Marks a change of the drawing within `local` (this object's units) alone:
    // only that part is repainted, on the stage and in the caches, this
    // object's own among them. What it draws elsewhere, and where, stays.
    void invalidateContentArea(const QRectF& local);
    // Marks a move or fade: only the area covered, before and after, is repainted;
    // this object's own cache keeps its image.
    void invalidatePlacement();
    // Call before changing what decides where this object draws (its box, its
    // path, its image): the area it covered until now is marked for repainting.
    // Once per paint; later calls before the next paint cost nothing.
    void willChange();

    // Renderer bookkeeping for cacheAsBitmap.
    struct BitmapCache {
        QImage image;
        QTransform deviceScale;
        QRectF bounds;
        bool dirty = true;
        quint64 drawnAt = 0;  // the stage's change count when last drawn whole
        // Areas of the image, in this object's units, whose content changed
        // since the image was drawn: redrawn alone when the image is next used.
        std::vector<QRectF> changed;
        // Image pixels known to be fully opaque (OpaquePixels).
        QRect opaque;
        // Drawn from its content instead since it was last redrawn, the image
        // left behind where `changed` says until it is next used.
        bool live = false;

        // Whether there is an image, drawn at the scale of `toDevice`.
        bool atScaleOf(const QTransform& toDevice) const;
        // Whether it also shows the content as it is.
        bool current(const QTransform& toDevice) const;
        // Where the image goes on the device: on whole pixels, a plain copy.
        QPoint placeOn(const QTransform& toDevice) const;
    };
    BitmapCache& bitmapCache() const { return cache_; }

protected:
    EventDispatcher* eventParent() const override;
    void setOnStage(bool v) { onStage_ = v; }
    // Reports a refused value in the debug log; answers false when v is not finite.
    bool acceptFinite(const char* property, double v) const;

private:
    friend class DisplayContainer;
    friend class DisplayRoot;
    // Marks where this object draws now (or only `part` of it, in its units)
    // in each cached ancestor (in its units) up to the first hidden one, and on
    // the stage; answers that stage, or null off the stage, where the
    // ancestors' caches are marked for a whole redraw as nothing will look at
    // the object's new area later. `reachedStage`, if given, tells whether
    // anything was marked on the stage.
    // `since`: the stage's change count when the change was noted; caches drawn
    // whole after it already show it.
    DisplayRoot* markArea(quint64 since = std::numeric_limits<quint64>::max(),
                          const QRectF* part = nullptr, bool* reachedStage = nullptr);

    QString name_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    bool cacheAsBitmap_ = false;
    bool onStage_ = false;
    // The root at the top of the tree, or null: only a root is its own.
    DisplayRoot* topRoot() const;

    DisplayContainer* parent_ = nullptr;
    DisplayRoot* root_ = nullptr;
    DisplayObject* mask_ = nullptr;
    DisplayObject* maskedBy_ = nullptr;
    mutable BitmapCache cache_;
    DisplayRoot* changeNotedIn_ =
        nullptr;           // the stage that will mark the new area at its next paint
    quint64 notedAt_ = 0;  // the stage's change count at the latest noted change
};
