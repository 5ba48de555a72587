// Every deployment setting through the one parser: a table of command lines
// and environments and the settings they give, or the error that names the
// option or variable at fault.
#include <gtest/gtest.h>

#include <functional>

#include "shell/ShellOptions.h"

namespace {

using O = ShellOptions;
using S = MapServiceSettings;

// One row of the table: a command line and an environment go in, and either check or wantError
// judges the outcome. A row that expects success leaves wantError null and must supply check,
// since calling an empty std::function throws. A row that expects a failure leaves check empty,
// because the loop never calls it there.
struct Case {
    const char* what;
    // The loop puts "torvel" in front, so parse receives a list shaped like argv. A program name
    // written here as well would arrive as a stray argument, which parse refuses just as it
    // refuses 'offline' in a row below.
    QStringList args;  // after the program's name
    QList<QPair<QString, QString>> vars;
    // Runs only once parse has succeeded, so it may read the settings without testing for an error
    // first.
    std::function<void(const O&)> check;  // on success
    // Matched as a case-sensitive substring, so the rest of the wording may change freely. It also
    // tells which source is blamed: the same bad value "google" must give "--map-source:" when it
    // came from the option and "TORVEL_MAP_SOURCE:" when it came from the variable. Null, the
    // default, marks a row that must parse.
    const char* wantError = nullptr;      // a fragment the error must hold
};

// Starts from an empty environment instead of the system's, so a TORVEL_ variable set in the
// developer's shell or on a build machine can't change a row's result. A name listed twice keeps
// its last value.
QProcessEnvironment env(const QList<QPair<QString, QString>>& vars) {
    QProcessEnvironment e;
    for (const auto& [k, v] : vars) e.insert(k, v);
    return e;
}

// Holds a colon, a question mark, an equals sign and braces of its own, so it comes back intact
// only if the parser cuts off the option's name and the leading "http:" and leaves the rest alone.
const QString kTemplate = QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png?key={key}");

// Table-driven: each row gets its own environment and its own parse, so rows don't depend on their
// order, and a new setting or error needs only a new row.
TEST(ShellOptions, CommandLineThenEnvironmentOrAnErrorNamingTheOption) {
    const Case cases[] = {
        {"nothing set: all defaults",
         {},
         {},
         [](const O& o) {
             EXPECT_EQ(o.services.mapSource, S::MapSource::Offline);
             EXPECT_EQ(o.services.geocoder, S::Geocoder::Offline);
             EXPECT_EQ(o.services.position, S::Position::System);
             EXPECT_TRUE(o.services.mapKey.isEmpty());
             EXPECT_EQ(o.arrival, ArrivalRule::Full);
             // Width comes first, so a size given as 480x800 would mean this same portrait window.
             EXPECT_EQ(o.windowSize, QSize(480, 800));
             EXPECT_TRUE(o.arch.isEmpty() && o.logFile.isEmpty() && o.databaseDir.isEmpty());
             EXPECT_FALSE(o.help || o.fullScreen || o.demo || o.exitAfterFirstFrame);
         }},
        {"every setting on the command line",
         {"--map-source=http:" + kTemplate, "--geocoder", "nominatim:https://n.example/",
          "--position-source=gpsd:127.0.0.1:3000", "--map-key=k", "--arrival=strict", "--arch=arm",
          "--log-file=/tmp/t.log", "--database-dir", "/data/torvel", "--window-size=600x1000",
          "--data-dir=/opt/share/torvel", "--fullscreen", "--demo", "--exit-after-first-frame"},
         {},
         [](const O& o) {
             EXPECT_EQ(o.services.mapSource, S::MapSource::Http);
             // The placeholders are still unfilled, {key} included, although the same command line
             // gives a map key: parsing stores the template and the key side by side and doesn't
             // combine them.
             EXPECT_EQ(o.services.tileUrlTemplate, kTemplate);
             EXPECT_EQ(o.services.geocoder, S::Geocoder::Nominatim);
             EXPECT_EQ(o.services.gpsdPort, 3000);
             EXPECT_EQ(o.services.mapKey, QStringLiteral("k"));
             EXPECT_EQ(o.arrival, ArrivalRule::Strict);
             // Given as "arm" and stored as "ARM": the architecture is put in upper case, so code
             // that compares it needs only one spelling.
             EXPECT_EQ(o.arch, QStringLiteral("ARM"));
             EXPECT_EQ(o.logFile, QStringLiteral("/tmp/t.log"));
             EXPECT_EQ(o.databaseDir, QStringLiteral("/data/torvel"));
             EXPECT_EQ(o.windowSize, QSize(600, 1000));
             EXPECT_EQ(o.dataDir, QStringLiteral("/opt/share/torvel"));
             EXPECT_TRUE(o.fullScreen && o.demo && o.exitAfterFirstFrame);
         }},
        {"every variable",
         {},
         {{"TORVEL_MAP_SOURCE", "mbtiles:/maps/t.mbtiles"},
          {"TORVEL_GEOCODER", "nominatim:http://127.0.0.1:9/"},
          {"TORVEL_POSITION_SOURCE", "replay:/t.gpx,speed=4"},
          {"TORVEL_MAP_KEY", "abc123"},
          {"TORVEL_ARRIVAL", "STRICT"},
          {"TORVEL_ARCH", "ARM"},
          {"TORVEL_LOG_FILE", "/tmp/l"},
          {"TORVEL_DATABASE_DIR", "/d"},
          {"TORVEL_WINDOW_SIZE", "320x480"},
          {"TORVEL_DATA_DIR", "/usr/share/torvel"}},
         [](const O& o) {
             // The "mbtiles:" prefix selects the kind of source and is not part of the stored
             // path.
             EXPECT_EQ(o.services.mbtilesPath, QStringLiteral("/maps/t.mbtiles"));
             EXPECT_EQ(o.services.geocoder, S::Geocoder::Nominatim);
             // The speed follows the path after a comma, as in /t.gpx,speed=4. Exact comparison
             // works because 4 has an exact floating-point form; a value such as 0.1 would need
             // more care.
             EXPECT_EQ(o.services.replaySpeed, 4.0);
             EXPECT_EQ(o.services.mapKey, QStringLiteral("abc123"));
             // The variable says "STRICT" and the command line row above says "strict"; both give
             // the same rule, so letter case doesn't matter here.
             EXPECT_EQ(o.arrival, ArrivalRule::Strict);
             EXPECT_EQ(o.arch, QStringLiteral("ARM"));
             EXPECT_EQ(o.logFile, QStringLiteral("/tmp/l"));
             EXPECT_EQ(o.databaseDir, QStringLiteral("/d"));
             EXPECT_EQ(o.windowSize, QSize(320, 480));
             EXPECT_EQ(o.dataDir, QStringLiteral("/usr/share/torvel"));
         }},
        {"the command line wins over the environment",
         {"--map-source=offline", "--map-key", "cli", "--arrival=full"},
         {{"TORVEL_MAP_SOURCE", "mbtiles:/x.mbtiles"},
          {"TORVEL_MAP_KEY", "env"},
          {"TORVEL_ARRIVAL", "strict"}},
         [](const O& o) {
             // Offline and Full are also the defaults, which makes this row stricter than it
             // looks: the parser has to know that the option was given. If it compared the value
             // with the default instead, mbtiles:/x.mbtiles and strict would come through from the
             // environment.
             EXPECT_EQ(o.services.mapSource, S::MapSource::Offline);
             EXPECT_EQ(o.services.mapKey, QStringLiteral("cli"));
             EXPECT_EQ(o.arrival, ArrivalRule::Full);
         }},
        {"a bad variable is not read when the option is given",
         {"--map-source=offline"},
         {{"TORVEL_MAP_SOURCE", "google"}},
         [](const O& o) { EXPECT_EQ(o.services.mapSource, S::MapSource::Offline); }},
        {"an empty variable counts as unset",
         {},
         {{"TORVEL_MAP_SOURCE", ""}, {"TORVEL_ARRIVAL", ""}},
         [](const O& o) { EXPECT_EQ(o.arrival, ArrivalRule::Full); }},
        {"the last of a repeated option wins, in every setting",
         {"--map-source=mbtiles:/a", "--map-source=mbtiles:/b", "--window-size=10x10",
          "--window-size=20x30"},
         {},
         [](const O& o) {
             // A repeated single-valued option replaces the earlier value: /a then /b leaves /b,
             // and 10x10 then 20x30 leaves 20x30. Stop feeds, further down, accumulate instead.
             EXPECT_EQ(o.services.mbtilesPath, QStringLiteral("/b"));
             EXPECT_EQ(o.windowSize, QSize(20, 30));
         }},
        {"help", {"--help"}, {}, [](const O& o) { EXPECT_TRUE(o.help); }},
        {"short help", {"-h"}, {}, [](const O& o) { EXPECT_TRUE(o.help); }},
        {"a misspelt option", {"--map-sourc=x"}, {}, {}, "map-sourc"},
        {"an option of another program", {"--map-sourcex=1"}, {}, {}, "map-sourcex"},
        {"a single-dash misspelling", {"-map-sourc=x"}, {}, {}, "map-sourc"},
        {"an option without its value", {"--map-source"}, {}, {}, "map-source"},
        {"a switch given a value", {"--fullscreen=yes"}, {}, {}, "fullscreen"},
        {"a stray argument", {"offline"}, {}, {}, "'offline'"},
        {"arguments after --", {"--", "--map-source=offline"}, {}, {}, "--map-source=offline"},
        {"a source no one knows", {"--map-source=google"}, {}, {}, "--map-source:"},
        {"a broken source in the environment",
         {},
         {{"TORVEL_MAP_SOURCE", "google"}},
         {},
         "TORVEL_MAP_SOURCE:"},
        {"a broken geocoder", {"--geocoder=nominatim:"}, {}, {}, "--geocoder:"},
        {"a broken position source",
         {"--position-source=gpsd:h:70000"},
         {},
         {},
         "--position-source: the gpsd port"},
        {"a broken position source in the environment",
         {},
         {{"TORVEL_POSITION_SOURCE", "replay:"}},
         {},
         "TORVEL_POSITION_SOURCE:"},
        {"an arrival rule no one knows", {"--arrival=loose"}, {}, {}, "--arrival: expected strict"},
        {"an empty arrival rule", {"--arrival="}, {}, {}, "--arrival:"},
        {"an arrival rule no one knows in the environment",
         {},
         {{"TORVEL_ARRIVAL", "sometimes"}},
         {},
         "TORVEL_ARRIVAL:"},
        {"a window size without x", {"--window-size=480"}, {}, {}, "--window-size:"},
        {"a window size of zero", {"--window-size=0x800"}, {}, {}, "--window-size:"},
        {"a window size too large", {"--window-size=20000x800"}, {}, {}, "--window-size:"},
        {"a window size with a sign", {"--window-size=-480x800"}, {}, {}, "window-size"},
        {"a window size in the environment",
         {},
         {{"TORVEL_WINDOW_SIZE", "big"}},
         {},
         "TORVEL_WINDOW_SIZE:"},
        {"an empty database directory", {"--database-dir="}, {}, {}, "--database-dir:"},
        {"an empty log file", {"--log-file="}, {}, {}, "--log-file:"},
        {"an architecture that is no word", {"--arch=ARM v7"}, {}, {}, "--arch:"},
        {"stop feeds, repeated, in their order",
         {"--stops=/feeds/vbb.zip", "--stops", "/feeds/unpacked"},
         {},
         [](const O& o) {
             // Repeats add up here and keep the order given, whether the value follows an equals
             // sign or stands as the next argument.
             EXPECT_EQ(o.services.stopFeeds, QStringList({QStringLiteral("/feeds/vbb.zip"),
                                                          QStringLiteral("/feeds/unpacked")}));
         }},
        {"stop feeds from the variable, colon-separated",
         {},
         {{"TORVEL_STOPS", "/a.zip::/b"}},
         [](const O& o) {
             // Splitting /a.zip::/b at the colons gives three parts, and the empty middle one is
             // dropped, leaving two feeds. On the command line an empty feed is an error instead.
             EXPECT_EQ(o.services.stopFeeds,
                       QStringList({QStringLiteral("/a.zip"), QStringLiteral("/b")}));
         }},
        {"the command line's stop feeds replace the variable's",
         {"--stops=/c.zip"},
         {{"TORVEL_STOPS", "/a.zip:/b"}},
         [](const O& o) {
             // The two lists are not merged: one feed on the command line discards both /a.zip and
             // /b from the variable.
             EXPECT_EQ(o.services.stopFeeds, QStringList({QStringLiteral("/c.zip")}));
         }},
        {"an empty stop feed", {"--stops="}, {}, {}, "--stops:"},
        {"a replay phase",
         {"--replay-phase=1250"},
         {},
         [](const O& o) { EXPECT_EQ(o.replayPhaseMs, 1250); }},
        {"no replay phase unless asked", {}, {}, [](const O& o) { EXPECT_EQ(o.replayPhaseMs, 0); }},
        {"a replay phase in the environment",
         {},
         {{"TORVEL_REPLAY_PHASE", "4999"}},
         [](const O& o) { EXPECT_EQ(o.replayPhaseMs, 4999); }},
        {"a replay phase of a whole period", {"--replay-phase=5000"}, {}, {}, "from 1 to 4999"},
        {"a replay phase of nothing", {"--replay-phase=0"}, {}, {}, "--replay-phase:"},
        {"a replay phase not whole", {"--replay-phase=2.5"}, {}, {}, "--replay-phase:"},
        {"a replay speed beyond the range",
         {"--position-source=replay:/t.gpx,speed=5000"},
         {},
         {},
         "--position-source: the replay speed must be a number from 0.01 to 1000"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to any failure reported during this pass, including those raised
        // inside check, whose own line number would not say which row was running.
        SCOPED_TRACE(c.what);
        const Result<O> o = O::parse(QStringList{"torvel"} + c.args, env(c.vars));
        if (c.wantError) {
            // An assertion and not an expectation, because error() has a meaning only for a failed
            // parse. It leaves the whole test, so the rows after an unexpected success are not
            // run.
            ASSERT_FALSE(o.ok());
            EXPECT_TRUE(o.error().contains(QLatin1String(c.wantError))) << o.error().toStdString();
        } else {
            // Guards value() in the same way, and prints the parser's message so that an
            // unexpected refusal explains itself.
            ASSERT_TRUE(o.ok()) << o.error().toStdString();
            // Mismatches found in here are expectations, so the remaining settings and the
            // following rows are still checked.
            c.check(o.value());
        }
    }
}

// The words are listed by hand and not taken from the parser, so a new option, variable or
// accepted value is covered only once it is added here.
TEST(ShellOptions, HelpListsEverySettingItsVariableAndItsValues) {
    const QString help = O::helpText();
    // Options that take a value are written with their equals sign, so the help must show that
    // form; switches such as --demo stand bare. Each missing word is reported by itself, and the
    // loop goes on to the next.
    for (const char* word : {"--map-source=",
                             "TORVEL_MAP_SOURCE",
                             "--geocoder=",
                             "TORVEL_GEOCODER",
                             "--position-source=",
                             "TORVEL_POSITION_SOURCE",
                             "--map-key=",
                             "TORVEL_MAP_KEY",
                             "--arrival=",
                             "TORVEL_ARRIVAL",
                             "--stops=",
                             "TORVEL_STOPS",
                             "strict",
                             "full",
                             "--arch=",
                             "TORVEL_ARCH",
                             "--log-file=",
                             "TORVEL_LOG_FILE",
                             "--database-dir=",
                             "TORVEL_DATABASE_DIR",
                             "--window-size=",
                             "--data-dir=",
                             "TORVEL_DATA_DIR",
                             "TORVEL_WINDOW_SIZE",
                             "--fullscreen",
                             "--demo",
                             "--exit-after-first-frame",
                             "--help",
                             "offline",
                             "http:",
                             "mbtiles:",
                             "nominatim:",
                             "system",
                             "gpsd",
                             "replay:",
                             "speed=",
                             "--replay-phase=",
                             "TORVEL_REPLAY_PHASE"})
        EXPECT_TRUE(help.contains(QLatin1String(word))) << word;
}

}  // namespace
