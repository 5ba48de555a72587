#pragma once
// The command line of torvel-rehearse, read with QCommandLineParser: the
// track, and either --fixes or a destination with its radius, rule and
// replay speed. A value; parse() says what is wrong in words for the user.
#include <QString>
#include <QStringList>

#include "core/Result.h"
#include "trip/ArrivalRule.h"

struct RehearseOptions {
    QString track;
    bool listFixes = false;
    QString place;  // LAT,LON or a text for the offline gazetteer
    double radiusM = 500;
    ArrivalRule rule = ArrivalRule::Full;
    double speedFactor = 1;
    // GTFS feeds whose stops the place search also knows: --stops, repeatable,
    // else TORVEL_STOPS (colon-separated), as for torvel itself.
    QStringList stopFeeds;
    // Set when --help or --version was asked for: print it and exit 0.
    QString information;

    static Result<RehearseOptions> parse(const QStringList& arguments);
    static QString helpText();
};
