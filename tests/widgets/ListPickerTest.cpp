// The list picker end to end: geometry for short and long lists, dragging and
// its threshold, choosing, opening and closing, and the Back key.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "ListPickerFixture.h"
#include "stage/ArtImageCache.h"
#include "stage/InputEvents.h"
#include "stage/Renderer.h"
#include "stage/Shape.h"
#include "stage/TextField.h"
#include "support/LogCapture.h"
#include "widgets/ListEvent.h"
#include "widgets/ListItem.h"

namespace {
// One row count with the layout expected for it. The cases sit on both sides of the step from six
// rows to seven, where the list reaches its height limit and becomes draggable.
struct GeometryCase {
    int rows;
    double visibleHeight;
    double frameHeight;
    double dialogY;  // round((800 - frame) / 2)
    double dragTop;  // the lowest scroll offset
};

// Rows are 97 units apart, and a short list shows one unit less than its pitches add up to: 6 * 97
// - 1 = 581. Seven rows would need 678, so the height stops at 625. The scroll range counts whole
// pitches: 625 - 7 * 97 = -54 and 625 - 13 * 97 = -636. A 711 frame gives (800 - 711) / 2 = 44.5,
// rounded to 45.
const GeometryCase kGeometryCases[] = {
    {1, 96, 181, 310, 0},
    {6, 581, 666, 67, 0},
    {7, 625, 711, 45, -54},
    {13, 625, 711, 45, -636},
};

struct ListGeometryTest : ListPickerTest, ::testing::WithParamInterface<GeometryCase> {
    // Drags from a visible point of the list by dy and lets go.
    void dragBy(double dy) {
        // Scrolling moves elements() inside the list, not the list itself, so this point does not
        // shift with the offset that an earlier drag left.
        const QPointF from = list()->localToGlobal(QPointF(200, 300));
        press(from);
        moveTo(from + QPointF(0, dy));
        release(from + QPointF(0, dy));
    }
};
}  // namespace

TEST_P(ListGeometryTest, SizesFrameMaskAndDragRange) {
    const GeometryCase& c = GetParam();
    picker.show(rows(c.rows));
    ListDialog* dialog = picker.dialog();
    EXPECT_EQ(list()->visibleHeight(), c.visibleHeight);
    EXPECT_NEAR(dialog->frameHeight(), c.frameHeight, 1e-9);
    EXPECT_NEAR(dialog->art()->part("frame")->height(), c.frameHeight, 1e-9);
    EXPECT_EQ(dialog->y(), c.dialogY);
    EXPECT_EQ(list()->isDraggable(), c.rows >= 7);
    EXPECT_EQ(list()->elements()->mask(), list()->masking());

    // The mask: 435 wide, square upper corners, rounded lower ones.
    const QPainterPath mask = list()->masking()->maskPath();
    EXPECT_EQ(mask.boundingRect(), QRectF(0, 0, 435, c.visibleHeight));
    EXPECT_TRUE(mask.contains(QPointF(0.3, 0.3)));
    EXPECT_TRUE(mask.contains(QPointF(434.7, 0.3)));
    EXPECT_FALSE(mask.contains(QPointF(0.3, c.visibleHeight - 0.3)));
    EXPECT_FALSE(mask.contains(QPointF(434.7, c.visibleHeight - 0.3)));

    // 3000 units exceed the longest range, 636, so the offsets read afterwards are the limits. The
    // upward drag has to come first: the list opens at 0, and only from dragTop does the downward
    // drag show the way back. Lists of up to six rows stay at 0 throughout.
    dragBy(-3000);
    EXPECT_EQ(scroll(), c.dragTop);
    if (c.rows >= 7) {
        // At the lowest offset the end of the rows meets the lower edge of the visible area, with
        // no gap below: for seven rows, 679 - 54 = 625.
        EXPECT_NEAR(list()->elements()->boundsIn(list()).bottom(), 625, 1e-9);
    }
    dragBy(3000);
    EXPECT_EQ(scroll(), 0);
    EXPECT_EQ(list()->elements()->x(), 0);
    EXPECT_TRUE(chosen.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rows, ListGeometryTest, ::testing::ValuesIn(kGeometryCases),
                         [](const auto& testInfo) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, and each name must be unique within the suite, so
                             // a second case with the same row count would clash.
                             return std::to_string(testInfo.param.rows) + "Rows";
                         });

// Nothing is shown or faded here, so this is the resting state that each opening starts from: the
// picker off the root, and its backdrop already as large as the stage but hidden and at alpha 0.
TEST_F(ListPickerTest, PreparesItselfOnItsFirstAttachAndLeavesAtOnce) {
    EXPECT_FALSE(isOpen());
    DisplayObject* block = picker.block();
    EXPECT_FALSE(block->visible());
    EXPECT_EQ(block->alpha(), 0);
    EXPECT_NEAR(block->width(), 480, 1e-9);
    EXPECT_NEAR(block->height(), 800, 1e-9);
    EXPECT_FALSE(picker.dialog()->visible());
    EXPECT_TRUE(screen.visible());
    EXPECT_TRUE(heard.isEmpty());
}

// Six rows take 6 * 97 = 582 of the 625 visible units, which leaves 43 for the seventh. A tap 50
// units down the row falls at 632, outside the mask, and one 40 units down falls at 622, inside
// it. The mask therefore bounds touches as well as drawing.
TEST_F(ListPickerTest, SeventhRowShowsItsTop43Units) {
    picker.show(rows(7));
    ListItem* seventh = list()->item(6);
    EXPECT_EQ(list()->visibleHeight() - seventh->y(), 43);
    tap(onRow(6, 50));  // below the visible area: nothing there takes the tap
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_TRUE(isOpen());
    tap(onRow(6, 40));
    EXPECT_EQ(chosen, QStringList{"Row 7"});
}

namespace {
// A vertical move from a press on the third row, the scroll offset it must leave and the row it
// must choose when released.
struct MoveCase {
    const char* name;
    double dy;
    double scroll;
    QString chosen;  // empty: nothing
};

// Ten units still count as a tap in either direction and eleven as a drag. A drag is judged by the
// finger's movement, not by what scrolls: eleven down at the top leaves the offset at 0 and still
// chooses nothing.
const MoveCase kMoveCases[] = {
    {"TenUpIsATap", -10, 0, QStringLiteral("Row 3")},
    {"TenDownIsATap", 10, 0, QStringLiteral("Row 3")},
    {"ElevenUpIsADrag", -11, -11, {}},
    {"ElevenDownAtTheTopIsADragThatCannotMove", 11, 0, {}},
    {"AHundredUpKeepsTheGrip", -100, -100, {}},
};

struct DragThresholdTest : ListPickerTest, ::testing::WithParamInterface<MoveCase> {};
}  // namespace

TEST_P(DragThresholdTest, MovesBeyondTenUnitsDragAndChooseNothing) {
    const MoveCase& c = GetParam();
    picker.show(rows(13));
    const QPointF from = onRow(2);
    press(from);
    moveTo(from + QPointF(0, c.dy));
    // The offset is the whole distance from the press, not just the part beyond the threshold:
    // eleven units up give -11, not -1. So the row stays under the finger.
    EXPECT_EQ(scroll(), c.scroll);
    // A drag clears the pressed look of the row it began on.
    EXPECT_EQ(list()->item(2)->art()->part("down")->visible(), !c.chosen.isEmpty());
    release(from + QPointF(0, c.dy));  // still over the same row
    EXPECT_EQ(chosen, c.chosen.isEmpty() ? QStringList() : QStringList{c.chosen});
}

