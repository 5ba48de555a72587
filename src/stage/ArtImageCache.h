#pragma once
// Rendered pictures of SVG art at device resolution, shared by every instance
// of an asset: a part is rasterised once per size and then blitted, which keeps
// a screen's redraw (a changed label, a screen coming in) to a few image copies.
// Pictures are keyed by asset file and part, never by a renderer's address,
// which a freed renderer hands on. Bounded in bytes (least recently used
// pictures go first); a picture larger than the whole bound is drawn straight
// from its renderer. Owned by the ArtCatalogue of a Runtime; event thread only.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QPair>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "stage/ArtPicture.h"
#include "stage/DisplayObject.h"

class QPainter;
class QRectF;
class QSvgRenderer;
class Scheduler;

class ArtImageCache {
public:
    static constexpr qint64 kDefaultMaxBytes = 48LL * 1024 * 1024;

    explicit ArtImageCache(qint64 maxBytes = kDefaultMaxBytes);

    // What late rasterisation needs: the clock, whether anything animates,
    // and the tree whose drawers are drawn again. Until handed them, every
    // picture is rasterised when first drawn.
    void serve(Scheduler& scheduler, std::function<bool()> animating, DisplayObject& root);

    // Draws `picture` into `bounds` (local units) with `painter`: from a cached
    // image when the painter only scales and moves, directly otherwise. Art
    // `animating` (at a new size every frame, RenderEntry::animating, or in a
    // render of low quality, as during a screen switch) takes the picture
    // rasterised last, at whatever size, scaled with the painter's hints,
    // instead of rasterising anew. So does a large picture at a new size drawn
    // for `drawer` (the ring on a map that has just zoomed): it is rasterised
    // once nothing animates, and the drawer, if still on the stage, is then
    // drawn again. Answers the device pixels copied from held pictures within
    // the painter's clip (the render counters'), none when drawn straight from
    // the renderer.
    qint64 draw(QPainter& painter, const ArtPicture& picture, const QRectF& bounds,
                const DisplayObject* drawer, bool animating);
    // The image that draw() would copy for `picture` in `bounds` through
    // `toDevice`, when one is held at that size: never rasterises.
    bool pictureOnDevice(const ArtPicture& picture, const QRectF& bounds,
                         const QTransform& toDevice, DevicePicture& out);
    void clear() {
        images_.clear();
        newest_.clear();
        late_.clear();
    }
    // Pictures this large (device pixels) are rasterised late; the delay
    // after their first draw, and between looks while something animates.
    static constexpr qint64 kLateFromPixels = 160 * 1000;
    static constexpr qint64 kLateMs = 250;
    static constexpr qint64 kStillRetryMs = 100;
    // However long the animations go on, a picture waits no longer.
    static constexpr qint64 kLateAtMostMs = 2000;
    int size() const { return static_cast<int>(images_.count()); }  // images held

    struct Key {
        QString source, part;
        int width, height;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& k, size_t seed = 0) {
            return qHashMulti(seed, k.source, k.part, k.width, k.height);
        }
    };

private:
    // A rasterised part, where it has any ink (InkedParts), and where it is
    // opaque (OpaquePixels).
    struct Picture {
        QImage image;
        std::vector<QRect> inked;  // in the image's pixels
        QRect opaque;
    };
    // Where a picture drawn into `bounds` through `t` lands, and at what size.
    struct Placement {
        Key key;
        QPoint at;
        bool cacheable;
    };
    Placement placementOf(const ArtPicture& picture, const QRectF& bounds,
                          const QTransform& t) const;
    static Picture rasterise(QSvgRenderer& renderer, int width, int height);
    static qsizetype costOf(int width, int height);  // in the cache's kilobytes
    // Keeps the picture as the newest of its art.
    void keep(const Key& key, const Picture& picture);
    void rasteriseLate();
    void scheduleLate(qint64 ms);

    struct Late {
        Key key;
        ArtPicture picture;
        const DisplayObject* drawer;  // compared, never followed, until found on the stage
    };
    Scheduler* scheduler_ = nullptr;
    std::function<bool()> animating_;
    DisplayObject* root_ = nullptr;
    std::vector<Late> late_;
    bool lateScheduled_ = false;
    qint64 lateSince_ = 0;  // when the oldest late picture was first drawn

    QCache<Key, Picture> images_;  // cost in kilobytes
    // The key of each picture's last rasterisation (width and height included).
    QHash<QPair<QString, QString>, Key> newest_;
};
