#pragma once
// Where Torvel keeps its database files: the application's own directory when
// the process may write there (as on the phone), else the per-user data
// directory, created when missing. Stateless; ask once at start-up and hand
// the answer to the stores.
#include <QString>

class DatabaseLocation {
public:
    // QCoreApplication::applicationDirPath() or QStandardPaths::AppDataLocation.
    // Needs a QCoreApplication (and its name set, for the fallback).
    static QString directory();

    // The rule itself: `preferred` when a file can be created in it, else
    // `fallback`, created when missing (a failure to create it is logged; the
    // stores' open then fails and logs too).
    static QString choose(const QString& preferred, const QString& fallback);

    // True when a file can actually be created in `dir`. Permission bits alone
    // would lie on a read-only mount or to a privileged user.
    static bool isWritableDirectory(const QString& dir);
};
