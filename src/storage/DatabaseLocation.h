#pragma once
// Where Torvel keeps its database files. A directory the user names is used as
// given, created when missing: a file there that can only be read stays
// read-only, with the stores' own failure behaviour. Otherwise the default
// location is preferred (the application's own directory, as on the phone);
// the per-user fallback is taken only when the preferred directory cannot be
// written and holds no database yet, so the user's existing settings and
// bookmarks are never left behind for new, empty files. Each choice is logged
// with the two files it leads to. Stateless; ask once at start-up and hand the
// answer to the stores.
#include <QString>

class DatabaseLocation {
public:
    // QCoreApplication::applicationDirPath(), else QStandardPaths::AppDataLocation.
    // Needs a QCoreApplication (and its name set, for the fallback).
    static QString directory();

    // `given` when not empty, else choose(preferred, fallback).
    static QString resolve(const QString& given, const QString& preferred, const QString& fallback);

    // The default rule: `preferred` when a file can be created in it or it
    // already holds a database file, else `fallback`, created when missing (a
    // failure to create it is logged; the stores' open then fails and logs too).
    static QString choose(const QString& preferred, const QString& fallback);

    // True when a file can actually be created in `dir`. Permission bits alone
    // would lie on a read-only mount or to a privileged user.
    static bool isWritableDirectory(const QString& dir);

    // True when `dir` holds the settings or the bookmark file.
    static bool holdsDatabase(const QString& dir);

private:
    static void logChoice(const QString& dir, const QString& why);
};
