/*
 * Turns the command line and the environment into one ShellOptions value, or into an Error for the
 * first thing that cannot be used. One table, settings(), drives both parse() and helpText().
 * parse() declares the table's entries to a QCommandLineParser, lets it split the arguments, then
 * walks the table again so that each given setting's function writes into the result. The readers
 * say only what is wrong with a value; parse() puts the option or variable it came from in front.
 * A new setting therefore needs a table entry and somewhere to keep its value, but no change to
 * parse().
 */
#include "shell/ShellOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <functional>

#include "app/Globals.h"

namespace {

using Reader = std::function<Result<void>(ShellOptions&, const QString&)>;

// One setting: its option, its variable (none for pure command-line switches)
// and how its value is read. A switch (no value name) has no reader.
struct Setting {
    // The last name is the long one, used for lookups, messages and help; with more than one, the
    // first is shown as the short form, as in h and help.
    QStringList names;
    // Also decides what the parser accepts: with a name here the option demands a value, without
    // one it takes none.
    QString valueName;
    QString variable;
    QString help;  // lines after the first are indented under it
    // Must be filled whenever set is empty, since parse() then calls it without checking.
    Reader read;
    // Its presence is what parse() tests to recognise a switch; such an entry's variable is not
    // consulted.
    std::function<void(ShellOptions&)> set;  // switches only
    // May be given several times; its variable holds a colon-separated list.
    // The command line's values replace the variable's.
    bool repeatable = false;
};

// Refuses blank values, so that an empty field in ShellOptions keeps meaning "not given". The
// trimmed text serves the test only: callers store the value as it came, spaces included.
Result<void> needsText(const QString& value, const char* what) {
    if (value.trimmed().isEmpty())
        return Error{QStringLiteral("needs %1").arg(QLatin1String(what))};
    return {};
}

Result<void> readWindowSize(ShellOptions& o, const QString& value) {
    // Five digits at most, so toInt() below cannot overflow.
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const auto m = shape.match(value.trimmed());
    // Without a match both sides become 0 and fail the same range check as a bad number. "480x800"
    // passes, "480" fails for its shape, and "12000x800" has the right shape but is over 10000.
    const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (w <= 0 || h <= 0 || w > 10000 || h > 10000)
        return Error{QStringLiteral("wants WIDTHxHEIGHT, each 1 to 10000, got \"%1\"").arg(value)};
    o.windowSize = QSize(w, h);
    return {};
}

Result<void> readArch(ShellOptions& o, const QString& value) {
    // At least one character is needed, so an empty value is refused here as well.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!word.match(value.trimmed()).hasMatch())
        return Error{QStringLiteral("wants a processor name such as ARM, got \"%1\"").arg(value)};
    // Stored in capitals, so "arm" and "ARM" give the same setting.
    o.arch = value.trimmed().toUpper();
    return {};
}

// Case and surrounding spaces do not matter, so " Full " is accepted; the error quotes the value
// as it was typed.
Result<void> readArrival(ShellOptions& o, const QString& value) {
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("strict")) {
        o.arrival = ArrivalRule::Strict;
    } else if (v == QLatin1String("full")) {
        o.arrival = ArrivalRule::Full;
    } else {
        return Error{QStringLiteral("expected strict or full, got \"%1\"").arg(value)};
    }
    return {};
}

Result<void> readReplayPhase(ShellOptions& o, const QString& value) {
    bool ok = false;
    // For text that is no whole number, or one too large for an int, ok turns false.
    const int ms = value.trimmed().toInt(&ok);
    // Below a whole period: a first fix on a check's own moment would be
    // weighed by that check, which no rehearsal's first check is.
    const int longest = Globals::userPositionUpdateTimer - 1;
    // 0 is refused too, because replayPhaseMs uses 0 for "no phase asked for". The upper limit
    // follows the timer constant, whereas the help text below spells out 1 to 4999: change them
    // together.
    if (!ok || ms < 1 || ms > longest)
        return Error{QStringLiteral("wants a whole number of ms from 1 to %1, got \"%2\"")
                         .arg(longest)
                         .arg(value)};
    o.replayPhaseMs = ms;
    return {};
}

// Built on the first call and then shared. The order here is the order of the help and also of
// reading, so of two bad values the one listed first is reported. Entries are filled by position:
// a setting with a reader leaves set empty, a switch leaves the value name, variable and reader
// empty.
const QList<Setting>& settings() {
    static const QList<Setting> table = {
        {{QStringLiteral("map-source")},
         QStringLiteral("SOURCE"),
         QStringLiteral("TORVEL_MAP_SOURCE"),
         QStringLiteral("the map tiles:\n"
                        "offline                  the built-in basemap (default, no network)\n"
                        "http:URL                 a tile server; URL holds {z}, {x}, {y} and may\n"
                        "                         hold {key}, e.g. "
                        "http:https://tiles.example/{z}/{x}/{y}.png\n"
                        "mbtiles:FILE             a raster MBTiles file"),
         [](ShellOptions& o, const QString& v) { return o.services.readMapSource(v); },
         {}},
        {{QStringLiteral("geocoder")},
         QStringLiteral("GEOCODER"),
         QStringLiteral("TORVEL_GEOCODER"),
         QStringLiteral("address search:\n"
                        "offline                  the built-in gazetteer (default)\n"
                        "nominatim:URL            a Nominatim-compatible service at URL"),
         [](ShellOptions& o, const QString& v) { return o.services.readGeocoder(v); },
         {}},
        {{QStringLiteral("stops")},
         QStringLiteral("PATH"),
         QStringLiteral("TORVEL_STOPS"),
         QStringLiteral("a GTFS feed (.zip or folder) whose stops.txt joins the offline\n"
                        "search; repeat for more feeds, or list them in the variable\n"
                        "separated by colons"),
         [](ShellOptions& o, const QString& v) { return o.services.addStopFeed(v); },
         {},
         true},
        {{QStringLiteral("position-source")},
         QStringLiteral("SOURCE"),
         QStringLiteral("TORVEL_POSITION_SOURCE"),
         QStringLiteral(
             "where the position comes from:\n"
             "system                   the platform's location service (default)\n"
             "gpsd[:HOST[:PORT]]       a gpsd daemon (localhost:2947 unless given)\n"
             "replay:FILE[,speed=N]    an NMEA or GPX track, N times faster than recorded"),
         [](ShellOptions& o, const QString& v) { return o.services.readPositionSource(v); },
         {}},
        {{QStringLiteral("replay-phase")},
         QStringLiteral("MS"),
         QStringLiteral("TORVEL_REPLAY_PHASE"),
         QStringLiteral("for tests: the trip's 5 s checks fall on whole 5 s of the clock,\n"
                        "and a replay's first fix MS ms (1 to 4999) before one of them,\n"
                        "as torvel-rehearse --phase=MS rehearses it"),
         readReplayPhase,
         {}},
        {{QStringLiteral("map-key")},
         QStringLiteral("KEY"),
         QStringLiteral("TORVEL_MAP_KEY"),
         QStringLiteral("the key of the online map service, sent as {key} and to the\n"
                        "geocoder; never logged (prefer the variable: others can read the\n"
                        "command line)"),
         [](ShellOptions& o, const QString& v) -> Result<void> {
             // Accepts whatever it is given, so parse() has no error to word for this setting.
             o.services.setMapKey(v);
             return {};
         },
         {}},
        {{QStringLiteral("arrival")},
         QStringLiteral("RULE"),
         QStringLiteral("TORVEL_ARRIVAL"),
         QStringLiteral("when the alarm rings:\n"
                        "strict                   only when a 5 s check finds the distance\n"
                        "                         below the radius\n"
                        "full                     (default) also on a crossing between fixes,\n"
                        "                         a passed stop, and an estimate through a\n"
                        "                         lost signal"),
         readArrival,
         {}},
        {{QStringLiteral("arch")},
         QStringLiteral("ARCH"),
         QStringLiteral("TORVEL_ARCH"),
         QStringLiteral("ARM: behave as on a phone, Escape is the Back key"),
         readArch,
         {}},
        {{QStringLiteral("log-file")},
         QStringLiteral("PATH"),
         QStringLiteral("TORVEL_LOG_FILE"),
         QStringLiteral("write the debug log to PATH instead of standard error"),
         [](ShellOptions& o, const QString& v) -> Result<void> {
             // An empty variable never gets this far, but "--log-file=" does, as does a variable
             // holding only spaces; both end as errors.
             if (auto ok = needsText(v, "a file path"); !ok) return ok;
             o.logFile = v;
             return {};
         },
         {}},
        {{QStringLiteral("database-dir")},
         QStringLiteral("DIR"),
         QStringLiteral("TORVEL_DATABASE_DIR"),
         QStringLiteral("keep optionsDb.db and bookmarksDb.db in DIR, used as given"),
         [](ShellOptions& o, const QString& v) -> Result<void> {
             if (auto ok = needsText(v, "a directory"); !ok) return ok;
             o.databaseDir = v;
             return {};
         },
         {}},
        {{QStringLiteral("data-dir")},
         QStringLiteral("DIR"),
         QStringLiteral("TORVEL_DATA_DIR"),
         QStringLiteral("where the art, fonts, ringtones and map data are installed;\n"
                        "default ../share/torvel beside the program"),
         [](ShellOptions& o, const QString& v) -> Result<void> {
             if (auto ok = needsText(v, "a directory"); !ok) return ok;
             o.dataDir = v;
             return {};
         },
         {}},
        {{QStringLiteral("window-size")},
         QStringLiteral("WxH"),
         QStringLiteral("TORVEL_WINDOW_SIZE"),
         QStringLiteral("window size on a desktop, default 480x800"),
         readWindowSize,
         {}},
        {{QStringLiteral("fullscreen")},
         {},
         {},
         QStringLiteral("fill the screen, as on a phone"),
         {},
         [](ShellOptions& o) { o.fullScreen = true; }},
        {{QStringLiteral("demo")},
         {},
         {},
         QStringLiteral("show the stage demonstration instead of Torvel"),
         {},
         [](ShellOptions& o) { o.demo = true; }},
        {{QStringLiteral("exit-after-first-frame")},
         {},
         {},
         QStringLiteral("print the time to the first painted frame and quit"),
         {},
         [](ShellOptions& o) { o.exitAfterFirstFrame = true; }},
        {{QStringLiteral("h"), QStringLiteral("help")},
         {},
         {},
         QStringLiteral("this text"),
         {},
         [](ShellOptions& o) { o.help = true; }},
    };
    return table;
}

