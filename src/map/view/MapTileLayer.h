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
#include <vector>

#include "map/geometry/TileKey.h"
#include "map/view/GlidePicture.h"
#include "map/view/MapCamera.h"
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

    // Draws the tiles of `camera`. At rest each from its smooth copy at the
    // device size, made when first needed. `glideFrom`, while a zoom glides
    // (and after it lands, until the level is ready): the camera the glide
    // began at, whose picture (GlidePicture) scaled to `camera` stands in for
    // the tiles; tiles drawn nearest-pixel fill what it leaves uncovered.
    // `landed`: the glide is over, and the tiles with their copies made are
    // drawn over the picture.
    void paint(QPainter& painter, const MapCamera& camera, const MapCamera* glideFrom,
               bool landed = false) const;
    // Makes a part of the smooth copy of one tile that `camera` shows, at the
    // device size of the last glide's picture, the tile nearest the middle
    // first; answers, once the copy is whole, where that tile lies in the
    // view (view-local units, more than one place where the view shows the
    // world twice) to be repainted, an empty area while it is not, or
    // nothing when no copy was wanted. Between frames, after a glide lands.
    std::vector<QRectF> copyNextTile(const MapCamera& camera);
    // Whether every tile `camera` shows is in and has its copy at the device
    // size of the last glide's picture.
    bool isComplete(const MapCamera& camera) const;

    int tileLimit() const { return tiles_.capacity(); }
    void setTileLimit(int tiles) { tiles_.setCapacity(tiles); }
    int cachedTileCount() const { return tiles_.size(); }
    int pendingTileCount() const { return int(pending_.size()); }
    const GlidePicture& glidePicture() const { return picture_; }

private:
    void answered(const TileKey& key, const QImage* image);
    // How tiles scaled on the device are drawn.
    enum class Scaling {
        Copies,      // from their smooth copies, made when first needed
        KeptCopies,  // from the copies kept, nearest-pixel where there is none
        OnlyCopied,  // the tiles with a copy kept, and nothing where there is none
        Nearest,     // nearest-pixel, never from copies: the zoom moves
    };
    // Draws the tiles of `camera`'s level, over the background where none is opaque.
    void drawTiles(QPainter& painter, const MapCamera& camera, Scaling scaling) const;
    // Each tile of the level, with the painter set to draw it (the caller
    // saves and restores it): its place on the painter and the device size of
    // its copy (empty while gliding).
    using TileVisit = std::function<void(const TileKey& key, const QRectF& target, QSize blitSize)>;
    void forEachTile(QPainter& painter, const MapCamera& camera, bool gliding,
                     const TileVisit& visit) const;
    static QSize blitSizeOf(const MapCamera& camera, int level, const QTransform& device);

    // `blitSize`: the device size of a tile while the zoom holds still; empty
    // while it glides. Answers where it drew, which a copy may overshoot.
    QRectF drawTile(QPainter& painter, const TileKey& key, const QRectF& target, QSize blitSize,
                    Scaling scaling) const;
    // Whether the tile is in and drawn at `blitSize` without a copy to make.
    bool hasCopy(const TileKey& key, QSize blitSize) const;
    // Whether drawTile() paints every pixel of the tile's place with no
    // transparency, so no background is needed beneath it.
    bool coversOpaquely(const TileKey& key) const;
    bool drawFromAncestor(QPainter& painter, const TileKey& key, const QRectF& target) const;
    bool drawFromChildren(QPainter& painter, const TileKey& key, const QRectF& target) const;

    QPointer<TileSource> source_;
    std::function<qint64()> now_;
    QObject receiver_;      // ties the source's signals to the layer's lifetime
    int deepestLevel_ = 0;  // of the source, kept should the source go first

    // Caches, which a paint fills: the tiles (kept in order of use), their
    // smooth copies, and the picture a glide is drawn from.
    mutable TileCache tiles_{kDefaultTileLimit};
    mutable ScaledTiles scaled_;
    mutable GlidePicture picture_;
    quint64 arrivals_ = 0;  // tiles that came, ever, where the glide's picture shows them
    QSet<TileKey> pending_;
    QHash<TileKey, qint64> failedAt_;
};
