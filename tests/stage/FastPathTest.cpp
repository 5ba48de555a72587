// Each fast path of the renderer, in a scene built for it: taken, it spares
// work that the render counters show (objects painted, pixels copied, faded
// or filled, caches redrawn, masks clipped along their outline, stripes);
// beside it, the same scene changed so that the path must not be taken, and
// the work is done. A path that silently stops being taken fails here, though
// every picture stays right.
#include <gtest/gtest.h>

#include <QPainter>
#include <functional>
#include <memory>
#include <ostream>

#include "StageFixture.h"
#include "stage/Art.h"
#include "stage/ArtLibrary.h"
#include "stage/DisplayContainer.h"
#include "stage/Renderer.h"
#include "stage/Shape.h"

namespace {

const QSize kDevice(480, 800);
const QColor kBackground(255, 255, 255);
const qint64 kAll = qint64(kDevice.width()) * kDevice.height();

void fill(Shape& s, const QColor& c, const QRectF& r) {
    s.clear();
    s.beginFill(c);
    s.drawRect(r.x(), r.y(), r.width(), r.height());
    s.endFill();
}

// A piece whose content may change every frame, as a gliding map's does.
class Piece : public Shape {
public:
    bool everyFrame = false;
    Description describe() const override {
        Description d;
        d.changesEveryFrame = everyFrame;
        return d;
    }
};

// A container that may say its children change size every frame, as a
// gliding map says of its markers.
class Holder : public DisplayContainer {
public:
    bool animating = false;
    Description describe() const override {
        Description d;
        d.animatesItsChildren = animating;
        return d;
    }
};

// A screen over a backdrop, both whole-window; small pieces on the screen,
// far apart: one at the top in a holder, one at the bottom, one in the
// middle. A mask of the window's size, applied by the rows that want one, and
// art, made by the rows that show it.
struct Scene {
    Shape backdrop;
    DisplayContainer screen;
    Shape face;
    Holder holder;
    Piece top;
    Shape bottom, middle;
    Shape mask;
    std::unique_ptr<Art> art;

