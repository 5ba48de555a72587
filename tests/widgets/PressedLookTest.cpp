// The pressed looks of Button and ComboBox, and the selection of CheckBox, under
// sequences of presses and releases on and off the control.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "WidgetFixture.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"

namespace {
// One press followed by one release. Each flag picks the centre of the control when true and
// kNowhere when false, so {false, false} never touches the control.
struct Stroke {
    bool pressOn;
    bool releaseOn;
};

// The strokes are played in order on one control, and pressedAfter is compared only once, after
// the last release.
struct LookCase {
    const char* name;
    std::vector<Stroke> strokes;
    bool pressedAfter;
};

// The rule behind the table is that only a release over the control clears the pressed look,
// wherever the press landed. In the last case the first stroke ends in the normal look, then the
// second presses the control and releases elsewhere, which leaves it pressed.
const LookCase kLookCases[] = {
    {"PressAndReleaseOn", {{true, true}}, false},
    {"ReleasedOutsideStaysPressed", {{true, false}}, true},
    {"StaysPressedUntilAReleaseOverIt", {{true, false}, {false, false}}, true},
    {"NextReleaseOverItClears", {{true, false}, {false, true}}, false},
    {"PressElsewhereReleaseOverIt", {{false, true}}, false},
    {"PressOnlyShowsPressed", {{true, true}, {true, false}}, true},
};

struct PressedLookTest : WidgetTest, ::testing::WithParamInterface<LookCase> {
    void play(const DisplayObject& control, const std::vector<Stroke>& strokes) {
        // Taken once, before the first stroke, so the control must already be positioned and on
        // the stage.
        const QPointF on = centreOf(&control);
        for (const Stroke& s : strokes) {
            press(s.pressOn ? on : kNowhere);
            release(s.releaseOn ? on : kNowhere);
        }
    }
};
}  // namespace

TEST_P(PressedLookTest, Button) {
    Button button(QStringLiteral("Find"), 150);
    button.setPosition(20, 100);
    stage().addChild(&button);
    DisplayObject* up = button.art()->part("up");
    DisplayObject* down = button.art()->part("down");
    // Fixes the starting look, so a pressed look found later must come from the strokes.
    ASSERT_FALSE(down->visible());
    ASSERT_TRUE(up->visible());

    play(button, GetParam().strokes);
    EXPECT_EQ(down->visible(), GetParam().pressedAfter);
    // Button swaps its two parts, so exactly one of them shows at the end of each case.
    EXPECT_EQ(up->visible(), !GetParam().pressedAfter);
}

TEST_P(PressedLookTest, ComboBoxDrawsThePressedLookOverTheNormalOne) {
    ComboBox box(QStringLiteral("500 m"));
    box.setPosition(10, 200);
    stage().addChild(&box);
    DisplayObject* down = box.art()->part("down");
    ASSERT_FALSE(down->visible());

    play(box, GetParam().strokes);
    EXPECT_EQ(down->visible(), GetParam().pressedAfter);
    // Unlike in Button, the normal part stays visible in both looks, and only the visibility of
    // the down part tells them apart.
    EXPECT_TRUE(box.art()->part("up")->visible());
}

// Runs both tests above with each case. The case name becomes part of the test name, so it must be
// unique and made of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Strokes, PressedLookTest, ::testing::ValuesIn(kLookCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

namespace {
struct CheckCase {
    const char* name;
    bool selectedBefore;
    std::vector<Stroke> strokes;
    bool selectedAfter;
    bool pressedAfter;  // down shown, up hidden
};

// A press alters only the look, and the selection flips on a release over the box. In the last
// case the box starts unselected, stays so after the first stroke, then becomes selected and loses
// its pressed look on the second release.
const CheckCase kCheckCases[] = {
    {"TapSelects", false, {{true, true}}, true, false},
    {"TapDeselects", true, {{true, true}}, false, false},
    {"PressAloneChangesNothingYet", false, {{true, false}}, false, true},
    {"ReleaseOverItFlipsAfterAPressElsewhere", false, {{false, true}}, true, false},
    {"ReleaseOverItFlipsBackAfterAPressElsewhere", true, {{false, true}}, false, false},
    {"TwoTapsComeBack", false, {{true, true}, {true, true}}, false, false},
    {"PressedOutsideThenReleasedOver", false, {{true, false}, {false, true}}, true, false},
};

struct CheckBoxTest : WidgetTest, ::testing::WithParamInterface<CheckCase> {};
}  // namespace

TEST_P(CheckBoxTest, SelectionAndLooks) {
    const CheckCase& c = GetParam();
    CheckBox box(QStringLiteral("All day"), c.selectedBefore);
    box.setPosition(100, 300);
    stage().addChild(&box);
    const QPointF on = centreOf(&box);
    for (const Stroke& s : c.strokes) {
        press(s.pressOn ? on : kNowhere);
        release(s.releaseOn ? on : kNowhere);
    }
    Art* art = box.art();
    EXPECT_EQ(box.selected(), c.selectedAfter);
    EXPECT_EQ(art->part("down")->visible(), c.pressedAfter);
    EXPECT_EQ(art->part("up")->visible(), !c.pressedAfter);
    // The not-selected overlay comes in a pressed and a normal form, and a selected box shows
    // neither. After TapSelects both are hidden, while after PressAloneChangesNothingYet udown
    // shows and uup does not.
    if (c.pressedAfter) {
        // Pressed while not selected: the pressed not-selected overlay.
        EXPECT_EQ(art->part("udown")->visible(), !c.selectedAfter);
        EXPECT_FALSE(art->part("uup")->visible());
    } else {
        EXPECT_EQ(art->part("uup")->visible(), !c.selectedAfter);
        EXPECT_FALSE(art->part("udown")->visible());
    }
}

INSTANTIATE_TEST_SUITE_P(Strokes, CheckBoxTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });
