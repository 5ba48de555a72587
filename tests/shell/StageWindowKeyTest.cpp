// Keys as the window receives them from Qt, on the offscreen platform: what the
// application object hears and what the focused text field gets from a held
// key, whether or not the platform flags its repeated presses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>
#include <ostream>
#include <vector>

#include "shell/StageWindow.h"
#include "stage/Application.h"
#include "stage/InputEvents.h"
#include "stage/Runtime.h"
#include "stage/TextField.h"

namespace {

struct KeyStep {
    bool release = false;
    bool flaggedRepeat = false;
    quint64 at = 0;  // the platform's timestamp, in milliseconds
};

// How platforms deliver a key held down for a while: the first press at 100 ms,
// then a repeat every 33 ms after 500 ms, the release at the end.
enum class Hold {
    // Qt's own account: every repeated press and release flagged.
    Flagged,
    // X11 under load: unflagged release and press pairs, each pair at one
    // server time.
    UnflaggedPairs,
    // Presses again and again with no release between, none flagged.
    UnflaggedPresses,
};

const char* holdName(Hold h) {
    switch (h) {
        case Hold::Flagged:
            return "Flagged";
        case Hold::UnflaggedPairs:
            return "UnflaggedPairs";
        case Hold::UnflaggedPresses:
            return "UnflaggedPresses";
    }
    return "";
}

void PrintTo(Hold h, std::ostream* os) {
    *os << holdName(h);
}

std::vector<KeyStep> hold(Hold how, int repeats, quint64 start = 100) {
    std::vector<KeyStep> steps{{false, false, start}};
    for (int i = 0; i < repeats; ++i) {
        const quint64 at = start + 500 + 33 * quint64(i);
        if (how == Hold::Flagged) steps.push_back({true, true, at});
        if (how == Hold::UnflaggedPairs) steps.push_back({true, false, at});
        steps.push_back({false, how == Hold::Flagged, at});
    }
    steps.push_back({true, false, start + 500 + 33 * quint64(repeats) + 10});
    return steps;
}

class WindowKeys : public ::testing::Test {
protected:
    WindowKeys() : window(runtime) {
        runtime.application().onExit = [this](int) { ++exits; };
        runtime.application().on<KeyEvent>(KeyEvent::KEY_DOWN,
                                           [this](KeyEvent& e) { heard.push_back(e.keyCode()); });
    }

    void send(Qt::Key key, const KeyStep& step, const QString& text = {}) {
        QKeyEvent e(step.release ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier, text,
                    step.flaggedRepeat);
        e.setTimestamp(step.at);
        QCoreApplication::sendEvent(&window, &e);
    }
    void send(Qt::Key key, const std::vector<KeyStep>& steps, const QString& text = {}) {
        for (const KeyStep& s : steps) send(key, s, text);
    }

    int heardOf(int key) const { return int(std::count(heard.begin(), heard.end(), key)); }

