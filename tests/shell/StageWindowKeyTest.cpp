// Keys as the window receives them from Qt, on the offscreen platform: what the
// application object hears and what the focused text field gets, including the
// auto-repeated presses of a held key.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <ostream>
#include <vector>

#include "shell/StageWindow.h"
#include "stage/Application.h"
#include "stage/InputEvents.h"
#include "stage/Runtime.h"
#include "stage/TextField.h"

namespace {

struct Press {
    bool autoRepeat = false;
    bool release = false;
};
constexpr Press kDown{false, false};
constexpr Press kRepeat{true, false};
constexpr Press kUp{false, true};
constexpr Press kRepeatUp{true, true};

struct BackCase {
    const char* name;
    Qt::Key key;
    bool escapeIsBack;
    std::vector<Press> presses;
    int heardKeyDowns;
    int exits;
};

void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

// A held key sends its press again and again, each marked as a repeat, with a
// release marked the same way between them, as X11 delivers it.
const std::vector<Press> kHeld = {kDown,     kRepeatUp, kRepeat,   kRepeatUp, kRepeat,
                                  kRepeatUp, kRepeat,   kRepeatUp, kRepeat,   kUp};

const BackCase kBackCases[] = {
    {"HeldBackKey", Qt::Key_Back, false, kHeld, 1, 0},
    {"HeldEscapeStandingForBack", Qt::Key_Escape, true, kHeld, 1, 0},
    {"ThirdSeparatePressLeaves",
     Qt::Key_Back,
     false,
     {kDown, kUp, kDown, kRepeat, kUp, kDown, kUp},
     3,
     1},
};

class WindowKeys : public ::testing::Test {
protected:
    WindowKeys() : window(runtime) {
        runtime.application().onExit = [this](int) { ++exits; };
    }

    void send(Qt::Key key, Press p, const QString& text = {}) {
        QKeyEvent e(p.release ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier, text,
                    p.autoRepeat);
        QCoreApplication::sendEvent(&window, &e);
    }

    Runtime runtime;
    StageWindow window;
    int exits = 0;
};

class WindowBackKey : public WindowKeys, public ::testing::WithParamInterface<BackCase> {};

// The steps of a phone's Back handling: the first press closes an open list,
// the second returns to the main screen, any later one is left to the platform.
TEST_P(WindowBackKey, APhysicalPressIsOneStep) {
    const BackCase& c = GetParam();
    window.setEscapeIsBack(c.escapeIsBack);
    int heard = 0;
    runtime.application().on<KeyEvent>(KeyEvent::KEY_DOWN, [&](KeyEvent& e) {
        if (e.keyCode() != Application::BACK) return;
        if (++heard <= 2) e.preventDefault();
    });
    for (const Press& p : c.presses) send(c.key, p);
    EXPECT_EQ(heard, c.heardKeyDowns);
    EXPECT_EQ(exits, c.exits);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowBackKey, ::testing::ValuesIn(kBackCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(WindowKeys, AHeldEditingKeyRepeatsInTheFocusedField) {
    TextField field;
    field.setType(TextField::Type::Input);
    runtime.stage().addChild(&field);
    runtime.stage().setFocus(&field);
    send(Qt::Key_A, kDown, QStringLiteral("a"));
    for (int i = 0; i < 3; ++i) send(Qt::Key_A, kRepeat, QStringLiteral("a"));
    EXPECT_EQ(field.text(), "aaaa");
    send(Qt::Key_Backspace, kDown);
    send(Qt::Key_Backspace, kRepeat);
    send(Qt::Key_Backspace, kRepeat);
    EXPECT_EQ(field.text(), "a");
}

}  // namespace
