#pragma once
// The tile side of a map view: what it has asked of its TileSource (not
// owned; the source may go first, and the layer then asks for nothing), what
// came back (TileCache) and what failed and when, so a failed tile is asked
// again only after a pause; and the drawing of the tiles of a camera, with
// scaled tiles of the levels around standing in while a level loads. Owned by
// the view; event thread only.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

#include "map/geometry/TileKey.h"
#include "map/view/HalvedPaint.h"
#include "map/view/MapCamera.h"
#include "map/view/RoughTiles.h"
#include "map/view/ScaledTiles.h"
#include "map/view/TileCache.h"

class QPainter;
class TileSource;

class MapTileLayer {
public:
    static constexpr double kTileMargin = 64.0;  // units asked for beyond each edge
    static constexpr int kDefaultTileLimit = 300;
    static constexpr qint64 kRetryFailedMs = 30000;

    // `now`: the scheduler's time, for the pause before a failed tile is asked again.
    MapTileLayer(TileSource* source, std::function<qint64()> now);
    ~MapTileLayer();
    MapTileLayer(const MapTileLayer&) = delete;
    MapTileLayer& operator=(const MapTileLayer&) = delete;

    // Each answer of the source to one of this layer's asks: `arrived` is
    // false for a failure (or an empty image).
    std::function<void(const TileKey& key, bool arrived)> onAnswer;

    bool hasSource() const { return !source_.isNull(); }
    // The tile level drawn (and asked for) at a zoom.
    int tileLevel(double zoom) const;

    // Asks for the tiles that `camera` shows, with a margin, that are neither
    // kept, nor on their way, nor failed a moment ago.
    void request(const MapCamera& camera);
    // Whether a tile of `key` would be drawn for `camera`, itself or as a stand-in.
    bool isShown(const TileKey& key, const MapCamera& camera) const;

    // `gliding`: the zoom animates, so every frame has a new tile size and
    // scaled copies are not worth keeping.
    // `over`, if given, is drawn after the tiles into the same picture when the
    // glide is drawn at half resolution; answers whether it was.
    // A paint makes no smooth copy: a tile still without one is drawn as
    // during a glide and remembered as rough, until a paint draws it from
    // its copy or the camera moves.
    // `pass`: the renderer's (Renderer::pass), in whose stripes nothing moves.
    bool paint(QPainter& painter, const MapCamera& camera, bool gliding, quint64 pass = 0,
               const std::function<void(QPainter&)>& over = {}) const;
    // Whether a rough tile still waits for its copy.
    bool copiesPending() const;
    // Memory for the next glide, made while the map rests: the copies'
    // images kept for the next copies (ScaledTiles) and the half picture a
    // glide on this screen draws into (HalvedPaint).
    bool wantsReserve() const;
    void reserveForNextGlide();
    // Makes the copy of the rough tile nearest the view's centre that has
    // none; answers where that tile lies in the view (view-local units, more
    // than one place where the view shows the world twice), to be repainted.
    // Nothing when no copy was wanted.
    std::vector<QRectF> makeNextCopy(const MapCamera& camera);
    // The camera moved: the next paint draws every tile anew.
    void forgetRoughTiles() { rough_.clear(); }

    int tileLimit() const { return tiles_.capacity(); }
    void setTileLimit(int tiles) { tiles_.setCapacity(tiles); }
    int cachedTileCount() const { return tiles_.size(); }
    int pendingTileCount() const { return int(pending_.size()); }

private:
    void answered(const TileKey& key, const QImage* image);
    // Draws the tiles of `camera`'s level, over the background where none is
    // opaque; `gliding`, nearest-pixel and never from copies.
    void drawTiles(QPainter& painter, const MapCamera& camera, bool gliding) const;
    // Draws nothing: the tiles this paint reaches that have no smooth copy are
    // remembered as rough, to be copied; answers how many have their copy.
    int rememberUncopiedTiles(QPainter& painter, const MapCamera& camera) const;
    // The same with every tile, copied or not: the frame is drawn rough whole.
    void rememberEveryTile(QPainter& painter, const MapCamera& camera) const;
    int rememberTiles(QPainter& painter, const MapCamera& camera, bool evenCopied) const;
    // Each tile of the level, with the painter set to draw it (the caller
    // saves and restores it): its place on the painter, the device size of
    // its copy (empty while gliding) and where that copy lands in view units,
    // if this paint reaches it.
    using TileVisit = std::function<void(const TileKey& key, const QRectF& target, QSize blitSize,
                                         const QRectF& place)>;
    void forEachTile(QPainter& painter, const MapCamera& camera, bool gliding,
                     const TileVisit& visit) const;
    // Whether fewer than half the tiles in the whole view have a smooth copy
    // at the device size of `device` (the view's units to device pixels).
    bool mostlyWithoutCopies(const MapCamera& camera, const QTransform& device) const;
    static QSize blitSizeOf(const MapCamera& camera, int level, const QTransform& device);

    // `blitSize`: the device size of a tile while the zoom holds still; empty
    // while it glides. `place`: where its copy lands, in view units, if this
    // paint reaches it (or nothing), for the rough tiles' account. Answers
    // where it drew, which a copy may overshoot.
    QRectF drawTile(QPainter& painter, const TileKey& key, const QRectF& target, QSize blitSize,
                    const QRectF& place) const;
    // Whether drawTile() paints every pixel of the tile's place with no
    // transparency, so no background is needed beneath it.
    bool coversOpaquely(const TileKey& key) const;
    bool drawFromAncestor(QPainter& painter, const TileKey& key, const QRectF& target) const;
    bool drawFromChildren(QPainter& painter, const TileKey& key, const QRectF& target) const;

    QPointer<TileSource> source_;
    std::function<qint64()> now_;
    QObject receiver_;      // ties the source's signals to the layer's lifetime
    int deepestLevel_ = 0;  // of the source, kept should the source go first

    mutable TileCache tiles_{kDefaultTileLimit};
    mutable ScaledTiles scaled_;
    // A glide whose tile pixels already span this many device pixels or more
    // (a phone's screen) is drawn at half resolution and doubled.
    static constexpr double kHalvedFromDevicePixels = 1.5;
    mutable HalvedPaint halved_;
    // Where the last paint that could have been halved would have drawn the
    // half picture from (device pixels); empty when it could not.
    mutable QRect halvableArea_;
    mutable RoughTiles rough_;
    mutable qint64 paintedAt_ = -1;
    // The frame a glide lands on is drawn as the glide drew it while most of
    // its tiles have no copy yet (a level seen before keeps some): decided
    // once for all its stripes.
    mutable bool glidedLastFrame_ = false, glidingThisFrame_ = false;
    mutable std::optional<bool> landsRough_;
    QSet<TileKey> pending_;
    QHash<TileKey, qint64> failedAt_;
};
