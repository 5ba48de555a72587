#pragma once
// Every deployment setting of Torvel, read once at start from the command line
// and, for a setting the command line does not give, from its environment
// variable. This is the one place that knows the settings: their names, their
// variables, their help and how each value is read (the map services' own
// values through MapServiceSettings). An unknown option, a missing or
// unexpected value, a stray argument or a value that cannot be used is an
// Error naming the option or variable; main() prints it and exits with status 2.
// Parsing needs no QCoreApplication, so it runs before any display is opened.
// A plain value, made by parse() and then only read.
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

#include "core/Result.h"
#include "map/services/MapServiceSettings.h"
#include "trip/ArrivalRule.h"

struct ShellOptions {
    bool help = false;
    MapServiceSettings services;
    // Strict: only when a 5 s check finds the distance below the radius; Full:
    // also on a crossing between fixes, a passed stop, an estimate through a lost signal.
    ArrivalRule arrival = ArrivalRule::Full;
    QString arch;         // "ARM" makes a desktop behave as the phone (Escape = Back)
    QString logFile;      // empty: standard error
    QString databaseDir;  // empty: the default location (see DatabaseLocation)
    QString dataDir;      // art, fonts, ringtones, map data; empty: ../share/torvel by the program
    QSize windowSize{480, 800};
    bool fullScreen = false;
    bool demo = false;                 // the stage demonstration instead of Torvel
    bool exitAfterFirstFrame = false;  // start-up timing: print it and quit
    // Above 0: the checks on the clock's grid and a replay's first fix this
    // many ms before one (Scheduler::setTimersOnGrid, alignFirstFix).
    int replayPhaseMs = 0;

    // `arguments` as main() receives them, the program's name first. An option
    // given twice takes its last value; "--" ends the options, and Torvel takes
    // no other arguments.
    static Result<ShellOptions> parse(const QStringList& arguments,
                                      const QProcessEnvironment& environment);

    // Every option with its variable and values, for `torvel --help`.
    static QString helpText();
};
