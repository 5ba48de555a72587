#pragma once
// A point on the map, drawn either as a dot (stroke, fill, fill opacity,
// radius, optional shadow) or as an icon (a piece of art, which the marker
// owns, with its tip on the point). An icon marker may be draggable: the user
// moves it with one finger and, on release, it takes the dropped point and
// dispatches DRAG_END with it. Other markers let the pointer through, so the
// map pans underneath them.
#include <QColor>
#include <memory>

#include "map/geometry/GeoPoint.h"
#include "map/view/MapOverlay.h"

struct DotLook {
    QColor strokeColor = QColor(0x0076EB);
    QColor fillColor = QColor(0xFFFFFF);
    double fillOpacity = 1.0;
    double radius = 10.0;
    bool shadow = false;
};

struct IconLook {
    bool draggable = false;
    // Half the icon's drawn width; 0 keeps the art's own size.
    double radius = 0.0;
    bool shadow = false;
};

class MapMarker : public MapOverlay {
public:
    static const QString DRAG_END;  // "markerDragEnd", a MarkerEvent
    static constexpr double kStrokeWidth = 2.0;

    MapMarker(const GeoPoint& point, const DotLook& look);
    MapMarker(const GeoPoint& point, std::unique_ptr<DisplayObject> icon, const IconLook& look);
    ~MapMarker() override;

    const GeoPoint& point() const { return point_; }
    void setPoint(const GeoPoint& point);

    bool isIcon() const { return icon_ != nullptr; }
    bool isDraggable() const { return isIcon() && iconLook_.draggable; }
    bool isDragging() const { return dragging_; }
    const DotLook& dotLook() const { return dotLook_; }
    const IconLook& iconLook() const { return iconLook_; }
    DisplayObject* icon() const { return icon_.get(); }

    void place(const MapCamera& camera) override;

    QRectF contentBounds() const override;
    void paintContent(QPainter& painter) const override;
    bool hitTestContent(QPointF local) const override;

private:
    void beginDrag();
    void endDrag(bool report);

    GeoPoint point_;
    DotLook dotLook_;
    IconLook iconLook_;
    std::unique_ptr<DisplayObject> icon_;
    QRectF iconBox_;  // where the icon lies, tip at (0, 0)
    bool dragging_ = false;
    QPointF dragFrom_;
    DisplayRoot* dragStage_ = nullptr;
    ListenerId releaseListener_ = 0;
};