// For the names h and help this gives "--help".
QString optionLabel(const Setting& s) {
    return QStringLiteral("--") + s.names.last();
}

}  // namespace

Result<ShellOptions> ShellOptions::parse(const QStringList& arguments,
                                         const QProcessEnvironment& environment) {
    QCommandLineParser parser;
    // "-help" or "-map-source=x" are meant as long options; read as a bundle of
    // one-letter options they would only give a puzzling error.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const Setting& s : settings()) {
        // addOption() refuses a name already taken, so a clash between two table entries shows at
        // the first start.
        if (!parser.addOption(QCommandLineOption(s.names, s.help, s.valueName)))
            return Error{QStringLiteral("option %1 is declared twice").arg(optionLabel(s))};
    }
    // parse() rather than process(): process() would print the error and end the program itself,
    // while here the caller gets the Error.
    if (!parser.parse(arguments)) return Error{parser.errorText()};
    if (!parser.positionalArguments().isEmpty())
        return Error{QStringLiteral("unexpected argument '%1'")
                         .arg(parser.positionalArguments().constFirst())};

    // Starts from the defaults in the struct; a setting given nowhere leaves them as they are.
    ShellOptions o;
    for (const Setting& s : settings()) {
        // Looking up one name is enough: the parser knows the others as aliases, so "-h" is found
        // under "help".
        const QString& name = s.names.last();
        if (s.set) {
            if (parser.isSet(name)) s.set(o);
            continue;
        }
        if (s.repeatable) {
            // All values in the order given. "--stops=" yields one empty value, not an empty list,
            // so it still reaches the reader and the variable is left alone.
            QStringList values = parser.values(name);
            QString from = optionLabel(s);
            if (values.isEmpty() && !s.variable.isEmpty()) {
                // Empty parts are dropped: "a.zip::b.zip" gives two feeds, and an unset variable
                // gives none, so the loop below does nothing. Only the variable is split, so a
                // path containing a colon has to come from the command line.
                values = environment.value(s.variable).split(QLatin1Char(':'), Qt::SkipEmptyParts);
                // Errors must name the place the value really came from.
                from = s.variable;
            }
            for (const QString& value : values)
                if (auto read = s.read(o, value); !read)
                    return Error{QStringLiteral("%1: %2").arg(from, read.error())};
            continue;
        }
        // A value on the command line keeps the variable from being read at all, so a bad variable
        // does no harm once the option is given.
        if (parser.isSet(name)) {
            if (auto read = s.read(o, parser.value(name)); !read)
                return Error{QStringLiteral("%1: %2").arg(optionLabel(s), read.error())};
        } else if (!s.variable.isEmpty() && !environment.value(s.variable).isEmpty()) {
            // An empty variable counts as unset, as `VAR= torvel` means in a shell.
            if (auto read = s.read(o, environment.value(s.variable)); !read)
                return Error{QStringLiteral("%1: %2").arg(s.variable, read.error())};
        }
    }
    return o;
}

// Built from the table parse() uses, so the help lists the very options that are accepted.
QString ShellOptions::helpText() {
    QString text = QStringLiteral(
        "Usage: torvel [options]\n\n"
        "Torvel wakes you before your stop.\n\n"
        "Each setting may also be given by its environment variable; the command\n"
        "line wins. An unknown option or a value that cannot be used stops Torvel\n"
        "with status 2.\n\n");
    for (const Setting& s : settings()) {
        QString head = QStringLiteral("  ");
        if (s.names.size() > 1)
            head += QStringLiteral("-") + s.names.first() + QStringLiteral(", ");
        head += optionLabel(s);
        if (!s.valueName.isEmpty()) head += QLatin1Char('=') + s.valueName;
        // Lines the variables up at column 32: "  --position-source=SOURCE" is 26 characters and
        // gets 6 spaces. leftJustified() does not shorten, so a head of 32 or more would run
        // straight into the variable's name.
        if (!s.variable.isEmpty()) head = head.leftJustified(32) + s.variable;
        text += head + QLatin1Char('\n');
        // Each line moves right by the same eight spaces, which keeps the columns laid out inside
        // the help strings.
        for (const QString& line : s.help.split(QLatin1Char('\n')))
            text += QStringLiteral("        ") + line + QLatin1Char('\n');
    }
    return text;
}
