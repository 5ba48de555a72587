// Application-level keys, exit and the processor architecture.
#include <gtest/gtest.h>

#include "StageFixture.h"
#include "stage/InputEvents.h"

// Checks that key delivery, exit requests and the architecture override act on the runtime's
// Application immediately, with no clock advanced.
TEST_F(StageTest, KeyEventsReachEveryHandlerInSubscriptionOrder) {
    Application& app = runtime.application();
    QStringList trace;
    app.on<KeyEvent>(KeyEvent::KEY_DOWN, [&](KeyEvent& e) {
        trace << "root";
        e.preventDefault();
        e.stopPropagation();
    });
    app.on<KeyEvent>(KeyEvent::KEY_DOWN,
                     [&](KeyEvent& e) { trace << QString::number(e.keyCode()); });
    // True because a handler called preventDefault(). stopPropagation() does not keep the second
    // handler on the same object from running.
    EXPECT_TRUE(app.deliverKeyDown(Application::BACK));
    EXPECT_EQ(trace.join(' '), "root " + QString::number(Application::BACK));
    // Nothing subscribed to key-up, so nobody could prevent the default.
    EXPECT_FALSE(app.deliverKeyUp(Application::BACK));
}

TEST_F(StageTest, ExitIsReportedAtOnce) {
    // Starts at -1 so that a reported 0 differs from no report.
    int code = -1;
    runtime.application().onExit = [&](int c) { code = c; };
    runtime.application().exit(0);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(runtime.application().exitRequested());
}

TEST_F(StageTest, ArchitectureCanBeMadeArm) {
    Application& app = runtime.application();
    app.setCpuArchitectureOverride("ARM");
    EXPECT_TRUE(app.isArm());
    app.setCpuArchitectureOverride("X86_64");
    EXPECT_FALSE(app.isArm());
}
