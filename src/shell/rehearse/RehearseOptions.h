#pragma once
// The command line of torvel-rehearse, read with QCommandLineParser: the
// track, and either --fixes or a destination with its radius, rule, lead,
// replay speed and the phase (or number of phases) of the checks. Every
// number must lie in the range the program itself accepts. A value; parse()
// says what is wrong in words for the user.
#include <QString>
#include <QStringList>

#include "core/Result.h"
#include "trip/ArrivalRule.h"
#include "trip/TripEngine.h"

struct RehearseOptions {
    static constexpr int kCheckMs = 5000;
    static constexpr int kMaxPhases = 1000;

    QString track;
    bool listFixes = false;
    QString place;  // LAT,LON or a text for the offline gazetteer
    double radiusM = 500;
    ArrivalRule rule = ArrivalRule::Full;
    double speedFactor = 1;
    // GTFS feeds whose stops the place search also knows: --stops, repeatable,
    // else TORVEL_STOPS (colon-separated), as for torvel itself.
    QStringList stopFeeds;
    int leadSeconds = TripEngine::kDefaultLeadSeconds;
    // The first check this long after the first fix, as torvel --replay-phase.
    int firstCheckMs = kCheckMs;
    // Above 0: that many phases of the checks instead of the one above.
    int phases = 0;
    // Set when --help or --version was asked for: print it and exit 0.
    QString information;

    static Result<RehearseOptions> parse(const QStringList& arguments);
    static QString helpText();
};
