// SVG art with named parts, on a small sample asset.
#include <gtest/gtest.h>

#include <QPainter>

#include "StageFixture.h"
#include "stage/ArtLibrary.h"
#include "stage/Renderer.h"
#include "stage/TextField.h"
#include "support/LogCapture.h"

// Builds art from the sample SVG in the test data directory, which is set before each test because
// creation looks assets up there. The tests follow a file from named elements to groups, text
// fields and drawn parts, then to pixels on the stage. They also cover separate instances of one
// asset and an asset that does not exist.
class ArtTest : public StageTest {
protected:
    void SetUp() override { ArtLibrary::setDirectory(QStringLiteral(TORVEL_TEST_DATA "/art")); }
};

TEST_F(ArtTest, NamedElementsBecomePartsAtTheirPlaces) {
    auto art = ArtLibrary::create("Sample");
    ASSERT_NE(art->groupPart("button"), nullptr);
    DisplayObject* up = art->part("up");
    ASSERT_NE(up, nullptr);
    // part() finds "up" from the art itself although it is nested inside the group.
    EXPECT_EQ(up->parent(), art->groupPart("button"));
    EXPECT_EQ(art->groupPart("button")->x(), 20);
    EXPECT_EQ(art->groupPart("button")->y(), 10);
    EXPECT_DOUBLE_EQ(up->width(), 80);

    TextField* label = art->textPart("label_txt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->format().size, 18);
    EXPECT_TRUE(label->format().bold);
    EXPECT_EQ(label->format().align, TextFormat::Align::Center);
    EXPECT_EQ(label->textColor(), QColor("#88C4FF"));
    EXPECT_EQ(label->x(), 5);

    DisplayObject* spinner = art->part("spinner");
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->x(), 150);  // registration point at the centre
    // Bounds are relative to the registration point, so with x at 150 the spinner covers 130 to
    // 170 across.
    EXPECT_EQ(spinner->localBounds(), QRectF(-20, -20, 40, 40));
}

TEST_F(ArtTest, InstancesAreIndependent) {
    auto a = ArtLibrary::create("Sample");
    auto b = ArtLibrary::create("Sample");
    a->part("down")->setVisible(false);
    EXPECT_TRUE(b->part("down")->visible());
}

TEST_F(ArtTest, PartsDrawWhatTheFileDraws) {
    auto art = ArtLibrary::create("Sample");
    art->part("down")->setVisible(false);
    stage().addChild(art.get());
    QImage img(480, 800, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    // The target has the stage's own size, so one pixel is one unit and (22, 12) lies 2 units
    // inside the group placed at (20, 10).
    Renderer::render(p, stage(), QSizeF(480, 800));
    p.end();
    EXPECT_EQ(img.pixelColor(22, 12), QColor("#005BB5"));  // "up", with its group's fill
    EXPECT_EQ(img.pixelColor(150, 50), QColor("#0076EB"));
    EXPECT_EQ(img.pixelColor(190, 90), QColor(Qt::white));
}

TEST_F(ArtTest, MissingAssetGivesAnEmptyArtAndAWarning) {
    // Must exist before create(), or the warning would be logged uncaught.
    LogCapture log;
    auto art = ArtLibrary::create("NoSuchAsset");
    EXPECT_EQ(art->numChildren(), 0);
    EXPECT_EQ(art->part("up"), nullptr);
    EXPECT_TRUE(log.contains("art: cannot open"));
}