    Scene() {
        fill(backdrop, QColor(30, 30, 30), {0, 0, 480, 800});
        fill(face, QColor(0, 91, 181), {0, 0, 480, 800});
        fill(top, QColor(250, 200, 0), {20, 20, 40, 40});
        fill(bottom, QColor(0, 200, 120), {20, 700, 40, 40});
        fill(middle, QColor(200, 40, 40), {200, 300, 40, 40});
        fill(mask, Qt::black, {0, 0, 480, 800});
        screen.addChild(&face);
        holder.addChild(&top);
        screen.addChild(&holder);
        screen.addChild(&bottom);
        screen.addChild(&middle);
    }
    // A frame around the screen, hollow but for a thin translucent border, as
    // a map's; its other part, a slab over the whole screen, hidden.
    void showFrame() {
        ArtLibrary::setDirectory(QStringLiteral(TORVEL_TEST_DATA "/art"));
        art = ArtLibrary::create(QStringLiteral("Frame"));
        art->part(QStringLiteral("slab"))->setVisible(false);
        screen.addChild(art.get());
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
     [](Scene& s) { s.face.setAlpha(0.99); }, [](Scene& s) { s.screen.stage()->requestRepaint(); },
     true,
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
    {"ARectangularMaskClipsAsARectangle", [](Scene& s) { s.screen.setMask(&s.mask); },
     // Rounded, the mask is a rectangle only in the stripes between its corners.
     [](Scene& s) {
         s.mask.clear();
         s.mask.beginFill(Qt::black);
         s.mask.drawRoundRect(0, 0, 480, 800, CornerRadii::all(40));
         s.mask.endFill();
     },
     [](Scene& s) { s.screen.stage()->requestRepaint(); }, false,
     [](const RenderCounters& c, bool taken) {
         // The top stripe and the bottom one hold the corners.
         EXPECT_EQ(c.pathClips, taken ? 0 : 2);
     }},
    {"AFadingOpaqueImageIsBlendedWithoutAlpha", [](Scene& s) { s.screen.setCacheAsBitmap(true); },
     // At full opacity the image is copied as it is: as an image without
     // alpha, a copy onto rows that line up a few pixels apart stalls.
     [](Scene& s) { s.screen.setAlpha(1.0); }, [](Scene& s) { s.screen.setAlpha(0.5); }, false,
     [](const RenderCounters& c, bool taken) {
         EXPECT_EQ(c.pixelsCopied, kAll);
         EXPECT_EQ(c.pixelsCopiedOpaque, taken ? kAll : 0);
     }},
    {"ACacheWhoseContentChangesEveryFrameIsDrawnLive",
     [](Scene& s) { s.screen.setCacheAsBitmap(true); },
     // Changed once, the content is redrawn into the image, which is copied.
     [](Scene& s) { s.top.everyFrame = false; },
     [](Scene& s) {
         s.top.everyFrame = true;
         s.top.setX(s.top.x() + 5);
     },
     false,
     [](const RenderCounters& c, bool taken) {
         EXPECT_EQ(c.cacheRedraws, taken ? 0 : 1);
         if (taken)
             EXPECT_EQ(c.pixelsCopied, 0);
         else
             EXPECT_GT(c.pixelsCopied, 0);
     }},
    {"ACacheGrowingUnderAnAnimatingParentIsScaledFromItsImage",
     [](Scene& s) {
         s.screen.setCacheAsBitmap(true);
         s.top.setCacheAsBitmap(true);
     },
     // Its parent still, each new size is drawn anew.
     [](Scene& s) { s.holder.animating = false; },
     [](Scene& s) {
         s.holder.animating = true;
         s.top.setScaleX(1.5);
         s.top.setScaleY(1.5);
     },
     false,
     [](const RenderCounters& c, bool taken) {
         // The screen's image, where the piece grew; the piece's own too, when withheld.
         EXPECT_EQ(c.cacheRedraws, taken ? 1 : 2);
     }},
    {"ArtCopiesOnlyWhereItsPictureHoldsInk", [](Scene& s) { s.showFrame(); },
     // A picture inked nearly all over is copied whole.
     [](Scene& s) {
         s.art->part(QStringLiteral("frame"))->setVisible(false);
         s.art->part(QStringLiteral("slab"))->setVisible(true);
     },
     [](Scene& s) { s.middle.setX(s.middle.x() + 5); }, false,
     [](const RenderCounters& c, bool taken) {
         // The change lies in the frame's hole, which holds no piece of it.
         EXPECT_EQ(c.artPixelsCopied, taken ? 0 : kAll);
     }},
};

void PrintTo(const Path& path, std::ostream* os) {
    *os << path.name;
}

// Paints what changed into a window's image, as the window does.
class WindowTest : public StageTest {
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

class FastPathTest : public WindowTest, public ::testing::WithParamInterface<Path> {};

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

// A paint in stripes of Renderer::kStripeRows, each a walk of the render
// list: a tall region is no single fill the raster engine spreads over its
// threads, and a region within one stripe's rows is walked once.
struct StripeCase {
    const char* name;
    std::function<void(Scene&)> setUp;
    std::function<void(Scene&)> change;
    int stripes;  // painted by the render after the change
};

void PrintTo(const StripeCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr int kWindowStripes = (800 + Renderer::kStripeRows - 1) / Renderer::kStripeRows;

const StripeCase kStripeCases[] = {
    {"TheWholeWindowInStripes", [](Scene&) {}, [](Scene& s) { s.screen.stage()->requestRepaint(); },
     kWindowStripes},
    {"AChangeWithinOneStripeIsOneWalk", [](Scene&) {}, [](Scene& s) { s.top.setX(s.top.x() + 5); },
     1},
    // The rows between them hold nothing to paint.
    {"TwoChangesFarApartAreTwoWalks", [](Scene&) {},
     [](Scene& s) {
         s.top.setX(s.top.x() + 5);
         s.middle.setX(s.middle.x() + 5);
     },
     2},
    {"ACacheDrawnWholeInStripesToo", [](Scene& s) { s.screen.setCacheAsBitmap(true); },
     [](Scene& s) { s.screen.invalidateContent(); }, 2 * kWindowStripes},
};

class StripeTest : public WindowTest, public ::testing::WithParamInterface<StripeCase> {};

TEST_P(StripeTest, EveryPaintGoesInStripesWhereItHasRows) {
    const StripeCase& c = GetParam();
    Scene s;
    stage().addChild(&s.backdrop);
    stage().addChild(&s.screen);
    c.setUp(s);
    window_.fill(kBackground);
    paint(false);
    c.change(s);
    paint(false);
    EXPECT_EQ(stage().renderCounters().stripesPainted, c.stripes);
    stage().removeChild(&s.screen);
    stage().removeChild(&s.backdrop);
}

INSTANTIATE_TEST_SUITE_P(Cases, StripeTest, ::testing::ValuesIn(kStripeCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
