// Qt's input-method protocol as an on-screen keyboard or a compose key speaks
// it to the window, on the offscreen platform: the queries it asks about the
// focused field, the preedit and commit events it sends, Enter, and the lift of
// a field that the keyboard would cover.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <ostream>

#include "shell/StageWindow.h"
#include "stage/DisplayContainer.h"
#include "stage/Event.h"
#include "stage/Runtime.h"
#include "stage/TextField.h"

namespace {

class WindowInputMethod : public ::testing::Test {
protected:
    // Half the design surface: window coordinates are half the stage's.
    WindowInputMethod() : window(runtime) {
        window.resize(240, 400);
        field.setType(TextField::Type::Input);
        field.setWidth(300);
        field.setHeight(40);
        field.setPosition(100, 300);
        screen.addChild(&field);
        runtime.stage().addChild(&screen);
    }

    QVariant ask(Qt::InputMethodQuery query) {
        QInputMethodQueryEvent q(query);
        QCoreApplication::sendEvent(&window, &q);
        return q.value(query);
    }

    void compose(const QString& preedit, const QString& commit = {}, int from = 0, int length = 0) {
        QInputMethodEvent e(preedit, {});
        if (!commit.isEmpty() || length) e.setCommitString(commit, from, length);
        QCoreApplication::sendEvent(&window, &e);
    }

    void focusWith(const QString& text) {
        field.setText(text);
        runtime.stage().setFocus(&field);
    }

