// The real program, started as a user starts it: a bad option or --help is
// answered before any display is opened, so it behaves the same with a
// display, with the offscreen platform, and with none at all.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <ostream>

namespace {

// Only so a hung program fails the test instead of stalling the run.
constexpr int kHangGuardMs = 60000;

struct ProgramRun {
    int exitCode = -1;
    bool crashed = false;
    QString out, err;
};

// Without a display: no platform chosen and no X or Wayland server named.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove(QStringLiteral("QT_QPA_PLATFORM"));
    e.insert(QStringLiteral("DISPLAY"), QString());
    e.insert(QStringLiteral("WAYLAND_DISPLAY"), QString());
    return e;
}

QProcessEnvironment offscreen() {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return e;
}

ProgramRun torvel(const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TORVEL_BINARY), args);
    ProgramRun r;
    if (!p.waitForFinished(kHangGuardMs)) {
        p.kill();
        p.waitForFinished();
        r.crashed = true;
        return r;
    }
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

struct Display {
    const char* label;
    QProcessEnvironment (*environment)();
};

void PrintTo(const Display& d, std::ostream* os) {
    *os << d.label;
}

class TorvelProgram : public ::testing::TestWithParam<Display> {};

TEST_P(TorvelProgram, AMisspeltOptionStopsWithStatusTwoAndNamesIt) {
    const ProgramRun r = torvel({QStringLiteral("--map-sourc=x")}, GetParam().environment());
    ASSERT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("map-sourc"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(QLatin1String("torvel: "))) << r.err.toStdString();
}

TEST_P(TorvelProgram, AnUnusableValueStopsWithStatusTwoAndNamesTheVariable) {
    QProcessEnvironment env = GetParam().environment();
    env.insert(QStringLiteral("TORVEL_ARRIVAL"), QStringLiteral("whenever"));
    const ProgramRun r = torvel({}, env);
    ASSERT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("TORVEL_ARRIVAL"))) << r.err.toStdString();
}

TEST_P(TorvelProgram, HelpListsEverySetting) {
    const ProgramRun r = torvel({QStringLiteral("--help")}, GetParam().environment());
    ASSERT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* word : {"--map-source", "--geocoder", "--position-source", "--map-key",
                             "--arrival", "TORVEL_ARRIVAL", "--arch", "--log-file",
                             "--database-dir", "--window-size", "--fullscreen"})
        EXPECT_TRUE(r.out.contains(QLatin1String(word))) << word;
}

INSTANTIATE_TEST_SUITE_P(Displays, TorvelProgram,
                         ::testing::Values(Display{"NoDisplay", withoutDisplay},
                                           Display{"Offscreen", offscreen}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

}  // namespace
