/*
 * Turns the argument list into a checked RehearseOptions, or into one sentence saying what is
 * wrong. Help text and parsing each build a fresh Parser, so they share one set of option
 * declarations and keep no state between calls. parse() first takes the requests that end early
 * (help, version, the list of fixes), then the destination and the numbers, and stops at the first
 * error. Defaults are declared as text and pass through the same checks as typed values. Printing
 * and ending the process are left to the caller.
 */
#include "shell/rehearse/RehearseOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cmath>

#include "map/position/ReplayPositionSensor.h"
#include "trip/TripRehearsal.h"

namespace {

// The member initialisers build the options before the constructor's body hands them to the
// parser. An option left out of addOptions() would be refused on the command line as unknown.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption to{QStringLiteral("to"),
                          QStringLiteral("The destination: LAT,LON or a place name."),
                          QStringLiteral("PLACE")};
    QCommandLineOption radius{
        QStringLiteral("radius"),
        QStringLiteral("The arrival radius in metres, 50 to 10000 (default 500)."),
        QStringLiteral("METRES"), QStringLiteral("500")};
    QCommandLineOption arrival{QStringLiteral("arrival"),
                               QStringLiteral("strict: the single sampled-distance rule; full "
                                              "(default): also crossing, passed and estimate."),
                               QStringLiteral("strict|full"), QStringLiteral("full")};
    // The default comes from one constant in both places, but the 600 is written out while parse()
    // checks against TripEngine::kMaxLeadSeconds: change the two together.
    QCommandLineOption lead{
        QStringLiteral("lead"),
        QStringLiteral("Under the full rule, ring this many seconds before the predicted "
                       "arrival: a whole number, 0 (the radius rules alone) to 600 (default %1).")
            .arg(TripEngine::kDefaultLeadSeconds),
        QStringLiteral("SECONDS"), QString::number(TripEngine::kDefaultLeadSeconds)};
    QCommandLineOption speed{QStringLiteral("speed"),
                             QStringLiteral("The replay's speed factor, 0.01 to 1000 (default "
                                            "1): the checks fall every 5 s times N of track "
                                            "time."),
                             QStringLiteral("N"), QStringLiteral("1")};
    QCommandLineOption stops{QStringLiteral("stops"),
                             QStringLiteral("A GTFS feed (.zip or folder) whose stops the place "
                                            "search also knows; may be repeated."),
                             QStringLiteral("PATH")};
    QCommandLineOption phase{
        QStringLiteral("phase"),
        QStringLiteral("The first check comes MS ms after the first fix, 1 to 5000 (default "
                       "5000), as torvel --replay-phase=MS sets it."),
        QStringLiteral("MS"), QString::number(RehearseOptions::kCheckMs)};
    // Has no default, so parse() reads it only after isSet(). With N = 4 the first checks fall 0,
    // 1250, 2500 and 3750 ms after the first fix.
    QCommandLineOption phases{
        QStringLiteral("phases"),
        QStringLiteral("Rehearse N phases of the checks, 1 to 1000: the first check at k * 5000 "
                       "/ N ms after the first fix (k = 0 .. N-1), and say how many rang."),
        QStringLiteral("N")};
    QCommandLineOption fixes{QStringLiteral("fixes"),
                             QStringLiteral("Print the track's fixes as CSV instead.")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("This text.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("The version.")};

    Parser() {
        parser.setApplicationDescription(QStringLiteral(
            "Replays a recorded track (NMEA or GPX) against a destination and tells whether, "
            "when and where Torvel's arrival alarm would ring."));
        parser.addPositionalArgument(QStringLiteral("TRACK"),
                                     QStringLiteral("An NMEA log or a GPX file."));
        parser.addOptions(
            {to, radius, arrival, lead, speed, phase, phases, stops, fixes, help, version});
    }
};

// Both bounds are allowed and blanks around the number are ignored. The typed text is filled in
// last, so that a "%3" inside it is not taken for a placeholder. With bounds 50 and 10000, "20"
// gives: --radius wants metres from 50 to 10000, got "20".
Result<double> numberIn(const QString& text, const QString& name, double low, double high,
                        const QString& unit) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(value) && value >= low && value <= high) return value;
    return Result<double>::failure(QStringLiteral("--%1 wants %2 from %3 to %4, got \"%5\"")
                                       .arg(name, unit)
                                       .arg(low)
                                       .arg(high)
                                       .arg(text));
}

