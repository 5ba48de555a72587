#pragma once
// A slippy map on the stage: 256-pixel Web Mercator tiles from a TileSource
// (not owned; it must outlive the view, or the view just stops drawing new
// tiles), a centre and a zoom, overlays (markers, stretched images) placed
// from geographic coordinates, and one-finger pan. Double clicks and pinch
// gestures pass through the view unchanged, so whoever owns it listens for
// them on the view and decides what they do; the click that ends a pan (a
// drag, as the stage decides) stops at the view.
//
// The first attachment under the stage starts loading; the first answer of
// the source (a tile or a failure) makes the view ready, announced once with
// READY. Until then every map operation fails: it answers false (or no value)
// and writes a warning to the debug log.
//
// The view is the camera (MapCamera: centre, zoom, size), the tile layer
// (MapTileLayer: asking, keeping and drawing tiles) and the overlay layer
// (MapOverlayLayer), clipped to the view's rectangle. One view unit is one
// tile pixel at the current zoom. Event thread only.
#include <optional>

#include "map/geometry/GeoPoint.h"
#include "map/view/MapCamera.h"
#include "map/view/MapOverlayLayer.h"
#include "map/view/MapTileLayer.h"
#include "stage/Animator.h"
#include "stage/DisplayContainer.h"
#include "stage/Scheduler.h"
#include "stage/Shape.h"

class MapOverlay;
class TileSource;

class MapView : public DisplayContainer {
public:
    static const QString READY;  // "mapReady"

    static constexpr double kMinZoom = 0.0;
    static constexpr double kMaxZoom = 20.0;
    static constexpr double kZoomSeconds = 0.3;
    static constexpr double kTileMargin = MapTileLayer::kTileMargin;
    static constexpr int kDefaultTileLimit = MapTileLayer::kDefaultTileLimit;
    static constexpr qint64 kRetryFailedMs = MapTileLayer::kRetryFailedMs;

    // The clock the view's tile work runs on, and the animator of its zoom glides.
    struct Services {
        Scheduler& scheduler;
        Animator& animator;
    };
    MapView(TileSource* source, Services services);
    ~MapView() override;

    // Settings of an online map service, kept for the source that needs them.
    // Taken only before the first attachment; the key never goes to the log.
    bool setSiteAddress(const QString& address);
    bool setKey(const QString& key);
    bool setSensor(bool sensor);
    const QString& siteAddress() const { return siteAddress_; }
    const QString& key() const { return key_; }
    bool sensor() const { return sensor_; }

    void setSize(double width, double height);
    double viewWidth() const { return camera_.size.width(); }
    double viewHeight() const { return camera_.size.height(); }

    bool isLoading() const { return started_ && !ready_; }
    bool isReady() const { return ready_; }

    // The level the view is at, or heading to while a zoom animates.
    std::optional<double> zoom() const;
    // Animated only with continuous zoom on: the zoom then glides there over
    // kZoomSeconds, fractional meanwhile. Without it the level changes at once.
    bool setZoom(double level, bool animated = false);
    // A step from the level the view is heading to, so quick steps add up.
    bool zoomBy(double levels, bool animated = false);
    bool setCenter(const GeoPoint& centre, double zoom);
    bool setContinuousZoom(bool on);
    bool continuousZoom() const { return continuousZoom_; }

    // An overlay already shown stays shown once, where it was.
    bool addOverlay(MapOverlay* overlay);
    bool removeOverlay(MapOverlay* overlay);
    bool clearOverlays();
    bool hasOverlay(const MapOverlay* overlay) const;
    int overlayCount() const { return overlays_.count(); }

    // Readable at any time, for overlays, tests and tools.
    GeoPoint center() const { return MapCamera::fromWorld(camera_.centre); }
    double displayZoom() const { return camera_.zoom; }
    const MapCamera& camera() const { return camera_; }
    QPointF toLocal(const GeoPoint& point) const { return camera_.toLocal(point); }
    GeoPoint fromLocal(QPointF local) const { return camera_.fromLocal(local); }

    // The tile level drawn (and asked for) at a zoom.
    int tileLevel(double zoom) const { return tiles_.tileLevel(zoom); }
    int tileLimit() const { return tiles_.tileLimit(); }
    void setTileLimit(int tiles) { tiles_.setTileLimit(tiles); }
    int cachedTileCount() const { return tiles_.cachedTileCount(); }
    int pendingTileCount() const { return tiles_.pendingTileCount(); }
    const GlidePicture& glidePicture() const { return tiles_.glidePicture(); }

    double width() const override { return viewWidth() * scaleX(); }
    double height() const override { return viewHeight() * scaleY(); }
    void setWidth(double w) override { setSize(w, viewHeight()); }
    void setHeight(double h) override { setSize(viewWidth(), h); }
    QRectF localBounds() const override { return contentBounds(); }
    QRectF contentBounds() const override { return {QPointF(0, 0), camera_.size}; }
    void paintContent(QPainter& painter) const override;
    // Changing every frame while gliding or panning; opaque all over (tiles,
    // stand-ins or the background).
    Description describe() const override;
    bool hitTestContent(QPointF local) const override { return contentBounds().contains(local); }

private:
    bool refuse(const char* operation) const;
    bool refuseSetting(const char* setting) const;
    void start();
    void becomeReady();
    void onTileAnswer(const TileKey& key, bool arrived);
    void requestVisibleTiles();
    void cameraChanged();
    void applyZoom(double zoom);
    void stopZoomAnimation();
    // After a glide lands: the glide's picture stays until the tiles of the
    // level landed on have their smooth copies, made one a turn.
    void holdGlidePicture();
    void copyNextHeldTile();
    void endHold();

    void onPress(Event& e);
    void onStageMove(Event& e);
    void endPress();

    QString siteAddress_;
    QString key_;
    bool sensor_ = false;
    bool started_ = false;
    bool ready_ = false;
    bool continuousZoom_ = false;

    MapCamera camera_;
    double targetZoom_ = 1.0;
    Animator::TweenId zoomTween_ = 0;
    Services services_;
    // Where the glide under way, or the one whose picture is still held,
    // began; the picture is of that camera.
    MapCamera glideFrom_;
    bool holding_ = false;
    Scheduler::TaskId nextCopy_ = 0;

    MapTileLayer tiles_;
    Shape clip_;
    MapOverlayLayer overlays_{camera_};

    struct Press {
        bool active = false;
        bool panning = false;
        QPointF from;  // view-local
        QPointF centre;
        DisplayRoot* stage = nullptr;
        ListenerId move = 0, release = 0;
    } press_;
};
