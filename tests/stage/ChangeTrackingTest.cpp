// What a paint redraws: the stage's changed region after each kind of change,
// its mapping onto a larger device, and a partial paint (of the screen and of a
// cached screen's image) that gives the same pixels as a whole one.
#include <gtest/gtest.h>

#include <QPainter>
#include <functional>
#include <vector>

#include "StageFixture.h"
#include "stage/Renderer.h"
#include "stage/Shape.h"
#include "stage/TextField.h"

namespace {
struct Square : Shape {
    Square(double x, double y, double w, double h, QColor c) {
        beginFill(c);
        drawRect(0, 0, w, h);
        setPosition(x, y);
    }
};

// A cached screen holding a backdrop, a text and a dot, and a square on the
// stage beside it.
class Scene {
public:
    explicit Scene(Stage& stage) : stage_(stage) {
        label.setWidth(120);
        label.setHeight(30);
        label.setPosition(100, 200);
        label.setText(QStringLiteral("00:01"));
        screen.addChild(&backdrop);
        screen.addChild(&label);
        screen.addChild(&dot);
        screen.setCacheAsBitmap(true);
        stage.addChild(&screen);
        stage.addChild(&square);
    }
    Stage& stage() { return stage_; }

    Square backdrop{0, 0, 300, 400, Qt::lightGray};
    TextField label;
    Square dot{20, 20, 10, 10, Qt::blue};
    Square square{300, 600, 50, 50, Qt::red};
    Square extra{400, 40, 20, 20, Qt::green};
    DisplayContainer screen;

private:
    Stage& stage_;
};

QImage paintAll(Stage& stage, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    Renderer::render(p, stage, QSizeF(size));
    return image;
}

// What the window does: only the changed region is cleared and drawn.
QRegion paintChanges(Stage& stage, QImage& image) {
    const QRegion region =
        stage.takeChanges(Renderer::fitTransform(stage, QSizeF(image.size())), image.rect());
    QPainter p(&image);
    p.setClipRegion(region);
    p.fillRect(image.rect(), Qt::white);
    Renderer::render(p, stage, QSizeF(image.size()), region);
    return region;
}

QRegion outward(std::initializer_list<QRect> rects) {
    QRegion r;
    for (const QRect& rect : rects) r += rect.adjusted(-1, -1, 1, 1);
    return r;
}

struct ChangeCase {
    const char* what;
    std::function<void(Scene&)> change;
    QRegion expected;  // at 480 x 800, one pixel a unit
};

class ChangedRegionTest : public StageTest, public ::testing::WithParamInterface<ChangeCase> {};
}  // namespace

