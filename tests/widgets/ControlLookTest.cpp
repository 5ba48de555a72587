// How the basic controls build their looks from their constructor values on the
// first attach (Title on every attach), and what owners may do before it.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "stage/TextField.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/Title.h"

// One width given to the constructor has to reach four parts of the art: the touch area, both
// looks and the caption field.
TEST_F(WidgetTest, ButtonGivesItsWidthToTouchAreaLooksAndCaption) {
    Button button(QStringLiteral("Next"), 170);
    stage().addChild(&button);
    for (const char* name : {"hit", "up", "down", "field"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(button.art()->part(name)->width(), 170, 1e-9);
    }
    EXPECT_NEAR(button.width(), 170, 1e-9);
    // A width set after the attach takes effect at once, with no second attach, and the caption
    // field follows it.
    button.setWidth(224);
    EXPECT_NEAR(button.width(), 224, 1e-9);
    EXPECT_NEAR(button.art()->part("field")->width(), 224, 1e-9);
}

// The looks are built at the attach, so a caption set earlier must be kept by the button and not
// be overwritten by the constructor's empty one.
TEST_F(WidgetTest, ButtonCaptionWrittenBeforeTheFirstAttachIsShownAfterIt) {
    Button button;
    button.setLabel(QStringLiteral("Save"));
    stage().addChild(&button);
    EXPECT_EQ(button.label(), "Save");
    EXPECT_EQ(button.art()->textPart("field")->text(), "Save");

    Button blank;
    stage().addChild(&blank);
    EXPECT_EQ(blank.art()->textPart("field")->text(), "");
    // The width of a button that was given none.
    EXPECT_NEAR(blank.width(), 193, 1e-9);
}

TEST_F(WidgetTest, TriggerCaptionIsLargerLeftAlignedAndMoved) {
    Button regular(QStringLiteral("Go"));
    // 193 is also the default width, so the two buttons differ in style alone and the positions of
    // their fields can be compared directly.
    Button trigger(QStringLiteral("Go"), 193, Button::TRIGGER);
    stage().addChild(&regular);
    stage().addChild(&trigger);
    TextField* r = regular.art()->textPart("field");
    TextField* t = trigger.art()->textPart("field");
    EXPECT_EQ(t->format().size, 28);
    EXPECT_EQ(t->format().align, TextFormat::Align::Left);
    EXPECT_EQ(t->format().font, "Droid Sans");
    EXPECT_EQ(t->x(), r->x() + 8);
    EXPECT_EQ(t->y(), r->y() - 4);
    // The regular style keeps the art's format.
    EXPECT_EQ(r->format().align, TextFormat::Align::Center);
}

TEST_F(WidgetTest, ComboBoxSizesItsPartsAndPlacesTheArrowNearTheRightEnd) {
    ComboBox box(QStringLiteral("Car Horn"), 300);
    stage().addChild(&box);
    for (const char* name : {"up", "down", "hit"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(box.art()->part(name)->width(), 300, 1e-9);
    }
    // 55 units in from the right end of a box 300 wide.
    EXPECT_EQ(box.art()->part("arrow")->x(), 245);
    EXPECT_EQ(box.label(), "Car Horn");
}

TEST_F(WidgetTest, ComboBoxChoiceWrittenBeforeTheFirstAttachSurvivesIt) {
    ComboBox box(QStringLiteral("500 m"));
    // Replaces the constructor's text before there is a built look. The attach must then use the
    // later text, not go back to "500 m".
    box.setLabel(QStringLiteral("1 km"));
    EXPECT_EQ(box.label(), "1 km");
    stage().addChild(&box);
    EXPECT_EQ(box.label(), "1 km");
    EXPECT_EQ(box.art()->textPart("field")->text(), "1 km");
}

TEST_F(WidgetTest, CheckBoxStateWrittenBeforeTheFirstAttachSurvivesIt) {
    CheckBox box(QStringLiteral("All day"), false);
    box.setSelected(true);
    // The state reaches the art even before the attach: the part "uup" shows while the box is not
    // selected and is hidden while it is.
    EXPECT_FALSE(box.art()->part("uup")->visible());
    stage().addChild(&box);
    EXPECT_TRUE(box.selected());
    EXPECT_FALSE(box.art()->part("uup")->visible());
    box.setSelected(false);
    EXPECT_TRUE(box.art()->part("uup")->visible());
}

TEST_F(WidgetTest, CheckBoxCaptionGrowsToTheLeftOfTheBox) {
    CheckBox shortCaption(QStringLiteral("All day"));
    CheckBox longCaption(QStringLiteral("All day long, every day"));
    stage().addChild(&shortCaption);
    stage().addChild(&longCaption);
    TextField* s = shortCaption.art()->textPart("field");
    TextField* l = longCaption.art()->textPart("field");
    EXPECT_EQ(s->format().size, 28);
    EXPECT_EQ(s->format().align, TextFormat::Align::Right);
    // Both captions end at the same right edge, so the longer one has to begin further left.
    EXPECT_NEAR(s->x() + s->width(), l->x() + l->width(), 1e-9);
    EXPECT_LT(l->x(), s->x());
    // The touch area draws nothing but is still a part of the art.
    EXPECT_EQ(shortCaption.art()->part("hit")->alpha(), 0);
}

TEST_F(WidgetTest, LabelGrowsToTheRightAndTakesLaterTextThroughItsField) {
    Label label(QStringLiteral("Distance:"));
    label.setPosition(16, 62);
    stage().addChild(&label);
    TextField* field = label.field();
    EXPECT_EQ(field->text(), "Distance:");
    EXPECT_EQ(field->format().size, 24);
    EXPECT_TRUE(field->format().bold);
    const double left = field->x();
    const double before = field->width();
    // Written straight into the field, not through the label. The left edge must stay while the
    // width follows the text.
    field->setText(QStringLiteral("Distance: 12.5 km"));
    EXPECT_EQ(field->x(), left);
    EXPECT_GT(field->width(), before);
}

TEST_F(WidgetTest, TitleLooksTheSameAtEveryAttach) {
    Title title(QStringLiteral("Options"), 300);
    // Holds what building the look again could change. The comparison is exact, so even a small
    // drift in a width or position from one attach to the next fails, as would a format applied
    // twice.
    struct Look {
        double barWidth, fieldX, fieldWidth;
        QString text;
        TextFormat format;
        bool operator==(const Look&) const = default;
    };
    // Asks the title for its field at each call, so no pointer from an earlier attach is used.
    auto look = [&] {
        TextField* f = title.field();
        return Look{title.art()->part("bar")->width(), f->x(), f->width(), f->text(), f->format()};
    };
    stage().addChild(&title);
    const Look first = look();
    EXPECT_NEAR(first.barWidth, 300, 1e-9);
    EXPECT_EQ(first.text, "Options");
    EXPECT_EQ(first.format.size, 21);
    EXPECT_TRUE(first.format.bold);
    for (int i = 0; i < 3; ++i) {
        stage().removeChild(&title);
        stage().addChild(&title);
        // The attach before the loop is number 1, so i = 0 reports attach 2 and the loop ends with
        // attach 4.
        EXPECT_TRUE(look() == first) << "attach " << i + 2;
    }
}

TEST_F(WidgetTest, TitleWithoutTextKeepsTheArtsEmptyField) {
    Title title;
    stage().addChild(&title);
    EXPECT_EQ(title.field()->text(), "");
    // The width of a title that was given none.
    EXPECT_NEAR(title.art()->part("bar")->width(), 480, 1e-9);
}