INSTANTIATE_TEST_SUITE_P(Moves, DragThresholdTest, ::testing::ValuesIn(kMoveCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Passing the threshold once makes the gesture a drag until its release. The rows go on following
// the finger, so 60 up and then back to 30 up ends at -30, and the release is no tap although it
// is near the press.
TEST_F(ListPickerTest, TapEndingADragChoosesNothingAndTheNextTapChooses) {
    picker.show(rows(13));
    const QPointF from = onRow(3);
    press(from);
    moveTo(from - QPointF(0, 60));
    moveTo(from - QPointF(0, 30));  // back inside the threshold: still a drag
    EXPECT_EQ(scroll(), -30);
    release(from - QPointF(0, 30));
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_TRUE(picker.dialog()->visible());

    moveTo(from);  // no gesture now: the rows stay
    EXPECT_EQ(scroll(), -30);
    tap(onRow(5));
    EXPECT_EQ(chosen, QStringList{"Row 6"});
}

// Six rows fit without scrolling, so this move is no drag. The row is still not chosen, because
// press and release must fall on the same row. The later tap shows that the broken gesture leaves
// nothing behind.
TEST_F(ListPickerTest, ShortListPressOnOneRowReleasedOverAnotherDoesNothing) {
    picker.show(rows(6));
    press(onRow(0));
    moveTo(onRow(3));
    release(onRow(3));
    EXPECT_EQ(scroll(), 0);
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_TRUE(picker.dialog()->visible());
    tap(onRow(3));
    EXPECT_EQ(chosen, QStringList{"Row 4"});
}

TEST_F(ListPickerTest, OpeningGoesOnTopHidesTheScreenAndFadesTheBackdropIn) {
    DisplayContainer footerMenu;
    // This gives the root another child before the opening, so that the index check below proves
    // the picker goes above its siblings.
    root.addChild(&footerMenu);
    int renderedHeardAbove = 0;  // the picker keeps the list's news to itself
    // The listener must be in place before show(), since filling the list is what reports the rows
    // as rendered.
    root.addEventListener(ListEvent::RENDERED, [&](Event&) { ++renderedHeardAbove; });
    picker.show(rows(3));
    EXPECT_EQ(renderedHeardAbove, 0);
    EXPECT_EQ(root.childIndex(&picker), root.numChildren() - 1);
    EXPECT_FALSE(screen.visible());
    EXPECT_TRUE(picker.dialog()->visible());
    EXPECT_EQ(picker.dialog()->alpha(), 1);
    DisplayObject* block = picker.block();
    EXPECT_TRUE(block->visible());
    EXPECT_EQ(block->alpha(), 0);
    // 176 of 350 ms is a share of about 0.503. Quadratic ease-out gives 1 - (1 - 0.503)^2, about
    // 0.753, at that moment, well above the linear value.
    advance(176);  // a frame boundary: quadratic ease-out is ahead of linear
    EXPECT_GT(block->alpha(), 176.0 / 350);
    EXPECT_LT(block->alpha(), 1);
    advance(174);
    EXPECT_EQ(block->alpha(), 1);
    EXPECT_EQ(heard, (QStringList{"picker:opened", "screen:opened"}));
}

TEST_F(ListPickerTest, ChoosingClosesFirstAndThenTellsTheOwner) {
    int heardOnRoot = 0;
    root.addEventListener(ListPicker::ON_CLOSE, [&](Event&) { ++heardOnRoot; });
    picker.show(rows(3));
    advance(350);
    // Drops the events of the opening, so that the comparison below sees only those of the closing
    // and their order.
    heard.clear();
    tap(onRow(1));
    // The owner hears of the choice only after both closed events, yet all three arrive within the
    // tap itself, before the fade has run. A listClick handler therefore runs while the picker is
    // still on the root and the screen still hidden.
    EXPECT_EQ(heard, (QStringList{"picker:closed", "screen:closed", "picker:listClick"}));
    EXPECT_EQ(heardOnRoot, 1);  // the screen's copy does not bubble into the root again
    EXPECT_EQ(chosen, QStringList{"Row 2"});

    EXPECT_FALSE(picker.dialog()->visible());
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(screen.visible());
    // 336 ms is 21 frames of 16 ms, the last frame boundary before the fade's end at 350 ms. The
    // backdrop is still partly visible then; the remaining 14 ms take the picker off the root and
    // bring the screen back.
    advance(336);
    EXPECT_TRUE(isOpen());
    EXPECT_GT(picker.block()->alpha(), 0);
    advance(14);
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(screen.visible());
    EXPECT_FALSE(picker.block()->visible());
}

TEST_F(ListPickerTest, TouchOnTheBackdropDoesNothing) {
    picker.show(rows(3));
    advance(350);
    tap(QPointF(5, 5));
    tap(QPointF(240, 790));
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(picker.dialog()->visible());
    EXPECT_EQ(picker.block()->alpha(), 1);
}

TEST_F(ListPickerTest, SecondOpeningStartsFromTheTop) {
    picker.show(rows(13));
    const QPointF from = onRow(3);
    press(from);
    moveTo(from - QPointF(0, 3000));
    release(from - QPointF(0, 3000));
    // These are assertions that stop the test: the second opening proves a reset only if the first
    // one really ended scrolled to the bottom and closed.
    ASSERT_EQ(scroll(), -636);
    tap(onRow(10));
    ASSERT_EQ(chosen, QStringList{"Row 11"});
    advance(350);
    ASSERT_FALSE(isOpen());

    picker.show(rows(13));
    EXPECT_EQ(scroll(), 0);
    EXPECT_EQ(list()->item(0)->y(), 0);
    // Thirteen and not 26: filling the list again must not add to the rows of the first opening.
    EXPECT_EQ(list()->elements()->numChildren(), 13);
    EXPECT_EQ(picker.dialog()->art()->textPart("field")->text(), "");
}

TEST_F(ListPickerTest, ShortListAfterADragTakesTheFirstTap) {
    // A short list has no press handling, so nothing of the long list's drag may linger.
    runtime.application().setCpuArchitectureOverride(QStringLiteral("ARM"));
    // The drag's state has to be gone by both routes, after a full close and after a refill that
    // never closes the picker.
    for (bool closedInBetween : {true, false}) {
        SCOPED_TRACE(closedInBetween ? "closed in between" : "refilled while open");
        chosen.clear();
        picker.show(rows(13));
        const QPointF from = onRow(2);
        press(from);
        moveTo(from - QPointF(0, 50));
        release(from - QPointF(0, 50));
        if (closedInBetween) {
            // Back closes the picker without a tap, so no other gesture comes between the drag and
            // the short list's first tap. It works only with the ARM override set above.
            runtime.application().deliverKeyUp(Application::BACK);
            advance(350);
            ASSERT_FALSE(isOpen());
        }
        picker.show(rows(3));
        tap(onRow(0));
        EXPECT_EQ(chosen, QStringList{"Row 1"});
        // The tap has started a closing; its fade must end here so that the next round starts from
        // a closed picker.
        advance(350);
    }
}

// The closing has 250 ms of its fade left when show() is called again. Waiting 1000 ms goes well
// past that point, so a closing that was not cancelled would have taken the picker off the root
// and shown the screen.
TEST_F(ListPickerTest, OpenedAgainWhileClosingStaysOpen) {
    picker.show(rows(3));
    tap(onRow(0));
    advance(100);
    picker.show(rows(2));
    advance(1000);
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(screen.visible());
    EXPECT_TRUE(picker.dialog()->visible());
    EXPECT_TRUE(picker.block()->visible());
    EXPECT_EQ(picker.block()->alpha(), 1);
    EXPECT_EQ(list()->count(), 2);
}

namespace {
// An architecture name and whether Back closes the picker under it.
struct BackCase {
    const char* arch;
    bool closes;
};

struct BackKeyTest : ListPickerTest, ::testing::WithParamInterface<BackCase> {};
}  // namespace

TEST_P(BackKeyTest, ClosesWithoutAChoiceOnlyOnArm) {
    Application& app = runtime.application();
    app.setCpuArchitectureOverride(QString::fromLatin1(GetParam().arch));
    picker.show(rows(4));
    heard.clear();
    int laterListeners = 0;
    app.addEventListener(KeyEvent::KEY_UP, [&](Event&) { ++laterListeners; });

    EXPECT_FALSE(app.deliverKeyUp(Qt::Key_A));
    EXPECT_TRUE(picker.dialog()->visible());

    // The return value tells whether a listener prevented the key's default action. It must be
    // true exactly when the picker used the key to close; otherwise the key is left to its
    // default.
    const bool prevented = app.deliverKeyUp(Application::BACK);
    EXPECT_EQ(prevented, GetParam().closes);
    EXPECT_EQ(picker.dialog()->visible(), !GetParam().closes);
    EXPECT_TRUE(chosen.isEmpty());
    const QStringList closed{"picker:closed", "screen:closed"};
    EXPECT_EQ(heard, GetParam().closes ? closed : QStringList());
    advance(350);
    EXPECT_EQ(isOpen(), !GetParam().closes);
    EXPECT_EQ(screen.visible(), GetParam().closes);

    // Closed, the picker no longer takes the key.
    if (GetParam().closes) {
        EXPECT_FALSE(app.deliverKeyUp(Application::BACK));
    }
}

INSTANTIATE_TEST_SUITE_P(Architectures, BackKeyTest,
                         ::testing::Values(BackCase{"ARM", true}, BackCase{"X86_64", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.arch); });

TEST_F(ListPickerTest, RowsScrolledOutOfTheVisibleAreaAreNotDrawn) {
    picker.show(rows(13));
    advance(350);
    // The dialog's own strip above the list, where rows scrolled up would show.
    const QRectF listArea = list()->masking()->boundsIn(nullptr);
    const QRectF frame = picker.dialog()->art()->part("frame")->boundsIn(nullptr);
    // The strip is as wide as the list and runs from the frame's top edge to the list's top edge,
    // in stage coordinates, which match the image's pixels at 480 by 800.
    const QRect strip =
        QRectF(listArea.left(), frame.top(), listArea.width(), listArea.top() - frame.top())
            .toRect();
    auto render = [&] {
        QImage image(480, 800, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        Renderer::render(painter, stage(), image.size());
        painter.end();
        return image.copy(strip);
    };
    // Taken once the fade has ended, so that scrolling is the only thing that can differ between
    // the two images.
    const QImage before = render();
    const QPointF from = onRow(3);
    press(from);
    // The press is not released, so the rows are compared in mid-drag. At 97 units a row, 250
    // units put the first two rows wholly above the visible area and the third partly.
    moveTo(from - QPointF(0, 250));
    ASSERT_EQ(scroll(), -250);
    EXPECT_TRUE(render() == before);
}

TEST_F(ListPickerTest, WithoutRowsItStaysClosedAndTheScreenStaysShown) {
    // The capture must exist before show() is called, or the message would be missed.
    LogCapture log;
    picker.show({});
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(screen.visible());
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_TRUE(log.contains("without rows"));
}

TEST_F(ListPickerTest, PreparingDrawsTheBackdropOnceAndLeavesThePickerClosed) {
    ArtImageCache& images = runtime.art().images();
    const int before = images.size();
    // Two rows give a frame unlike that of a full list, so the check below can tell whether
    // prepare() resized it and failed to put it back.
    picker.dialog()->setItems(rows(2));  // a short frame, left as it is
    const double frameHeight = picker.dialog()->frameHeight();
    picker.prepare(QSizeF(960, 1600));
    EXPECT_EQ(images.size(), before + 2) << "the backdrop and the dialog's frame";
    picker.prepare(QSizeF(960, 1600));
    EXPECT_EQ(images.size(), before + 2);  // the same images, kept
    EXPECT_EQ(picker.dialog()->frameHeight(), frameHeight) << "the frame keeps its height";
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(picker.block()->visible());
    EXPECT_EQ(picker.block()->alpha(), 0);
    EXPECT_TRUE(screen.visible());
    EXPECT_TRUE(heard.isEmpty());

    // Open, it is drawn already: nothing to prepare, nothing touched.
    picker.show(rows(3));
    // In mid-fade the alpha lies between 0 and 1, so a prepare() that reset the backdrop to its
    // closed state, or finished the fade, would show up in the comparison.
    advance(100);
    const double alpha = picker.block()->alpha();
    picker.prepare(QSizeF(960, 1600));
    EXPECT_EQ(picker.block()->alpha(), alpha);
    EXPECT_TRUE(picker.block()->visible());
}

namespace {
// A moment of the opening to compare: the first frame at 16 ms, one in mid-fade, and one after the
// fade's end at 350 ms.
struct FadeFrame {
    const char* name;
    int rows;
    qint64 ms;  // into the fade
};
}  // namespace

class ListPickerLookTest : public ListPickerTest,
                           public ::testing::WithParamInterface<FadeFrame> {};

// The rows are drawn from the dialog's cached image during the fade: each
// frame must look as the rows drawn straight onto the screen would.
TEST_P(ListPickerLookTest, TheCachedDialogLooksLikeTheDialogDrawnDirectly) {
    const FadeFrame f = GetParam();
    picker.show(rows(f.rows));
    advance(f.ms);
    auto render = [&] {
        QImage image(480, 800, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        Renderer::render(painter, stage(), image.size());
        painter.end();
        return image;
    };
    ASSERT_TRUE(picker.dialog()->cacheAsBitmap());
    const QImage cached = render();
    // No time passes between the two renderings, so both show the same moment of the fade and
    // differ only in how the dialog is drawn.
    picker.dialog()->setCacheAsBitmap(false);
    const QImage direct = render();
    // Holds the largest difference in any colour channel of any pixel. Up to 8 of 255 is allowed
    // for rounding in the blending; alpha is left out because both images start from opaque white.
    int worst = 0;
    for (int y = 0; y < cached.height(); ++y)
        for (int x = 0; x < cached.width(); ++x) {
            const QRgb p = cached.pixel(x, y), q = direct.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    EXPECT_LE(worst, 8) << "at " << f.ms << " ms";
}

INSTANTIATE_TEST_SUITE_P(Frames, ListPickerLookTest,
                         ::testing::Values(FadeFrame{"FirstFrameShort", 3, 16},
                                           FadeFrame{"MidFadeLong", 13, 160},
                                           FadeFrame{"FadedInLong", 13, 400}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

namespace {
// Draws the whole stage at its own size over white, so that two results can be compared pixel by
// pixel.
QImage renderStage(Stage& stage) {
    QImage image(480, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    Renderer::render(painter, stage, image.size());
    painter.end();
    return image;
}
}  // namespace

TEST_F(ListPickerTest, FilledAgainWithTheSameTextsKeepsItsRowsAndItsLook) {
    picker.show(rows(9));
    advance(350);
    const QImage first = renderStage(stage());
    // The pointers are compared after the second fill: equal ones mean that the rows themselves
    // were kept, not replaced by others with the same texts.
    std::vector<ListItem*> kept;
    for (int i = 0; i < list()->count(); ++i) kept.push_back(list()->item(i));
    const QPointF from = onRow(2);
    press(from);
    moveTo(from - QPointF(0, 100));
    release(from - QPointF(0, 100));
    tap(onRow(4));
    ASSERT_EQ(chosen, QStringList{"Row 5"});
    advance(350);
    ASSERT_FALSE(isOpen());

    picker.show(rows(9));
    advance(350);
    ASSERT_EQ(list()->count(), 9);
    for (int i = 0; i < list()->count(); ++i) EXPECT_EQ(list()->item(i), kept[size_t(i)]);
    EXPECT_EQ(scroll(), 0);
    // The tap that chose this row also pressed it, and a kept row would carry the pressed look
    // into the next opening unless it is cleared.
    EXPECT_FALSE(list()->item(4)->art()->part("down")->visible());
    EXPECT_EQ(list()->elements()->numChildren(), 9);
    EXPECT_EQ(list()->visibleHeight(), 625);
    EXPECT_TRUE(renderStage(stage()) == first);
    // Kept, the rows still choose, and a drag still moves them.
    tap(onRow(1));
    EXPECT_EQ(chosen, (QStringList{"Row 5", "Row 2"}));
}

TEST_F(ListPickerTest, FilledWithOtherTextsShowsTheNewRows) {
    picker.show(rows(9));
    advance(350);
    tap(onRow(0));
    advance(350);
    ASSERT_FALSE(isOpen());

    QStringList others;
    for (int i = 1; i <= 4; ++i) others << QStringLiteral("Other %1").arg(i);
    picker.show(others);
    advance(350);
    ASSERT_EQ(list()->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list()->item(i)->label(), others[i]);
    EXPECT_EQ(list()->elements()->numChildren(), 4);
    // Kept rows must not hold on to the old height: nine rows were capped at 625, four need 4 * 97
    // - 1 = 387.
    EXPECT_EQ(list()->visibleHeight(), 4 * List::kRowPitch - 1);
    const QImage shown = renderStage(stage());

    // The same rows, drawn by a picker that never showed other ones.
    ListPicker fresh(&root, &screen);
    root.addChild(&fresh);
    fresh.show(others);
    advance(350);
    EXPECT_TRUE(renderStage(stage()) == shown);
    // onRow() addresses the fixture's own picker, so the point is taken from the new one's list.
    // Choosing closes it, and the 350 ms take it off the root before it is destroyed at the end of
    // the test.
    tap(fresh.dialog()->list()->item(3)->localToGlobal(QPointF(200, 48)));
    advance(350);
}

TEST_F(ListPickerTest, SameTextsWhileStillOpenKeepTheRowsAndReportThemDrawn) {
    picker.show(rows(3));
    ListItem* first = list()->item(0);
    int rendered = 0;
    // Added after the first show(), so it counts only the second fill, which must report the rows
    // as rendered even though it keeps them.
    list()->addEventListener(ListEvent::RENDERED, [&](Event&) { ++rendered; });
    picker.show(rows(3));
    EXPECT_EQ(rendered, 1);
    EXPECT_EQ(list()->item(0), first);
    tap(onRow(2));
    EXPECT_EQ(chosen, QStringList{"Row 3"});
}

TEST_F(ListPickerTest, OpenedAgainWithTheSameTextsDrawsFromTheImageItKept) {
    runtime.application().setCpuArchitectureOverride(QStringLiteral("ARM"));
    picker.show(rows(5));
    advance(350);
    renderStage(stage());
    ASSERT_TRUE(runtime.application().deliverKeyUp(Application::BACK));
    advance(350);
    ASSERT_FALSE(isOpen());

    picker.show(rows(5));
    const QImage again = renderStage(stage());
    // Zero redraws show that the dialog came from the image kept since the first opening, and the
    // comparison that follows shows that this image is not out of date.
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 0);
    picker.dialog()->setCacheAsBitmap(false);
    EXPECT_TRUE(renderStage(stage()) == again);
}

// Prepared with rows while idle, the picker stays closed and unheard; its
// first opening with those rows blits the image drawn then, which looks as
// the rows drawn afresh do.
TEST_F(ListPickerTest, PreparedWithRowsItsFirstOpeningDrawsFromThePreparedImage) {
    renderStage(stage());
    // The size equals that of the image renderStage() paints, so the picture drawn here can be
    // used unscaled at the opening.
    picker.prepare(QSizeF(480, 800), rows(9));
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(screen.visible());
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_FALSE(picker.block()->visible());
    renderStage(stage());  // the window paints what the preparation changed

    picker.show(rows(9));
    EXPECT_TRUE(isOpen());
    const QImage first = renderStage(stage());
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 0);
    picker.dialog()->setCacheAsBitmap(false);
    EXPECT_TRUE(renderStage(stage()) == first);
    tap(onRow(1));
    EXPECT_EQ(chosen, QStringList{"Row 2"});
}

TEST_F(ListPickerTest, PreparingTheRowsTextAddsNoRowAndNoArtImage) {
    ArtImageCache& images = runtime.art().images();
    picker.prepare(QSizeF(960, 1600));
    const int prepared = images.size();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(list()->elements()->numChildren(), 0);
    picker.show(rows(3));
    EXPECT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->item(0)->label(), "Row 1");
    // Creating rows and opening the picker must not draw art by themselves. The count is read
    // before any rendering, which could add images of its own.
    EXPECT_EQ(images.size(), prepared) << "nothing drawn before the first paint";
}
