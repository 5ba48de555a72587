// What an opaque object covers is not drawn beneath it (a map over a screen's
// background in every frame of a glide), and the picture never shows that:
// wherever partial opacity, a turn, a mask or a cached image's pixels could
// let the background through, it is drawn.
#include <gtest/gtest.h>

#include <QPainter>
#include <functional>
#include <ostream>
#include <string>

#include "StageFixture.h"
#include "stage/DisplayContainer.h"
#include "stage/Renderer.h"
#include "stage/Shape.h"

namespace {

// A background over the whole stage that notes where it was asked to paint.
struct Backdrop : Shape {
    Backdrop() {
        beginFill(QColor(200, 40, 40));
        drawRect(0, 0, 480, 800);
        endFill();
    }
    void paintContent(QPainter& p) const override {
        painted += p.transform().mapRect(p.clipBoundingRect()).toAlignedRect();
        Shape::paintContent(p);
    }
    mutable QRegion painted;
};

// A square that says it is opaque, or not; the picture must be the same.
struct Panel : Shape {
    explicit Panel(QColor c) { paint(c); }
    void paint(QColor c) {
        clear();
        beginFill(c);
        drawRect(0, 0, 200, 300);
        endFill();
    }
    Description describe() const override {
        Description d;
        if (claimsOpaque) d.opaqueArea = contentBounds();
        return d;
    }
    bool claimsOpaque = true;
};

struct Scene {
    DisplayContainer screen;
    Backdrop backdrop;
    DisplayContainer holder;  // the panel one level down, as the map lies in a screen
    Panel panel{QColor(40, 90, 200)};
    Shape mask;
    Shape label;  // drawn over the panel

    Scene() {
        screen.addChild(&backdrop);
        screen.addChild(&holder);
        holder.addChild(&panel);
        holder.setPosition(100.3, 200.6);  // fractional on every device
        label.beginFill(QColor(250, 250, 250, 160));
        label.drawRect(150, 300, 100, 40);
        label.endFill();
        screen.addChild(&label);
    }
};

struct Case {
    const char* name;
    std::function<void(Scene&)> setUp;
    bool occludes;  // whether the backdrop may be left out under the panel
};

const Case kCases[] = {
    {"Plain", [](Scene&) {}, true},
    {"InsideACachedScreen", [](Scene& s) { s.screen.setCacheAsBitmap(true); }, true},
    {"HalfTransparent", [](Scene& s) { s.panel.setAlpha(0.5); }, false},
    {"InAHalfTransparentHolder", [](Scene& s) { s.holder.setAlpha(0.5); }, false},
    {"Turned", [](Scene& s) { s.holder.setRotation(5); }, false},
    {"UnderARoundMask",
     [](Scene& s) {
         s.mask.beginFill(Qt::black);
         s.mask.drawCircle(200, 350, 90);
         s.mask.endFill();
         s.screen.addChild(&s.mask);
         s.panel.setMask(&s.mask);
     },
     false},
    {"UnderASmallerRectangularMask",
     [](Scene& s) {
         s.mask.beginFill(Qt::black);
         s.mask.drawRect(120, 220, 100, 100);
         s.mask.endFill();
         s.screen.addChild(&s.mask);
         s.panel.setMask(&s.mask);
     },
     true},
    // A cached image covers what its pixels were found to cover.
    {"CachedItself", [](Scene& s) { s.holder.setCacheAsBitmap(true); }, true},
    {"CachedWithTranslucentPixels",
     [](Scene& s) {
         s.holder.setCacheAsBitmap(true);
         s.panel.setAlpha(0.5);
     },
     false},
};

struct Params {
    Case c;
    QSize device;
};
void PrintTo(const Params& p, std::ostream* os) {
    *os << p.c.name << " at " << p.device.width() << "x" << p.device.height();
}

class OcclusionTest : public StageTest, public ::testing::WithParamInterface<Params> {
protected:
    // Renders the scene, changes the panel's colour and renders again, as a
    // frame does; answers the second picture, and where the backdrop painted.
    QImage twoFrames(bool claimsOpaque, QRegion* backdropPainted) {
        Scene s;
        s.panel.claimsOpaque = claimsOpaque;
        GetParam().c.setUp(s);
        stage().addChild(&s.screen);
        const QSize device = GetParam().device;
        QImage image(device, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            Renderer::render(p, stage(), QSizeF(device));
        }
        s.panel.paint(QColor(30, 160, 90));
        s.backdrop.painted = QRegion();
        const QRegion region =
            stage().takeChanges(Renderer::fitTransform(stage(), QSizeF(device)), image.rect());
        {
            QPainter p(&image);
            p.setClipRegion(region);
            p.fillRect(image.rect(), Qt::white);
            Renderer::render(p, stage(), QSizeF(device), region);
        }
        if (backdropPainted) *backdropPainted = s.backdrop.painted;
        stage().removeChild(&s.screen);
        return image;
    }
    // The panel's device pixels, a pixel in from its edges.
    QRect panelInterior() const {
        const QSize d = GetParam().device;
        const double sx = d.width() / 480.0, sy = d.height() / 800.0;
        return QRectF(QPointF(100.3 * sx, 200.6 * sy), QPointF(300.3 * sx, 500.6 * sy))
            .toAlignedRect()
            .adjusted(2, 2, -2, -2);
    }
};

TEST_P(OcclusionTest, LeavesOutOnlyWhatCannotShowAndThePictureIsTheSame) {
    QRegion painted;
    const QImage optimised = twoFrames(true, &painted);
    const QImage reference = twoFrames(false, nullptr);
    EXPECT_EQ(optimised, reference) << "the picture changed";
    // A mask window narrows the cover: only inside it is the backdrop left out.
    QRect interior = panelInterior();
    if (std::string(GetParam().c.name) == "UnderASmallerRectangularMask") {
        const QSize d = GetParam().device;
        interior &= QRectF(120 * d.width() / 480.0, 220 * d.height() / 800.0,
                           100 * d.width() / 480.0, 100 * d.height() / 800.0)
                        .toAlignedRect()
                        .adjusted(2, 2, -2, -2);
    }
    if (GetParam().c.occludes)
        EXPECT_FALSE(painted.intersects(interior)) << "the backdrop was drawn under the panel";
    else
        EXPECT_TRUE(painted.intersects(interior)) << "the backdrop was left out where it shows";
}

std::vector<Params> allParams() {
    std::vector<Params> out;
    for (const Case& c : kCases)
        for (QSize d : {QSize(480, 800), QSize(1080, 1920), QSize(333, 517)}) out.push_back({c, d});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, OcclusionTest, ::testing::ValuesIn(allParams()),
                         [](const ::testing::TestParamInfo<Params>& testInfo) {
                             return std::string(testInfo.param.c.name) + "At" +
                                    std::to_string(testInfo.param.device.width()) + "x" +
                                    std::to_string(testInfo.param.device.height());
                         });

}  // namespace
