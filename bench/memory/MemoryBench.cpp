// Resident memory with the map shown after panning over at least 500 tiles: a
// 480 x 420 map view on the stage, panned east by simulated finger drags (and a
// row further south every few drags), every frame rendered into a device image
// (1080 x 1920 unless --device=WxH says otherwise). The tile source answers
// each request on the next turn of the clock with an image freshly decoded from
// PNG bytes, as a network or disk source hands them over, so no two tiles share
// pixels. Prints VmRSS (and the peak, VmHWM) from /proc/self/status before the
// map, with its first screen shown, and after the panning, with the number of
// tiles requested and the number the view keeps. Without --device it runs
// itself once for each of 480 x 800 and 1080 x 1920, each in a fresh process
// so that one size's memory does not count against the other's.
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <cstdio>

#include "map/tiles/TileSource.h"
#include "map/view/MapView.h"
#include "stage/Renderer.h"
#include "stage/Runtime.h"

namespace {

const GeoPoint kFlorence(43.7696, 11.2558);
constexpr double kZoom = 14;
constexpr int kTilesWanted = 500;
constexpr qint64 kFrameMs = 16;

class DecodingTileSource final : public TileSource {
public:
    DecodingTileSource() : png_(makePng()) {}

    void requestTile(const TileKey& key) override {
        asked_.insert(key);
        Runtime::current().scheduler().schedule(0, [this, key] {
            QImage image = QImage::fromData(png_, "PNG");
            emit tileReady(key, image);
        });
    }

    int distinctRequests() const { return int(asked_.size()); }

private:
    static QByteArray makePng() {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(QColor(0xF2EFE9));
        QPainter p(&tile);
        p.setPen(QColor(0x88C4FF));
        for (int i = 0; i < 256; i += 16) p.drawLine(i, 0, 255 - i, 255);
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        return bytes;
    }

    QByteArray png_;
    QSet<TileKey> asked_;
};

// kB, from /proc/self/status.
long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

void printMemory(const char* when) {
    std::printf("  %-34s VmRSS %7.1f MiB   VmHWM %7.1f MiB\n", when, statusKb("VmRSS") / 1024.0,
                statusKb("VmHWM") / 1024.0);
}

QSize deviceFrom(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const auto m = QRegularExpression(QStringLiteral("^--device=(\\d+)x(\\d+)$"))
                           .match(QString::fromLocal8Bit(argv[i]));
        if (m.hasMatch()) return {m.captured(1).toInt(), m.captured(2).toInt()};
    }
    return {};
}

// Runs this program again for each device size and passes its output on.
int runEachSize(const char* self) {
    int status = 0;
    for (const char* size : {"480x800", "1080x1920"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QString::fromLocal8Bit(self),
                    {QStringLiteral("--device=") + QLatin1String(size)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QSize deviceSize = deviceFrom(argc, argv);
    if (deviceSize.isEmpty()) {
        const QCoreApplication parent(argc, argv);
        return runEachSize(argv[0]);
    }
    QGuiApplication app(argc, argv);
    Runtime runtime;
    Stage& stage = runtime.stage();
    QImage device(deviceSize, QImage::Format_ARGB32_Premultiplied);
    auto frame = [&] {
        runtime.scheduler().advance(kFrameMs);
        QPainter p(&device);
        p.fillRect(device.rect(), Qt::white);
        Renderer::render(p, stage, QSizeF(device.size()));
    };

    std::printf(
        "map view 480x420 on the stage, rendered at %dx%d, panned over %d+ tiles at zoom %g\n",
        deviceSize.width(), deviceSize.height(), kTilesWanted, kZoom);
    frame();
    printMemory("before the map:");

    DecodingTileSource source;
    MapView map(&source, {runtime.scheduler(), runtime.animator()});
    map.setSize(480, 420);
    map.setY(160);
    stage.addChild(&map);
    frame();
    map.setCenter(kFlorence, kZoom);
    for (int i = 0; i < 10; ++i) frame();
    printMemory("map shown, first screen of tiles:");
    const int firstScreen = source.distinctRequests();

    // Each drag pulls the map 360 units to the left in 18 moves of a frame each;
    // every eighth drag goes up instead, so the next row of tiles comes in.
    const QPointF centre = map.localToGlobal(QPointF(240, 210));
    int drags = 0;
    while (source.distinctRequests() < kTilesWanted && drags < 2000) {
        const QPointF step = ++drags % 8 == 0 ? QPointF(0, -20) : QPointF(-20, 0);
        QPointF at = centre - step * 9;
        stage.pointerDown(at);
        frame();
        for (int m = 0; m < 18; ++m) {
            at += step;
            stage.pointerMove(at);
            frame();
        }
        stage.pointerUp(at);
        frame();
    }
    for (int i = 0; i < 10; ++i) frame();
    printMemory("after panning:");
    std::fflush(stdout);
    std::printf("  drags %d, tiles requested %d (first screen %d), tiles cached %d of %d\n", drags,
                source.distinctRequests(), firstScreen, map.cachedTileCount(), map.tileLimit());
    stage.removeChild(&map);
    return 0;
}
