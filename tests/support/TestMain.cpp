// Test entry point: pins the environment in one place so every test runs the same
// anywhere: offscreen platform, C locale, UTC, and QStandardPaths in test mode.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    QLocale::setDefault(QLocale::c());
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
