#pragma once
// The shell's own deployment settings, from the command line first and then the
// environment: processor-architecture override, log file, window size.
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

struct ShellOptions {
    bool help = false;
    QString arch;         // "ARM" makes a desktop behave as the phone (Escape = Back)
    QString logFile;      // empty: standard error
    QString databaseDir;  // empty: beside the program in a build tree, else per user
    QSize windowSize{480, 800};
    bool fullScreen = false;
    bool demo = false;                 // the stage demonstration instead of Torvel
    bool exitAfterFirstFrame = false;  // start-up timing: print it and quit
    QString error;                     // a bad value, reported before start

    static ShellOptions parse(const QStringList& arguments, const QProcessEnvironment& env);
    static QString helpText();
};