    Runtime runtime;
    StageWindow window;
    DisplayContainer screen;
    TextField field;
};

TEST_F(WindowInputMethod, IsEnabledOnlyWhileAnInputFieldHasTheFocus) {
    EXPECT_FALSE(ask(Qt::ImEnabled).toBool());
    runtime.stage().setFocus(&field);
    EXPECT_TRUE(ask(Qt::ImEnabled).toBool());
    field.setType(TextField::Type::Dynamic);
    EXPECT_FALSE(ask(Qt::ImEnabled).toBool());
    field.setType(TextField::Type::Input);
    runtime.stage().setFocus(nullptr);
    EXPECT_FALSE(ask(Qt::ImEnabled).toBool());
}

TEST_F(WindowInputMethod, TellsTheTextAroundTheCaret) {
    focusWith(QStringLiteral("Firenze"));
    field.editKey(Qt::Key_Left);
    field.editKey(Qt::Key_Left);
    EXPECT_EQ(ask(Qt::ImSurroundingText).toString(), "Firenze");
    EXPECT_EQ(ask(Qt::ImCursorPosition).toInt(), 5);
    EXPECT_EQ(ask(Qt::ImAnchorPosition).toInt(), 5);
    EXPECT_EQ(ask(Qt::ImTextBeforeCursor).toString(), "Firen");
    EXPECT_EQ(ask(Qt::ImTextAfterCursor).toString(), "ze");
}

TEST_F(WindowInputMethod, TellsTheFieldsHintsAndEnterKey) {
    field.setInputHints(Qt::ImhNoAutoUppercase);
    field.setEnterKeyType(Qt::EnterKeySearch);
    runtime.stage().setFocus(&field);
    EXPECT_EQ(ask(Qt::ImHints).toInt(), int(Qt::ImhNoAutoUppercase));
    EXPECT_EQ(ask(Qt::ImEnterKeyType).toInt(), int(Qt::EnterKeySearch));
}

// In window coordinates: the stage is stretched over the window, and the field
// sits inside a container that may itself have moved.
TEST_F(WindowInputMethod, PlacesTheCursorRectangleAtTheCaretInTheWindow) {
    screen.setPosition(20, 10);
    focusWith(QStringLiteral("Roma"));
    const QRectF caret = field.caretRect();
    const QRect rect = ask(Qt::ImCursorRectangle).toRect();
    EXPECT_NEAR(rect.left(), (120 + caret.left()) / 2, 1);
    EXPECT_NEAR(rect.top(), (310 + caret.top()) / 2, 1);
    EXPECT_NEAR(rect.height(), caret.height() / 2, 1);
    // Further right after typing.
    compose({}, QStringLiteral(" Termini"));
    EXPECT_GT(ask(Qt::ImCursorRectangle).toRect().left(), rect.left());
}

// weston-keyboard typing r, o, m, Space: each tap a preedit, the word committed.
TEST_F(WindowInputMethod, ShowsThePreeditThenInsertsTheCommit) {
    focusWith({});
    for (const char* preedit : {"r", "ro", "rom"}) {
        compose(QString::fromLatin1(preedit));
        EXPECT_EQ(field.preedit(), preedit);
        // Not part of the text yet, for the field's owner nor the input method.
        EXPECT_EQ(field.text(), "");
        EXPECT_EQ(ask(Qt::ImSurroundingText).toString(), "");
    }
    compose({}, QStringLiteral("rom "));
    EXPECT_EQ(field.preedit(), "");
    EXPECT_EQ(field.text(), "rom ");
    EXPECT_EQ(ask(Qt::ImCursorPosition).toInt(), 4);
}

TEST_F(WindowInputMethod, AFocusChangeDropsThePreedit) {
    focusWith(QStringLiteral("Pisa"));
    compose(QStringLiteral("C"));
    runtime.stage().setFocus(nullptr);
    EXPECT_EQ(field.preedit(), "");
    EXPECT_EQ(field.text(), "Pisa");
}

struct CommitCase {
    const char* name;
    const char* before;
    int caretFromEnd;
    const char* commit;
    int replaceFrom;
    int replaceLength;
    const char* after;
    int caret;
};

void PrintTo(const CommitCase& c, std::ostream* os) {
    *os << c.name;
}

const CommitCase kCommits[] = {
    {"AtTheCaret", "Cafe", 0, "s", 0, 0, "Cafes", 5},
    {"InTheMiddle", "Cafe", 2, "x", 0, 0, "Caxfe", 3},
    // A dead key's accent replacing the letter before the caret.
    {"ReplacesTheLetterBefore", "Cafe", 0, "\u00e9", -1, 1, "Caf\u00e9", 4},
    // A correction of the whole word.
    {"ReplacesTheWord", "Romq", 0, "Roma", -4, 4, "Roma", 4},
    {"DeletesWithNoCommit", "Roma", 0, "", -2, 2, "Ro", 2},
    {"AfterTheCaret", "Roma", 2, "n", 0, 1, "Rona", 3},
    {"RangeHeldToTheText", "ab", 0, "c", -10, 50, "c", 1},
    // Never half of an emoji, whichever half the range names.
    {"RangeHeldToWholeCodePoints", "a\U0001F600", 0, "b", -1, 1, "ab", 2},
};

class WindowCommit : public WindowInputMethod, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(WindowCommit, HonoursTheReplacementRange) {
    const CommitCase& c = GetParam();
    focusWith(QString::fromUtf8(c.before));
    for (int i = 0; i < c.caretFromEnd; ++i) field.editKey(Qt::Key_Left);
    int changes = 0;
    field.addEventListener(TextField::CHANGE, [&](Event&) { ++changes; });
    compose({}, QString::fromUtf8(c.commit), c.replaceFrom, c.replaceLength);
    EXPECT_EQ(field.text(), QString::fromUtf8(c.after));
    EXPECT_EQ(field.caret(), c.caret);
    EXPECT_EQ(changes, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowCommit, ::testing::ValuesIn(kCommits),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A field showing its placeholder is empty to the input method, and the first
// thing composed into it replaces the placeholder.
class WindowPlaceholder : public WindowInputMethod,
                          public ::testing::WithParamInterface<bool /*commit*/> {};

TEST_P(WindowPlaceholder, IsNotTextAndGivesWayToTheFirstInput) {
    field.setText(QStringLiteral("Address..."));
    field.setPlaceholderShown(true);
    int cleared = 0;
    field.addEventListener(TextField::PLACEHOLDER_CLEARED, [&](Event&) { ++cleared; });
    runtime.stage().setFocus(&field);
    EXPECT_EQ(ask(Qt::ImSurroundingText).toString(), "");
    EXPECT_EQ(ask(Qt::ImCursorPosition).toInt(), 0);
    if (GetParam())
        compose({}, QStringLiteral("P"));
    else
        compose(QStringLiteral("P"));
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(field.placeholderShown());
    EXPECT_EQ(field.text() + field.preedit(), "P");
}

INSTANTIATE_TEST_SUITE_P(PreeditOrCommit, WindowPlaceholder, ::testing::Bool(),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param ? "Commit" : "Preedit");
                         });

TEST_F(WindowInputMethod, EnterIsTheFieldsEnterThenTheFocusGoes) {
    focusWith(QStringLiteral("Roma"));
    int enters = 0;
    screen.addEventListener(TextField::ENTER, [&](Event&) {
        ++enters;
        EXPECT_EQ(field.text(), "Roma");
    });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    press.setTimestamp(1000);
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(runtime.stage().focus(), nullptr);
    EXPECT_FALSE(ask(Qt::ImEnabled).toBool());
}

// A keyboard over the lower part of the window, as a phone's would be: a field
// low on the screen rises above it with its whole screen, and comes back.
TEST_F(WindowInputMethod, AFieldTheKeyboardWouldCoverIsLiftedAboveIt) {
    field.setPosition(100, 700);
    screen.setPosition(0, 30);
    runtime.stage().setFocus(&field);
    const QRectF keyboard(0, 220, 240, 180);  // window coordinates: stage y 440 to 800
    window.setKeyboardRectangle(keyboard);
    const QRectF lifted = field.boundsIn(nullptr);
    EXPECT_NEAR(lifted.bottom(), 440 - Stage::kKeyboardMargin, 1e-9);
    EXPECT_EQ(field.y(), 700);  // the screen moved, not the field inside it
    // The input method is told where the caret is now.
    EXPECT_LT(ask(Qt::ImCursorRectangle).toRect().bottom(), keyboard.top());
    window.setKeyboardRectangle({});
    EXPECT_EQ(screen.y(), 30);
}

TEST_F(WindowInputMethod, TheLiftEndsWhenTheFocusGoes) {
    field.setPosition(100, 700);
    runtime.stage().setFocus(&field);
    window.setKeyboardRectangle(QRectF(0, 220, 240, 180));
    ASSERT_LT(screen.y(), 0);
    runtime.stage().setFocus(nullptr);
    EXPECT_EQ(screen.y(), 0);
}

TEST_F(WindowInputMethod, AFieldAboveTheKeyboardStaysWhereItIs) {
    field.setPosition(100, 100);
    runtime.stage().setFocus(&field);
    window.setKeyboardRectangle(QRectF(0, 220, 240, 180));
    EXPECT_EQ(screen.y(), 0);
}

}  // namespace