// Unlike numberIn() this refuses a fraction: toInt() fails on "2.5", and also on a number too
// large for an int, so neither is rounded or cut to fit.
Result<int> wholeIn(const QString& text, const QString& name, int low, int high,
                    const QString& unit) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok && value >= low && value <= high) return value;
    return Result<int>::failure(QStringLiteral("--%1 wants a whole number of %2 from %3 to %4, "
                                               "got \"%5\"")
                                    .arg(name, unit)
                                    .arg(low)
                                    .arg(high)
                                    .arg(text));
}

}  // namespace

QString RehearseOptions::helpText() {
    Parser p;
    return p.parser.helpText();
}

Result<RehearseOptions> RehearseOptions::parse(const QStringList& arguments) {
    Parser p;
    // Not process(), which would print the error and end the program itself. The first argument
    // must be the program's name, which the parser skips. An unknown option fails here even beside
    // --help.
    if (!p.parser.parse(arguments)) return Result<RehearseOptions>::failure(p.parser.errorText());
    RehearseOptions o;
    if (p.parser.isSet(p.help)) {
        o.information = p.parser.helpText();
        return o;
    }
    if (p.parser.isSet(p.version)) {
        o.information =
            QStringLiteral("torvel-rehearse %1\n").arg(QCoreApplication::applicationVersion());
        return o;
    }
    const QStringList positional = p.parser.positionalArguments();
    if (positional.size() != 1)
        return Result<RehearseOptions>::failure(
            positional.isEmpty() ? QStringLiteral("no TRACK given")
                                 : QStringLiteral("one TRACK only, got %1").arg(positional.size()));
    o.track = positional.first();
    o.listFixes = p.parser.isSet(p.fixes);
    // With --fixes the remaining options are not looked at: a missing --to or a radius out of
    // range raises no error, and their fields keep the defaults.
    if (o.listFixes) return o;
    o.place = p.parser.value(p.to).trimmed();
    // --stops replaces the environment's list and does not add to it. Empty parts of the variable
    // are dropped, so "a::b" gives two feeds and an unset variable none.
    o.stopFeeds =
        p.parser.isSet(p.stops)
            ? p.parser.values(p.stops)
            : qEnvironmentVariable("TORVEL_STOPS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (o.place.isEmpty())
        return Result<RehearseOptions>::failure(QStringLiteral("--to=PLACE is missing"));
    const Result<double> radius =
        numberIn(p.parser.value(p.radius), QStringLiteral("radius"), RehearsalSetup::kMinRadiusM,
                 RehearsalSetup::kMaxRadiusM, QStringLiteral("metres"));
    if (!radius) return Result<RehearseOptions>::failure(radius.error());
    o.radiusM = *radius;
    const Result<double> speed = ReplayPositionSensor::readSpeedFactor(p.parser.value(p.speed));
    if (!speed)
        return Result<RehearseOptions>::failure(QStringLiteral("--speed: ") + speed.error());
    o.speedFactor = *speed;
    // Checked whatever the rule, so a lead out of range is refused even with --arrival=strict.
    const Result<int> lead = wholeIn(p.parser.value(p.lead), QStringLiteral("lead"), 0,
                                     TripEngine::kMaxLeadSeconds, QStringLiteral("seconds"));
    if (!lead) return Result<RehearseOptions>::failure(lead.error());
    o.leadSeconds = *lead;
    const Result<int> phase = wholeIn(p.parser.value(p.phase), QStringLiteral("phase"), 1, kCheckMs,
                                      QStringLiteral("milliseconds"));
    if (!phase) return Result<RehearseOptions>::failure(phase.error());
    o.firstCheckMs = *phase;
    if (p.parser.isSet(p.phases)) {
        // value() returns the default when --phase was not typed; isSet() is what tells the two
        // apart, even for a typed 5000.
        if (p.parser.isSet(p.phase))
            return Result<RehearseOptions>::failure(
                QStringLiteral("--phase and --phases exclude each other"));
        // The lower bound of 1 keeps 0 free to mean that --phases was not given.
        const Result<int> phases = wholeIn(p.parser.value(p.phases), QStringLiteral("phases"), 1,
                                           kMaxPhases, QStringLiteral("phases"));
        if (!phases) return Result<RehearseOptions>::failure(phases.error());
        o.phases = *phases;
    }
    const Result<ArrivalRule> rule = parseArrivalRule(p.parser.value(p.arrival));
    if (!rule)
        return Result<RehearseOptions>::failure(QStringLiteral("--arrival: ") + rule.error());
    o.rule = *rule;
    return o;
}