    Runtime runtime;
    StageWindow window;
    std::vector<int> heard;
    int exits = 0;
};

struct BackCase {
    const char* name;
    Qt::Key key;
    bool escapeIsBack;
};
void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

const BackCase kBackKeys[] = {
    {"BackKey", Qt::Key_Back, false},
    {"EscapeStandingForBack", Qt::Key_Escape, true},
};

class WindowBackKey : public WindowKeys,
                      public ::testing::WithParamInterface<std::tuple<BackCase, Hold>> {
protected:
    // The steps of a phone's Back handling: the first press closes an open
    // list, the second returns to the main screen, any later one is left to
    // the platform, which leaves the application.
    void SetUp() override {
        window.setEscapeIsBack(std::get<0>(GetParam()).escapeIsBack);
        runtime.application().on<KeyEvent>(KeyEvent::KEY_DOWN, [this](KeyEvent& e) {
            if (e.keyCode() == Application::BACK && heardOf(Application::BACK) <= 2)
                e.preventDefault();
        });
    }
};

TEST_P(WindowBackKey, AHeldBackIsOneStep) {
    const auto& [back, how] = GetParam();
    send(back.key, hold(how, 80));
    EXPECT_EQ(heardOf(Application::BACK), 1);
    EXPECT_EQ(exits, 0);
}

TEST_P(WindowBackKey, EachSeparatePressIsAStepAndTheThirdLeaves) {
    const auto& [back, how] = GetParam();
    for (quint64 start : {100, 4000, 8000}) send(back.key, hold(how, 10, start));
    EXPECT_EQ(heardOf(Application::BACK), 3);
    EXPECT_EQ(exits, 1);
}

INSTANTIATE_TEST_SUITE_P(Holds, WindowBackKey,
                         ::testing::Combine(::testing::ValuesIn(kBackKeys),
                                            ::testing::Values(Hold::Flagged, Hold::UnflaggedPairs,
                                                              Hold::UnflaggedPresses)),
                         [](const auto& testInfo) {
                             return std::string(std::get<0>(testInfo.param).name) +
                                    holdName(std::get<1>(testInfo.param));
                         });

class WindowHeldKeyInField : public WindowKeys, public ::testing::WithParamInterface<Hold> {
protected:
    void SetUp() override {
        field.setType(TextField::Type::Input);
        field.setText(QStringLiteral("abcdef"));
        runtime.stage().addChild(&field);
        runtime.stage().setFocus(&field);
    }
    TextField field;
};

TEST_P(WindowHeldKeyInField, EditingKeysRepeat) {
    struct Case {
        Qt::Key key;
        QString text;
        bool caretAtStart;
        QString expected;
        int expectedCaret;
    };
    const Case cases[] = {
        {Qt::Key_A, QStringLiteral("a"), false, QStringLiteral("abcdefaaa"), 9},
        {Qt::Key_Backspace, {}, false, QStringLiteral("abc"), 3},
        {Qt::Key_Delete, {}, true, QStringLiteral("def"), 0},
        {Qt::Key_Left, {}, false, QStringLiteral("abcdef"), 3},
        {Qt::Key_Right, {}, true, QStringLiteral("abcdef"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        field.setText(QStringLiteral("abcdef"));
        if (c.caretAtStart) field.editKey(Qt::Key_Home);
        send(c.key, hold(GetParam(), 2), c.text);
        EXPECT_EQ(field.text(), c.expected);
        EXPECT_EQ(field.caret(), c.expectedCaret);
    }
    // Heard by the application once a hold, as any other key.
    EXPECT_EQ(heardOf(Qt::Key_Backspace), 1);
}

TEST_P(WindowHeldKeyInField, HomeAndEndRepeatWithoutEffect) {
    send(Qt::Key_Home, hold(GetParam(), 3));
    EXPECT_EQ(field.caret(), 0);
    send(Qt::Key_End, hold(GetParam(), 3));
    EXPECT_EQ(field.caret(), 6);
}

TEST_P(WindowHeldKeyInField, AHeldEnterActsOnce) {
    send(Qt::Key_Return, hold(GetParam(), 40));
    EXPECT_EQ(heardOf(Qt::Key_Return), 1);
    EXPECT_EQ(runtime.stage().focus(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Holds, WindowHeldKeyInField,
                         ::testing::Values(Hold::Flagged, Hold::UnflaggedPairs,
                                           Hold::UnflaggedPresses),
                         [](const auto& testInfo) {
                             return std::string(holdName(testInfo.param));
                         });

// Windows that lose the keyboard never hear the release of a key held then:
// its next press is a new one.
TEST_F(WindowKeys, APressAfterTheWindowLostTheKeyboardIsNew) {
    send(Qt::Key_Back, KeyStep{false, false, 100});
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&window, &out);
    send(Qt::Key_Back, KeyStep{false, false, 5000});
    EXPECT_EQ(heardOf(Application::BACK), 2);
}

}  // namespace