TEST_P(ChangedRegionTest, OnlyTheChangedAreaIsRepainted) {
    Scene scene(stage());
    QImage image = paintAll(stage(), QSize(480, 800));
    ASSERT_FALSE(stage().needsRepaint());
    GetParam().change(scene);
    EXPECT_TRUE(stage().needsRepaint());
    const QRegion region = paintChanges(stage(), image);
    EXPECT_EQ(region, GetParam().expected & image.rect()) << GetParam().what;
    EXPECT_FALSE(stage().needsRepaint());
    EXPECT_TRUE(stage().takeChanges(QTransform(), image.rect()).isEmpty())
        << "a paint starts the tracking again";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedRegionTest,
    ::testing::Values(ChangeCase{"a new text repaints only its box",
                                 [](Scene& s) { s.label.setText(QStringLiteral("00:02")); },
                                 outward({QRect(100, 200, 120, 30)})},
                      ChangeCase{"a move repaints where it was and where it is",
                                 [](Scene& s) { s.dot.setPosition(200, 300); },
                                 outward({QRect(20, 20, 10, 10), QRect(200, 300, 10, 10)})},
                      ChangeCase{"several moves before a paint: the first place and the last",
                                 [](Scene& s) {
                                     s.dot.setPosition(200, 300);
                                     s.dot.setPosition(250, 350);
                                 },
                                 outward({QRect(20, 20, 10, 10), QRect(250, 350, 10, 10)})},
                      ChangeCase{"a fade repaints its own area",
                                 [](Scene& s) { s.square.setAlpha(0.5); },
                                 outward({QRect(300, 600, 50, 50)})},
                      ChangeCase{"hiding repaints where it was",
                                 [](Scene& s) { s.square.setVisible(false); },
                                 outward({QRect(300, 600, 50, 50)})},
                      ChangeCase{"removing repaints where it was",
                                 [](Scene& s) { s.stage().removeChild(&s.square); },
                                 outward({QRect(300, 600, 50, 50)})},
                      ChangeCase{"adding repaints where it comes",
                                 [](Scene& s) { s.stage().addChild(&s.extra); },
                                 outward({QRect(400, 40, 20, 20)})},
                      ChangeCase{"a moved cached screen costs its two rectangles",
                                 [](Scene& s) { s.screen.setX(40); },
                                 outward({QRect(0, 0, 300, 400), QRect(40, 0, 300, 400)})},
                      ChangeCase{"what changes under a hidden parent repaints nothing",
                                 [](Scene& s) {
                                     s.screen.setVisible(false);
                                     s.stage().takeChanges(QTransform(), QRect(0, 0, 480, 800));
                                     s.stage().repainted();
                                     s.label.setText(QStringLiteral("00:02"));
                                 },
                                 QRegion()},
                      ChangeCase{"a new quality repaints everything",
                                 [](Scene& s) { s.stage().setQuality(Stage::Quality::Low); },
                                 QRegion(0, 0, 480, 800)}),
    [](const ::testing::TestParamInfo<ChangeCase>& tested) {
        return "case" + std::to_string(tested.index);
    });

