// torvel-rehearse as a user meets it: its lines on the bundled ride and on a
// receiver's log, the fixes as CSV, and a clear error with exit code 2 for
// every mistake a user can make.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include "shell/rehearse/RehearseTool.h"
#include "support/TestFiles.h"

namespace {

const QString kRide = QStringLiteral(TORVEL_ASSETS "/tracks/pistoia-firenze.gpx");
const QString kMixedNmea = QStringLiteral(TORVEL_TEST_DATA "/nmea/mixed.nmea");

struct ToolRun {
    int code = -1;
    QStringList out;
    QString err;
};

// Runs the tool inside the test process, with both streams writing into strings. The program name
// goes in front because run() takes the arguments as a command line has them. Blank lines are
// dropped, so the sizes that the tests check count lines with text.
ToolRun rehearse(QStringList args) {
    QString out, err;
    QTextStream o(&out), e(&err);
    RehearseTool tool(QStringLiteral(TORVEL_ASSETS "/data"));
    args.prepend(QStringLiteral("torvel-rehearse"));
    ToolRun run;
    run.code = tool.run(args, o, e);
    o.flush();
    e.flush();
    run.out = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = err;
    return run;
}

TEST(RehearseToolTest, TheBundledRideToPratoRingsAndEndsWithTheAlarmLine) {
    for (const char* rule : {"full", "strict"}) {
        SCOPED_TRACE(rule);
        const ToolRun r =
            rehearse({kRide, QStringLiteral("--to=Prato Centrale"), QStringLiteral("--speed=30"),
                      QStringLiteral("--arrival=") + QString::fromUtf8(rule)});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // Stops the test on a mismatch, because the checks below index r.out and would read past
        // its end if a line were absent.
        ASSERT_EQ(r.out.size(), 3) << r.out.join('\n').toStdString();
        EXPECT_EQ(r.out[0], "fixes: 183 read, 0 skipped");
        EXPECT_TRUE(r.out[1].contains(
            QRegularExpression(QStringLiteral("^closest approach: \\d+ m at \\d+ s$"))))
            << r.out[1].toStdString();
        // Fixes the form and the four possible reasons, not the figures. The optional minus allows
        // an alarm that comes after the closest approach.
        EXPECT_TRUE(r.out[2].contains(QRegularExpression(QStringLiteral(
            "^alarm at \\d+ s: (radius|crossing|passed|estimate), \\d+ m from the destination, "
            "-?\\d+ s before the closest approach$"))))
            << r.out[2].toStdString();
    }
}

TEST(RehearseToolTest, APlaceTheTrackNeverNearsGivesNoAlarm) {
    const ToolRun r =
        rehearse({kRide, QStringLiteral("--to=45.4642,9.19"), QStringLiteral("--radius=2000")});
    // A ride without an alarm is a valid result, not a mistake, so the code is still 0.
    EXPECT_EQ(r.code, 0);
    ASSERT_FALSE(r.out.isEmpty());
    EXPECT_EQ(r.out.last(), "no alarm");
}

TEST(RehearseToolTest, AReceiversLogCountsItsBadLinesAsSkipped) {
    const ToolRun r = rehearse({kMixedNmea, QStringLiteral("--to=43.7764,11.248")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(r.out.size(), 3);
    const QRegularExpressionMatch counts =
        QRegularExpression(QStringLiteral("^fixes: (\\d+) read, (\\d+) skipped$")).match(r.out[0]);
    ASSERT_TRUE(counts.hasMatch()) << r.out[0].toStdString();
    EXPECT_GE(counts.captured(1).toInt(), 5);
    EXPECT_GE(counts.captured(2).toInt(), 4) << "the noise, the cut line and the impossible fixes";
    // The destination is the position of the log's first fix, as the CSV test below shows it, so a
    // distance of 0 m is expected.
    EXPECT_TRUE(r.out[2].startsWith("alarm at 5 s: radius, 0 m")) << r.out[2].toStdString();
}

TEST(RehearseToolTest, ListsTheFixesAsCsvFromTheFirstFix) {
    const ToolRun r = rehearse({kMixedNmea, QStringLiteral("--fixes")});
    EXPECT_EQ(r.code, 0);
    // The header and five fixes. Listing the fixes needs no destination.
    ASSERT_EQ(r.out.size(), 6);
    EXPECT_EQ(r.out[0], "t_ms,lat,lon,accuracy_m,speed_mps");
    EXPECT_TRUE(r.out[1].startsWith("0,43.7764000,11.2480000,")) << r.out[1].toStdString();
    // Times count in milliseconds from the first fix, and southern and western positions keep
    // their minus sign.
    EXPECT_TRUE(r.out[2].startsWith("5500,-33.8688000,-151.2089000,")) << r.out[2].toStdString();
    for (const QString& line : r.out)
        EXPECT_EQ(line.count(QLatin1Char(',')), 4) << line.toStdString();
}

// The name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation. An argument may hold DIR for the temporary directory, and says is a piece of the
// expected error text.
struct MistakeCase {
    const char* name;
    QStringList args;
    const char* says;
};

class RehearseMistakeTest : public ::testing::TestWithParam<MistakeCase> {};

TEST_P(RehearseMistakeTest, ExitsWithTwoAndSaysWhy) {
    const MistakeCase& c = GetParam();
    QTemporaryDir dir;
    // The length is passed because the data has a zero byte, at which a plain C string would end.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("noise.nmea")),
                          QByteArray("\x01\xff\x00garbage\n$GPGGA,1*00\n", 22)));
    QStringList args;
    // Taken by value, since replace() edits the string in place and the table's arguments are
    // const. The directory's path is known only while the test runs, so the table writes DIR for
    // it.
    for (QString a : c.args) args << a.replace(QStringLiteral("DIR"), dir.path());
    const ToolRun r = rehearse(args);
    EXPECT_EQ(r.code, RehearseTool::kUsageError);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
}

// Nearby mistakes must stay distinguishable: noise.nmea can be read but holds no fix, so its
// message differs from the one for a missing file or a directory.
INSTANTIATE_TEST_SUITE_P(
    Table, RehearseMistakeTest,
    ::testing::Values(
        MistakeCase{"MissingFile",
                    {QStringLiteral("DIR/none.gpx"), QStringLiteral("--to=Prato")},
                    "cannot read"},
        MistakeCase{
            "ADirectory", {QStringLiteral("DIR"), QStringLiteral("--to=Prato")}, "cannot read"},
        MistakeCase{"NoFixAtAll",
                    {QStringLiteral("DIR/noise.nmea"), QStringLiteral("--to=Prato")},
                    "holds no fix"},
        MistakeCase{
            "UnknownPlace", {kRide, QStringLiteral("--to=Qzxqzxq Vbnvbn")}, "no place called"},
        MistakeCase{"NotOnEarth", {kRide, QStringLiteral("--to=95,11")}, "not a place on Earth"},
        MistakeCase{"NoDestination", {kRide}, "--to=PLACE is missing"},
        MistakeCase{"NoTrack", {QStringLiteral("--to=Prato")}, "no TRACK"},
        MistakeCase{"UnknownOption",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--loud")},
                    "Unknown option"},
        MistakeCase{"BadRule",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--arrival=lax")},
                    "unknown arrival rule"},
        MistakeCase{"BadRadius",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--radius=wide")},
                    "--radius"},
        MistakeCase{"ZeroSpeed",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--speed=0")},
                    "--speed"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
