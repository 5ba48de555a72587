// Frame times of a 1080 x 1920 render of about 200 objects while one container
// slides across, with and without cacheAsBitmap on the sliding container.
// Prints the median and the 99th percentile of each and their ratio.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "stage/Renderer.h"
#include "stage/Runtime.h"
#include "stage/Shape.h"
#include "stage/TextField.h"

namespace {

// The container gets raw pointers while objects owns the children, so the two have to live and die
// together.
struct Scene {
    DisplayContainer screen;
    std::vector<std::unique_ptr<DisplayObject>> objects;

    Scene() {
        for (int i = 0; i < 200; ++i) {
            // Ten columns 48 apart and twenty rows 40 apart fill 480 x 800 units: i = 57 lands at
            // x 336, y 200.
            const double x = (i % 10) * 48.0, y = (i / 10) * 40.0;
            // The mix comes to 50 text fields, 50 circles and 100 rounded rectangles.
            if (i % 4 == 0) {
                auto t = std::make_unique<TextField>();
                TextFormat f;
                f.size = 16;
                f.color = QColor("#005BB5");
                t->setFormat(f);
                t->setWidth(46);
                t->setHeight(30);
                t->setText(QStringLiteral("Row %1").arg(i));
                t->setPosition(x, y);
                objects.push_back(std::move(t));
            } else {
                auto s = std::make_unique<Shape>();
                s->beginFill(QColor::fromHsv((i * 37) % 360, 160, 230));
                s->lineStyle(2, QColor("#0076EB"));
                if (i % 3 == 0)
                    s->drawCircle(22, 18, 16);
                else
                    s->drawRoundRect(2, 2, 44, 34, CornerRadii::all(6));
                s->setPosition(x, y);
                objects.push_back(std::move(s));
            }
            screen.addChild(objects.back().get());
        }
    }
};

struct Figures {
    double median, p99;
};

// Builds its own runtime and scene on each call, so the cached run inherits nothing from the plain
// one.
Figures measure(bool cached) {
    Runtime runtime;
    Scene scene;
    scene.screen.setCacheAsBitmap(cached);
    runtime.stage().addChild(&scene.screen);
    QImage device(1080, 1920, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    const int count = 240;
    for (int f = 0; f < count; ++f) {
        // Moved before the timer starts, so only drawing is measured. x runs from 480 through 240
        // at frame 120 to 2 at frame 239, a new position every frame.
        scene.screen.setX(480.0 * (1.0 - double(f) / count));  // slide in from the right
        QElapsedTimer t;
        t.start();
        device.fill(Qt::white);
        QPainter p(&device);
        Renderer::render(p, runtime.stage(), QSizeF(device.size()));
        // Ends the painter before the clock is read, so work it finishes on closing counts towards
        // the frame.
        p.end();
        frames.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // The scene is destroyed before the runtime, so it leaves the stage while both still exist.
    runtime.stage().removeChild(&scene.screen);
    std::sort(frames.begin(), frames.end());
    // With 240 sorted frames these are indexes 120 and 237, which leaves two slower frames above
    // the p99.
    return {frames[frames.size() / 2], frames[size_t(frames.size() * 0.99)]};
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is built, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Figures plain = measure(false);
    const Figures cached = measure(true);
    std::printf("render 200 objects at 1080x1920, sliding container\n");
    std::printf("  without cacheAsBitmap: median %.2f ms, p99 %.2f ms\n", plain.median, plain.p99);
    std::printf("  with cacheAsBitmap:    median %.2f ms, p99 %.2f ms\n", cached.median,
                cached.p99);
    // Above 1 means the cached container drew faster.
    std::printf("  ratio (without / with): median %.1fx, p99 %.1fx\n", plain.median / cached.median,
                plain.p99 / cached.p99);
    return 0;
}
