// Frame times of a map view at 1080 x 1920 device pixels while it pans under
// a finger and while it glides between zoom levels, all over tiles already
// held, for the full screen and for the Home screen's 480 x 420 map with a
// marker and a ring. A frame is the input (or the animation step) plus
// Renderer::render into a QImage. Prints the median and the 99th percentile.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "map/geometry/GeoBounds.h"
#include "map/tiles/TileSource.h"
#include "map/view/MapImageOverlay.h"
#include "map/view/MapMarker.h"
#include "map/view/MapView.h"
#include "stage/Renderer.h"
#include "stage/Runtime.h"
#include "stage/Shape.h"

namespace {

const GeoPoint kFlorence(43.7696, 11.2558);

// Answers from memory when told to; each tile a small pattern, so blits move
// real pixels rather than a flat fill.
class MemoryTileSource final : public TileSource {
public:
    void requestTile(const TileKey& key) override { waiting_.push_back(key); }
    void answerAll() {
        std::vector<TileKey> keys;
        keys.swap(waiting_);
        for (const TileKey& k : keys) emit tileReady(k, imageFor(k));
    }

private:
    static QImage imageFor(const TileKey& key) {
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((key.x * 31 + key.y * 57 + key.z * 97) % 360, 60, 235));
        QPainter p(&image);
        p.setPen(QColor(0x88C4FF));
        for (int i = 0; i < 256; i += 32) {
            p.drawLine(i, 0, 255 - i, 255);
            p.drawLine(0, i, 255, 255 - i);
        }
        return image;
    }
    std::vector<TileKey> waiting_;
};

struct Figures {
    double median = 0, p99 = 0;
};

Figures figures(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))]};
}

class Bench {
public:
    Bench(double width, double height, double top, bool overlays)
        : map_(&source_, {runtime_.scheduler(), runtime_.animator()}) {
        map_.setSize(width, height);
        map_.setY(top);
        runtime_.stage().addChild(&map_);
        source_.answerAll();
        map_.setCenter(kFlorence, 13);
        map_.setContinuousZoom(true);
        ring_.beginFill(QColor(0x0076EB), 0.18);
        ring_.lineStyle(2, QColor(0x0076EB));
        ring_.drawCircle(100, 100, 99);
        if (overlays) {
            map_.addOverlay(&area_);
            map_.addOverlay(&dot_);
        }
        warm();
    }

    Figures pan() {
        std::vector<double> ms;
        const QPointF start(map_.viewWidth() / 2, map_.viewHeight() / 2);
        Stage& stage = runtime_.stage();
        stage.pointerDown(map_.localToGlobal(start));
        for (int f = 0; f < kFrames; ++f) {
            // Back and forth over 200 units, so the tiles stay the warmed ones.
            const double t = double(f % 100) / 100.0;
            const double along = 200.0 * (t < 0.5 ? t * 2 : 2 - t * 2);
            QElapsedTimer timer;
            timer.start();
            stage.pointerMove(map_.localToGlobal(start + QPointF(along, along * 0.6)));
            frame();
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        stage.pointerUp(map_.localToGlobal(start));
        return figures(ms);
    }

    Figures zoom() {
        std::vector<double> ms;
        for (int f = 0; f < kFrames; ++f) {
            if (f % 20 == 0) map_.setZoom((f / 20) % 2 ? 13 : 14, true);
            QElapsedTimer timer;
            timer.start();
            runtime_.scheduler().advance(Animator::kFrameMs);
            frame();
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        return figures(ms);
    }

private:
    static constexpr int kFrames = 400;

    void frame() {
        QPainter p(&device_);
        Renderer::render(p, runtime_.stage(), QSizeF(device_.size()));
    }

    // Every tile the frames will need, at both levels and all pan positions.
    void warm() {
        for (double z : {13.0, 14.0}) {
            map_.setCenter(kFlorence, z);
            for (int step = 0; step <= 4; ++step) {
                const QPointF c(map_.viewWidth() / 2, map_.viewHeight() / 2);
                map_.setCenter(map_.fromLocal(c - QPointF(50.0 * step, 30.0 * step)), z);
                source_.answerAll();
                frame();
            }
        }
        map_.setCenter(kFlorence, 13);
        source_.answerAll();
        frame();
    }

    Runtime runtime_;
    MemoryTileSource source_;
    MapView map_;
    Shape ring_;
    MapImageOverlay area_{&ring_, boundsAroundKm(kFlorence, 1)};
    MapMarker dot_{kFlorence, DotLook{QColor(0x0076EB), QColor(0x005BB5), 0.8, 10, true}};
    QImage device_{1080, 1920, QImage::Format_ARGB32_Premultiplied};
};

void report(const char* name, const Figures& f) {
    std::printf("  %-28s median %6.2f ms   p99 %6.2f ms\n", name, f.median, f.p99);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::printf("map view frames at 1080x1920 over cached tiles (400 frames each)\n");
    {
        Bench full(480, 800, 0, false);
        report("full screen, pan", full.pan());
        report("full screen, zoom glide", full.zoom());
    }
    {
        Bench home(480, 420, 160, true);
        report("480x420 + ring + dot, pan", home.pan());
        report("480x420 + ring + dot, zoom", home.zoom());
    }
    return 0;
}
