#pragma once
// A slippy map on the stage: 256-pixel Web Mercator tiles from a TileSource
// (not owned; it must outlive the view, or the view just stops drawing new
// tiles), a centre and a zoom, overlays (markers, stretched images) placed
// from geographic coordinates, and one-finger pan. Double clicks and pinch
// gestures pass through the view unchanged, so whoever owns it listens for
// them on the view and decides what they do.
//
// The first attachment under the stage starts loading; the first answer of
// the source (a tile or a failure) makes the view ready, announced once with
// READY. Until then every map operation fails: it answers false (or no value)
// and writes a warning to the debug log.
//
// Drawing: the tiles of the visible area, clipped to the view's rectangle,
// over a neutral background where a tile is missing; while a zoom level
// loads, scaled tiles of the levels around it stand in. Only the visible
// tiles and a small margin are asked for, and a bounded number are kept.
// One view unit is one tile pixel at the current zoom. Event thread only.
#include <QObject>
#include <QPointer>
#include <QSet>
#include <optional>

#include "map/geometry/GeoPoint.h"
#include "map/view/MapCamera.h"
#include "map/view/ScaledTiles.h"
#include "map/view/TileCache.h"
#include "map/geometry/TileKey.h"
#include "stage/Animator.h"
#include "stage/DisplayContainer.h"
#include "stage/Shape.h"

class MapOverlay;
class TileSource;

class MapView : public DisplayContainer {
public:
    static const QString READY;  // "mapReady"

    static constexpr double kMinZoom = 0.0;
    static constexpr double kMaxZoom = 20.0;
    static constexpr double kZoomSeconds = 0.3;
    static constexpr double kPanThreshold = 6.0;  // units a press moves before it pans
    static constexpr double kTileMargin = 64.0;   // units asked for beyond each edge
    static constexpr int kDefaultTileLimit = 300;
    static constexpr qint64 kRetryFailedMs = 30000;

    explicit MapView(TileSource* source);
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
    int overlayCount() const { return overlays_.numChildren(); }

    // Readable at any time, for overlays, tests and tools.
    GeoPoint center() const { return MapCamera::fromWorld(camera_.centre); }
    double displayZoom() const { return camera_.zoom; }
    const MapCamera& camera() const { return camera_; }
    QPointF toLocal(const GeoPoint& point) const { return camera_.toLocal(point); }
    GeoPoint fromLocal(QPointF local) const { return camera_.fromLocal(local); }

    // The tile level drawn (and asked for) at a zoom.
    int tileLevel(double zoom) const;
    int tileLimit() const { return tiles_.capacity(); }
    void setTileLimit(int tiles) { tiles_.setCapacity(tiles); }
    int cachedTileCount() const { return tiles_.size(); }
    int pendingTileCount() const { return int(pending_.size()); }

    double width() const override { return viewWidth() * scaleX(); }
    double height() const override { return viewHeight() * scaleY(); }
    void setWidth(double w) override { setSize(w, viewHeight()); }
    void setHeight(double h) override { setSize(viewWidth(), h); }
    QRectF localBounds() const override { return contentBounds(); }
    QRectF contentBounds() const override { return {QPointF(0, 0), camera_.size}; }
    void paintContent(QPainter& painter) const override;
    bool hitTestContent(QPointF local) const override { return contentBounds().contains(local); }

private:
    bool refuse(const char* operation) const;
    bool refuseSetting(const char* setting) const;
    void start();
    void becomeReady();
    void onTileReady(const TileKey& key, const QImage& image);
    void onTileFailed(const TileKey& key);
    void noteFailure(const TileKey& key);
    void requestVisibleTiles();
    bool isShown(const TileKey& key) const;
    void cameraChanged();
    void applyZoom(double zoom);
    void stopZoomAnimation();

    void onPress(Event& e);
    void onStageMove(Event& e);
    void onStageRelease();
    void endPress();
    void onClick(Event& e);
    void onDoubleClick(Event& e);

    // `blitSize`: the device size of a tile while the zoom holds still; empty
    // while it glides (each frame a new size, so nothing worth keeping).
    void drawTile(QPainter& painter, const TileKey& key, const QRectF& target,
                  QSize blitSize) const;
    bool drawFromAncestor(QPainter& painter, const TileKey& key, const QRectF& target) const;
    bool drawFromChildren(QPainter& painter, const TileKey& key, const QRectF& target) const;

    QPointer<TileSource> source_;
    QObject receiver_;  // ties the source's signals to the view's lifetime
    QString siteAddress_;
    QString key_;
    bool sensor_ = false;
    bool started_ = false;
    bool ready_ = false;
    bool continuousZoom_ = false;
    int deepestLevel_ = 0;  // of the source, kept should the source go first

    MapCamera camera_;
    double targetZoom_ = 1.0;
    Animator::TweenId zoomTween_ = 0;

    mutable TileCache tiles_{kDefaultTileLimit};
    mutable ScaledTiles scaled_;
    QSet<TileKey> pending_;
    QHash<TileKey, qint64> failedAt_;

    Shape clip_;
    DisplayContainer overlays_;

    struct Press {
        bool active = false;
        bool panning = false;
        QPointF from;  // view-local
        QPointF centre;
        Stage* stage = nullptr;
        ListenerId move = 0, release = 0;
    } press_;
    bool swallowClick_ = false;
    qint64 swallowedClickAt_ = -1;
    qint64 firstTapAt_ = -1;
};
