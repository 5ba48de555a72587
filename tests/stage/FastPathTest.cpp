// Each fast path of the renderer, in a scene built for it: taken, it spares
// work that the render counters show (objects painted, pixels copied or
// faded, caches redrawn); beside it, the same scene changed so that the path
// must not be taken, and the work is done. A path that silently stops being
// taken fails here, though every picture stays right.
#include <gtest/gtest.h>

#include <QPainter>
#include <functional>
#include <ostream>

#include "StageFixture.h"
#include "stage/DisplayContainer.h"
#include "stage/Renderer.h"
#include "stage/Shape.h"

namespace {

const QSize kDevice(480, 800);
const QColor kBackground(255, 255, 255);

void fill(Shape& s, const QColor& c, const QRectF& r) {
    s.clear();
    s.beginFill(c);
    s.drawRect(r.x(), r.y(), r.width(), r.height());
    s.endFill();
}

// A screen over a backdrop, both whole-window; three small pieces on the
// screen, far apart.
struct Scene {
    Shape backdrop;
    DisplayContainer screen;
    Shape face, top, bottom;
    Shape mask;

    Scene() {
        fill(backdrop, QColor(30, 30, 30), {0, 0, 480, 800});
        fill(face, QColor(0, 91, 181), {0, 0, 480, 800});
        fill(top, QColor(250, 200, 0), {20, 20, 40, 40});
        fill(bottom, QColor(0, 200, 120), {20, 700, 40, 40});
        fill(mask, Qt::black, {0, 0, 480, 800});
        screen.addChild(&face);
        screen.addChild(&top);
        screen.addChild(&bottom);
    }
};

struct Path {
    const char* name;
    std::function<void(Scene&)> setUp;     // before the first render
    std::function<void(Scene&)> withheld;  // what must keep the path from being taken
    std::function<void(Scene&)> change;    // between the first render and the one counted
    bool background;                       // painted as a window is, over a colour
    // The counted render's work, taken and not taken.
    std::function<void(const RenderCounters&, bool taken)> expect;
};

const Path kPaths[] = {
    {"OcclusionLeavesOutWhatACachedScreenCovers", [](Scene& s) { s.screen.setCacheAsBitmap(true); },
     // Not wholly opaque, the screen covers nothing.
     [](Scene& s) { s.screen.setAlpha(0.99); },
     [](Scene& s) { s.screen.stage()->requestRepaint(); }, false,
     [](const RenderCounters& c, bool taken) {
         // Taken, the backdrop is not painted at all; the screen is one copy.
         if (taken)
             EXPECT_EQ(c.objectsPainted, 0);
         else
             EXPECT_GT(c.objectsPainted, 0);
         EXPECT_EQ(c.cacheRedraws, 0);
     }},
    {"TheBackgroundIsNotFilledUnderAnOpaqueScreen",
     [](Scene& s) {
         s.backdrop.setVisible(false);
         s.screen.setCacheAsBitmap(true);
     },
     // Its image not opaque, the screen covers nothing.
     [](Scene& s) { s.face.setAlpha(0.99); },
     [](Scene& s) { s.screen.stage()->requestRepaint(); }, true,
     [](const RenderCounters& c, bool taken) {
         EXPECT_EQ(c.pixelsFilled, taken ? 0 : qint64(kDevice.width()) * kDevice.height());
     }},
    {"AFadeOverTheBackgroundIsOnePass",
     [](Scene& s) {
         s.backdrop.setVisible(false);
         s.screen.setCacheAsBitmap(true);
     },
     // A mask on the way: the fade is a fill and a blend.
     [](Scene& s) { s.screen.setMask(&s.mask); }, [](Scene& s) { s.screen.setAlpha(0.5); }, true,
     [](const RenderCounters& c, bool taken) {
         const qint64 all = qint64(kDevice.width()) * kDevice.height();
         EXPECT_EQ(c.pixelsFaded, taken ? all : 0);
         EXPECT_EQ(c.pixelsCopied, taken ? 0 : all);
     }},
    {"APartOfACacheIsRedrawnAlone", [](Scene& s) { s.screen.setCacheAsBitmap(true); },
     [](Scene& s) { s.screen.invalidateContent(); }, [](Scene& s) { s.top.setX(s.top.x() + 5); },
     false,
     [](const RenderCounters& c, bool taken) {
         EXPECT_EQ(c.cacheRedraws, 1);
         // The face beneath the piece and the piece, not the piece far below.
         if (taken)
             EXPECT_EQ(c.objectsPainted, 2);
         else
             EXPECT_GT(c.objectsPainted, 3);
     }},
    {"OnlyTheChangedAreaIsRepainted", [](Scene&) {},
     [](Scene& s) { s.screen.stage()->requestRepaint(); },
     [](Scene& s) { s.top.setX(s.top.x() + 5); }, false,
     [](const RenderCounters& c, bool taken) {
         // The backdrop, the face and the piece there; the far piece is not visited.
         if (taken)
             EXPECT_EQ(c.objectsPainted, 3);
         else
             EXPECT_GT(c.objectsPainted, 4);
     }},
};

void PrintTo(const Path& path, std::ostream* os) {
    *os << path.name;
}

class FastPathTest : public StageTest, public ::testing::WithParamInterface<Path> {
protected:
    void paint(bool background) {
        QPainter p(&window_);
        const QRegion region =
            stage().takeChanges(Renderer::fitTransform(stage(), kDevice), window_.rect());
        if (background)
            Renderer::render(p, stage(), kDevice, region, kBackground);
        else
            Renderer::render(p, stage(), kDevice, region);
    }

    QImage window_{kDevice, QImage::Format_ARGB32_Premultiplied};
};

TEST_P(FastPathTest, IsTakenWhereItMayAndOnlyThere) {
    const Path& path = GetParam();
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "taken" : "withheld");
        Scene s;
        stage().addChild(&s.backdrop);
        stage().addChild(&s.screen);
        path.setUp(s);
        window_.fill(kBackground);
        paint(path.background);
        path.change(s);
        // Withheld after the change, so that the change is the same for both.
        if (!taken) path.withheld(s);
        paint(path.background);
        path.expect(stage().renderCounters(), taken);
        stage().removeChild(&s.screen);
        stage().removeChild(&s.backdrop);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FastPathTest, ::testing::ValuesIn(kPaths),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
