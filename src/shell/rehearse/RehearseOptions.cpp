#include "shell/rehearse/RehearseOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cmath>

namespace {

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption to{QStringLiteral("to"),
                          QStringLiteral("The destination: LAT,LON or a place name."),
                          QStringLiteral("PLACE")};
    QCommandLineOption radius{QStringLiteral("radius"),
                              QStringLiteral("The arrival radius in metres (default 500)."),
                              QStringLiteral("METRES"), QStringLiteral("500")};
    QCommandLineOption arrival{QStringLiteral("arrival"),
                               QStringLiteral("strict: the single sampled-distance rule; full "
                                              "(default): also crossing, passed and estimate."),
                               QStringLiteral("strict|full"), QStringLiteral("full")};
    QCommandLineOption speed{QStringLiteral("speed"),
                             QStringLiteral("The replay's speed factor (default 1): the checks "
                                            "fall every 5 s times N of track time."),
                             QStringLiteral("N"), QStringLiteral("1")};
    QCommandLineOption stops{QStringLiteral("stops"),
                             QStringLiteral("A GTFS feed (.zip or folder) whose stops the place "
                                            "search also knows; may be repeated."),
                             QStringLiteral("PATH")};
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
        parser.addOptions({to, radius, arrival, speed, stops, fixes, help, version});
    }
};

Result<double> positive(const QString& text, const QString& name) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return Result<double>::failure(
            QStringLiteral("--%1 wants a positive number, got \"%2\"").arg(name, text));
    return value;
}

}  // namespace

QString RehearseOptions::helpText() {
    Parser p;
    return p.parser.helpText();
}

Result<RehearseOptions> RehearseOptions::parse(const QStringList& arguments) {
    Parser p;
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
    if (o.listFixes) return o;
    o.place = p.parser.value(p.to).trimmed();
    o.stopFeeds =
        p.parser.isSet(p.stops)
            ? p.parser.values(p.stops)
            : qEnvironmentVariable("TORVEL_STOPS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (o.place.isEmpty())
        return Result<RehearseOptions>::failure(QStringLiteral("--to=PLACE is missing"));
    const Result<double> radius = positive(p.parser.value(p.radius), QStringLiteral("radius"));
    if (!radius) return Result<RehearseOptions>::failure(radius.error());
    o.radiusM = *radius;
    const Result<double> speed = positive(p.parser.value(p.speed), QStringLiteral("speed"));
    if (!speed) return Result<RehearseOptions>::failure(speed.error());
    o.speedFactor = *speed;
    const Result<ArrivalRule> rule = parseArrivalRule(p.parser.value(p.arrival));
    if (!rule)
        return Result<RehearseOptions>::failure(QStringLiteral("--arrival: ") + rule.error());
    o.rule = *rule;
    return o;
}
