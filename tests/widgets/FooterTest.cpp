// The footer bar: which strokes fire which event, and its two layouts.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "stage/TextField.h"
#include "widgets/Button.h"
#include "widgets/Footer.h"
#include "widgets/FooterEvent.h"

namespace {
// Nowhere is a point on the stage away from the footer, not the absence of a touch.
enum class Where { Nowhere, Ok, Cancel, Option };

struct StrokeCase {
    const char* name;
    Where press;
    Where release;
    // The event type as a literal: this table may be built before FooterEvent's constants.
    const char* fired;  // empty: nothing
};

// Ok and Cancel fire on a release over them, wherever the press was; Option needs both press and
// release on itself. A press on Ok released over Cancel therefore fires footerCancel and nothing
// else.
const StrokeCase kStrokeCases[] = {
    {"ReleaseOverOkAfterAPressElsewhere", Where::Nowhere, Where::Ok, "footerOk"},
    {"ReleaseOverCancelAfterAPressElsewhere", Where::Nowhere, Where::Cancel, "footerCancel"},
    {"TapOnOk", Where::Ok, Where::Ok, "footerOk"},
    {"TapOnCancel", Where::Cancel, Where::Cancel, "footerCancel"},
    {"PressOnOkReleasedElsewhere", Where::Ok, Where::Nowhere, ""},
    {"PressOnCancelReleasedElsewhere", Where::Cancel, Where::Nowhere, ""},
    {"PressOnOkReleasedOverCancel", Where::Ok, Where::Cancel, "footerCancel"},
    {"TapOnOption", Where::Option, Where::Option, "footerOption"},
    {"ReleaseOverOptionAfterAPressElsewhere", Where::Nowhere, Where::Option, ""},
    {"PressOnOptionReleasedElsewhere", Where::Option, Where::Nowhere, ""},
};

// Records the types of the footer's events in the order they arrive, so an unwanted or repeated
// event shows up in the list as well as an absent one.
struct FooterStrokeTest : WidgetTest, ::testing::WithParamInterface<StrokeCase> {
    Footer footer{QStringLiteral("Go"), QStringLiteral("Delete"), QStringLiteral("More")};
    QStringList fired;
    FooterStrokeTest() {
        // Moves the bar well below the point that at() returns for Nowhere.
        footer.setY(600);
        stage().addChild(&footer);
        for (const QString& type : {FooterEvent::OK, FooterEvent::CANCEL, FooterEvent::OPTION})
            footer.addEventListener(type, [this](Event& e) { fired << e.type(); });
    }
    // Turns a place in the table into a stage point. Nowhere leaves the switch and yields (240,
    // 100), above the footer at y 600.
    QPointF at(Where w) {
        switch (w) {
            case Where::Ok:
                return centreOf(footer.okButton());
            case Where::Cancel:
                return centreOf(footer.cancelButton());
            case Where::Option:
                return centreOf(footer.optionButton());
            case Where::Nowhere:
                break;
        }
        return {240, 100};
    }
    // Null for Nowhere, which lets the test skip the check of the pressed look when no button was
    // pressed.
    Button* button(Where w) {
        switch (w) {
            case Where::Ok:
                return footer.okButton();
            case Where::Cancel:
                return footer.cancelButton();
            case Where::Option:
                return footer.optionButton();
            case Where::Nowhere:
                break;
        }
        return nullptr;
    }
};
}  // namespace

TEST_P(FooterStrokeTest, FiresOnlyWhatTheStrokeMeans) {
    const StrokeCase& c = GetParam();
    press(at(c.press));
    release(at(c.release));
    const QString expected = QString::fromLatin1(c.fired);
    // Compares the whole list, so a second event fails the test even when the expected one is
    // there.
    EXPECT_EQ(fired, expected.isEmpty() ? QStringList() : QStringList{expected});
    // A button released elsewhere keeps its pressed look.
    if (Button* pressed = button(c.press); pressed && c.release != c.press) {
        EXPECT_TRUE(pressed->art()->part("down")->visible());
    }
}

INSTANTIATE_TEST_SUITE_P(Strokes, FooterStrokeTest, ::testing::ValuesIn(kStrokeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Two buttons of 224 take 448 of the 480 units, which leaves 32 for the margins and the gap
// between them.
TEST_F(WidgetTest, FooterWithTwoButtonsGivesEach224AtTheArtsPlaces) {
    Footer footer;
    stage().addChild(&footer);
    // Without a third caption there is no option button, so callers must be ready for null.
    EXPECT_EQ(footer.optionButton(), nullptr);
    EXPECT_NEAR(footer.okButton()->width(), 224, 1e-9);
    EXPECT_NEAR(footer.cancelButton()->width(), 224, 1e-9);
    EXPECT_EQ(footer.okButton()->label(), "Ok");
    EXPECT_EQ(footer.cancelButton()->label(), "Cancel");
    const QRectF ok = footer.okButton()->boundsIn(&footer);
    const QRectF cancel = footer.cancelButton()->boundsIn(&footer);
    EXPECT_FALSE(ok.intersects(cancel));
    EXPECT_LT(ok.right(), cancel.left());
    EXPECT_LE(cancel.right(), 480);
}

// Three buttons of 146 take 438 of the 480 units, which leaves 42 for the margins and gaps.
TEST_F(WidgetTest, FooterWithAnOptionPutsItAtTheRightEndAndCancelBesideIt) {
    Footer footer(QStringLiteral("Ok"), QStringLiteral("Cancel"), QStringLiteral("Clear"));
    stage().addChild(&footer);
    Button* ok = footer.okButton();
    Button* cancel = footer.cancelButton();
    Button* option = footer.optionButton();
    // Stops here on null, because the lines below use the pointer.
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->label(), "Clear");
    for (Button* b : {ok, cancel, option})
        EXPECT_NEAR(b->width(), 146, 1e-9) << b->label().toStdString();
    // From the right edge of Cancel to the left edge of Option; a negative value would mean that
    // they overlap.
    const double gap = option->x() - (cancel->x() + cancel->width());
    EXPECT_GT(gap, 0);
    EXPECT_NEAR(480 - (option->x() + option->width()), ok->x(), 1e-9);  // margins alike
    EXPECT_LT(ok->x() + ok->width(), cancel->x());
}

TEST_F(WidgetTest, FooterEventsDoNotBubble) {
    DisplayContainer screen;
    Footer footer;
    screen.addChild(&footer);
    stage().addChild(&screen);
    int heardOnScreen = 0, heardOnFooter = 0;
    screen.addEventListener(FooterEvent::OK, [&](Event&) { ++heardOnScreen; });
    // Proves that the event was fired at all; without this count, silence on the screen would
    // prove nothing.
    footer.addEventListener(FooterEvent::OK, [&](Event&) { ++heardOnFooter; });
    // The footer is a child of the screen, so a bubbling event would reach the screen's listener
    // too.
    tap(centreOf(footer.okButton()));
    EXPECT_EQ(heardOnFooter, 1);
    EXPECT_EQ(heardOnScreen, 0);
}