namespace {
// A square that changes colour without telling anyone, so that a paint
// shows the new colour only where a change was marked.
class Patch : public DisplayObject {
public:
    QColor colour = Qt::red;
    QRectF contentBounds() const override { return {0, 0, 200, 200}; }
    void paintContent(QPainter& p) const override { p.fillRect(contentBounds(), colour); }
};

// A screen at (40, 60) holding the patch at (100, 100): the patch's units
// (0, 0) lie at stage (140, 160).
struct PatchScene {
    explicit PatchScene(Stage& s) : stage(s) {
        patch.setPosition(100, 100);
        screen.addChild(&leftStrip);
        screen.addChild(&patch);
        screen.setPosition(40, 60);
        stage.addChild(&screen);
    }
    Stage& stage;
    Patch patch;
    Square leftStrip{100, 100, 40, 200, Qt::black};  // a mask for the patch's left 40 units
    DisplayContainer screen;
};

enum class Away { No, Hidden, OffStage };

struct PartCase {
    const char* name;
    std::function<void(PatchScene&)> arrange;
    Away away;         // where the screen is while the part changes
    QRect marked;      // stage units, repainted at once when the screen is there
    bool keptOutside;  // a cache keeps its old pixels beyond the part
};

void PrintTo(const PartCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangedPartTest : public StageTest, public ::testing::WithParamInterface<PartCase> {};
}  // namespace

// The patch turns blue but says only that its part (20, 30, 40, 50) changed:
// that part, mapped as the patch is drawn, is repainted at once, on the
// stage and inside the caches; the rest keeps the red it had in a cache.
TEST_P(ChangedPartTest, OnlyTheChangedPartIsRedrawn) {
    const PartCase c = GetParam();
    PatchScene scene(stage());
    if (c.arrange) c.arrange(scene);
    QImage image = paintAll(stage(), QSize(480, 800));
    if (c.away == Away::Hidden) scene.screen.setVisible(false);
    if (c.away == Away::OffStage) stage().removeChild(&scene.screen);
    paintChanges(stage(), image);

    scene.patch.colour = Qt::blue;
    scene.patch.invalidateContentArea(QRectF(20, 30, 40, 50));
    if (c.away == Away::No) {
        EXPECT_TRUE(stage().needsRepaint());
        EXPECT_EQ(paintChanges(stage(), image), outward({c.marked}) & image.rect());
    } else {
        EXPECT_FALSE(stage().needsRepaint()) << "nothing shows the part";
        if (c.away == Away::Hidden) scene.screen.setVisible(true);
        if (c.away == Away::OffStage) stage().addChild(&scene.screen);
        paintChanges(stage(), image);
    }
    // Everything, from the caches as they are now.
    stage().requestRepaint();
    paintChanges(stage(), image);
    const QPointF inside = scene.patch.localToGlobal({30, 55});
    const QPointF outside = scene.patch.localToGlobal({10, 150});
    EXPECT_EQ(image.pixelColor(inside.toPoint()), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(outside.toPoint()), QColor(c.keptOutside ? Qt::red : Qt::blue));
}

INSTANTIATE_TEST_SUITE_P(
    InPlace, ChangedPartTest,
    ::testing::Values(
        PartCase{"InAPlainScreen", {}, Away::No, QRect(160, 190, 40, 50), false},
        PartCase{"InACachedScreen", [](PatchScene& s) { s.screen.setCacheAsBitmap(true); },
                 Away::No, QRect(160, 190, 40, 50), true},
        PartCase{"CachedItself", [](PatchScene& s) { s.patch.setCacheAsBitmap(true); }, Away::No,
                 QRect(160, 190, 40, 50), true},
        PartCase{"Scaled", [](PatchScene& s) { s.patch.setScaleX(1.5); }, Away::No,
                 QRect(170, 190, 60, 50), false},
        PartCase{"ClippedToItsMask", [](PatchScene& s) { s.patch.setMask(&s.leftStrip); }, Away::No,
                 QRect(160, 190, 20, 50), false},
        PartCase{"ClippedToItsMaskInACachedScreen",
                 [](PatchScene& s) {
                     s.patch.setMask(&s.leftStrip);
                     s.screen.setCacheAsBitmap(true);
                 },
                 Away::No, QRect(160, 190, 20, 50), true},
        PartCase{"UnderAHiddenCachedScreen",
                 [](PatchScene& s) { s.screen.setCacheAsBitmap(true); },
                 Away::Hidden,
                 {},
                 true},
        // Off the stage nothing measures where the part will be shown: the
        // caches around it are redrawn whole.
        PartCase{"InACachedScreenOffTheStage",
                 [](PatchScene& s) { s.screen.setCacheAsBitmap(true); },
                 Away::OffStage,
                 {},
                 false}),
    [](const ::testing::TestParamInfo<PartCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

TEST_F(StageTest, ChangedAreasAreMappedOntoTheDeviceRoundingOutward) {
    Square dot(100.5, 200.25, 10, 10, Qt::blue);
    stage().addChild(&dot);
    QImage image = paintAll(stage(), QSize(1080, 1920));  // 2.25 x 2.4 pixels a unit
    dot.setX(101);
    const QRegion region = paintChanges(stage(), image);
    // Units 100.5 ... 111 across, 200.25 ... 210.25 down: pixels 226.125 ... 249.75
    // and 480.6 ... 504.6, each edge out to the next whole pixel and one more.
    EXPECT_EQ(region, QRegion(QRect(QPoint(225, 479), QPoint(250, 505))));
}

TEST_F(StageTest, APartialPaintGivesTheSamePixelsAsAWholeOne) {
    Scene scene(stage());
    QImage image = paintAll(stage(), QSize(480, 800));
    // A mark in the cached image, far from what changes: a partial redraw of the
    // cache keeps it, a whole one would wipe it.
    QImage& cached = scene.screen.bitmapCache().image;
    ASSERT_FALSE(cached.isNull());
    const QPoint markInCache =
        QPoint(60, 150) - scene.screen.bitmapCache().bounds.topLeft().toPoint();
    cached.setPixelColor(markInCache, Qt::magenta);

    scene.dot.setPosition(150, 120);     // inside the cache
    scene.square.setPosition(320, 500);  // on the stage
    paintChanges(stage(), image);
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 1);
    EXPECT_EQ(cached.pixelColor(markInCache), QColor(Qt::magenta)) << "the cache was redrawn whole";

    scene.screen.setCacheAsBitmap(false);  // the truth, drawn without any cache
    const QImage whole = paintAll(stage(), QSize(480, 800));
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (image.pixel(x, y) != whole.pixel(x, y) && QPoint(x, y) != QPoint(60, 150))
                ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(image.pixelColor(155, 125), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::lightGray)) << "the dot's old place is redrawn";
    EXPECT_EQ(image.pixelColor(310, 610), QColor(Qt::white)) << "the square's old place too";
}

TEST_F(StageTest, AnObjectDestroyedWhileShownIsRepaintedAway) {
    auto square = std::make_unique<Square>(300, 600, 50, 50, Qt::red);
    stage().addChild(square.get());
    QImage image = paintAll(stage(), QSize(480, 800));
    square.reset();
    paintChanges(stage(), image);
    EXPECT_EQ(image.pixelColor(320, 620), QColor(Qt::white));
}

TEST_F(StageTest, ACacheKeepsItsImageWhenItsContentShrinksAndGrowsToHoldBoth) {
    DisplayContainer screen;
    Square backdrop(0, 0, 200, 200, Qt::lightGray);
    Square panel(150, 0, 100, 50, Qt::blue);  // sticks out to the right
    screen.addChild(&backdrop);
    screen.addChild(&panel);
    screen.setCacheAsBitmap(true);
    stage().addChild(&screen);
    QImage image = paintAll(stage(), QSize(480, 800));
    const QImage* cached = &screen.bitmapCache().image;
    EXPECT_EQ(cached->width(), 250);

    panel.setX(50);  // in: the content shrinks to the backdrop
    paintChanges(stage(), image);
    EXPECT_EQ(screen.bitmapCache().image.width(), 250) << "a new image for a smaller content";
    EXPECT_EQ(image.pixelColor(225, 25), QColor(Qt::white)) << "where the panel was";
    EXPECT_EQ(image.pixelColor(75, 25), QColor(Qt::blue));

    panel.setX(300);  // out further than ever: an image for both
    paintChanges(stage(), image);
    EXPECT_EQ(screen.bitmapCache().image.width(), 400);
    EXPECT_EQ(image.pixelColor(75, 25), QColor(Qt::lightGray));
    EXPECT_EQ(image.pixelColor(350, 25), QColor(Qt::blue));
}

// A cache drawn whole (prepared while idle) after a change needs nothing more
// from that change, whether the changed object stays or leaves the stage
// before the next paint; a change made after the drawing still reaches it.
TEST_F(StageTest, ACacheDrawnWholeAfterAChangeIsLeftAloneButLaterChangesReachIt) {
    struct Case {
        const char* name;
        bool offStageBeforePaint;
        bool changedAgain;
    };
    for (const Case c :
         {Case{"Stays", false, false}, Case{"LeavesTheStage", true, false},
          Case{"StaysAndChangesAgain", false, true}, Case{"LeavesAndChangesAgain", true, true}}) {
        SCOPED_TRACE(c.name);
        Scene scene(stage());  // its cache not drawn yet: preparing draws it whole
        QImage image(480, 800, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        scene.dot.setPosition(150, 120);
        Renderer::prepare(scene.screen, stage(), QSizeF(480, 800));
        ASSERT_EQ(Renderer::cacheRedrawCount(stage()), 1);
        if (c.offStageBeforePaint) stage().removeChild(&scene.screen);
        if (c.changedAgain) scene.dot.setPosition(200, 300);
        paintChanges(stage(), image);
        if (c.offStageBeforePaint) {
            stage().addChild(&scene.screen);
            paintChanges(stage(), image);
        }
        EXPECT_EQ(Renderer::cacheRedrawCount(stage()), c.changedAgain ? 1 : 0);
        const QPoint dot = c.changedAgain ? QPoint(205, 305) : QPoint(155, 125);
        EXPECT_EQ(image.pixelColor(dot), QColor(Qt::blue));
        EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::lightGray));
        if (c.changedAgain) {
            EXPECT_EQ(image.pixelColor(155, 125), QColor(Qt::lightGray));
        }
        stage().removeChild(&scene.screen);
        stage().removeChild(&scene.square);
    }
}
