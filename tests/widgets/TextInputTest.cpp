// The placeholder of TextInput: shown in COLOR until the field gains focus,
// brought back when it loses focus empty, and told apart from typed text by the
// colour alone.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "stage/TextField.h"
#include "widgets/TextInput.h"

namespace {
// Has to differ from TextInput::COLOR, or the colour checks below could not tell typed text from
// the placeholder.
const QColor kTyped(0x00, 0x5B, 0xB5);

struct TextInputTest : WidgetTest {
    // As a member of the derived fixture it is built after the base constructor has set the art
    // directory, and destroyed before the runtime whose stage it is on.
    TextInput input{QStringLiteral("Address"), 300};
    TextInputTest() {
        input.setPosition(10, 97);
        stage().addChild(&input);
    }
    void focus() { tap(centreOf(&input)); }
    void blur() { tap(kNowhere); }
    TextField* field() { return input.field(); }
    bool focusLook() { return input.art()->part("focus")->visible(); }
};
}  // namespace

TEST_F(TextInputTest, BuildsItsPartsFromTheWidth) {
    Art* art = input.art();
    // For the width of 300 given above, the up part is 6 narrower (294) and the text field 28
    // narrower (272), while the down and focus parts take the full width.
    EXPECT_NEAR(art->part("up")->width(), 294, 1e-9);
    EXPECT_NEAR(art->part("down")->width(), 300, 1e-9);
    EXPECT_NEAR(art->part("focus")->width(), 300, 1e-9);
    EXPECT_NEAR(field()->width(), 272, 1e-9);
    EXPECT_FALSE(art->part("down")->visible());
    EXPECT_FALSE(focusLook());
    EXPECT_TRUE(field()->isInput());
    EXPECT_EQ(field()->text(), "Address");
    EXPECT_EQ(field()->textColor(), TextInput::COLOR);
}

TEST_F(TextInputTest, FocusWithoutTypingBringsThePlaceholderBack) {
    focus();
    EXPECT_EQ(stage().focus(), field());
    EXPECT_TRUE(focusLook());
    // Gaining focus empties the field. Before that, text() returns the placeholder itself, so
    // callers cannot take a non-empty result for typed text.
    EXPECT_EQ(input.text(), "");
    EXPECT_EQ(field()->textColor(), kTyped);

    blur();
    EXPECT_FALSE(focusLook());
    EXPECT_EQ(input.text(), "Address");
    EXPECT_EQ(field()->textColor(), TextInput::COLOR);

    focus();  // shown again as a placeholder, so cleared again
    EXPECT_EQ(input.text(), "");
}

TEST_F(TextInputTest, TypedTextIsKeptInTheTypedColour) {
    focus();
    // Typed text goes to the field that has the stage's focus, so focus() must come first.
    stage().typeText(QStringLiteral("Via Roma 1"));
    EXPECT_EQ(field()->textColor(), kTyped);
    blur();
    EXPECT_EQ(input.text(), "Via Roma 1");
    EXPECT_EQ(field()->textColor(), kTyped);
    focus();
    EXPECT_EQ(input.text(), "Via Roma 1");
}

TEST_F(TextInputTest, TypedTextEqualToThePlaceholderIsTheUsersText) {
    focus();
    stage().typeText(QStringLiteral("Address"));
    blur();
    EXPECT_EQ(field()->textColor(), kTyped);
    // This second focus is the real check: a control comparing strings would take the text for its
    // placeholder and clear it here.
    focus();
    EXPECT_EQ(input.text(), "Address");
    EXPECT_EQ(input.text(), input.defaultLabel());
}

TEST_F(TextInputTest, TextErasedToNothingGivesThePlaceholderBack) {
    focus();
    stage().typeText(QStringLiteral("ab"));
    // One backspace for each of the two typed characters, leaving the field empty before it loses
    // focus.
    stage().editKey(Qt::Key_Backspace);
    stage().editKey(Qt::Key_Backspace);
    blur();
    EXPECT_EQ(input.text(), "Address");
    EXPECT_EQ(field()->textColor(), TextInput::COLOR);
}

TEST_F(WidgetTest, TextInputWithoutPlaceholderOnlySwitchesFocusLookAndColour) {
    TextInput input;
    stage().addChild(&input);
    EXPECT_EQ(input.text(), "");
    tap(centreOf(&input));
    EXPECT_TRUE(input.art()->part("focus")->visible());
    EXPECT_EQ(input.field()->textColor(), kTyped);
    tap(kNowhere);
    EXPECT_FALSE(input.art()->part("focus")->visible());
    EXPECT_EQ(input.text(), "");
    // With no placeholder to bring back, the colour stays the typed one even though the field is
    // empty.
    EXPECT_EQ(input.field()->textColor(), kTyped);
}

// The input is never added to the stage, so its text must be in place straight after construction.
TEST_F(WidgetTest, TextInputShowsItsPlaceholderBeforeTheFirstAttach) {
    TextInput input(QStringLiteral("Search"));
    EXPECT_EQ(input.text(), "Search");
    EXPECT_EQ(input.defaultLabel(), "Search");
}
