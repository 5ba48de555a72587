/*
 * Picks the directory for both database files by testing the candidates on disk. A directory given
 * by the caller skips the default rule; otherwise choose() tries the preferred one for writing,
 * then for existing databases, and only then turns to the fallback. Each path through the code
 * logs its choice with the reason before returning it.
 */
#include "storage/DatabaseLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "core/DebugLog.h"
#include "storage/SqlConnectionManager.h"
#include "storage/SqlConnectionManagerBookmarks.h"

namespace {
QString fileIn(const QString& dir, const char* name) {
    return QDir(dir).filePath(QString::fromLatin1(name));
}
}  // namespace

QString DatabaseLocation::directory() {
    return choose(QCoreApplication::applicationDirPath(),
                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString DatabaseLocation::resolve(const QString& given, const QString& preferred,
                                  const QString& fallback) {
    if (given.isEmpty()) return choose(preferred, fallback);
    // mkpath() also succeeds when the directory already exists, so the warning means it could not
    // be made.
    if (!QDir().mkpath(given))
        qCWarning(lcTorvel).noquote() << "Storage: cannot create directory" << given;
    // The write check only selects the wording of the log line; `given` is returned either way.
    logChoice(given, isWritableDirectory(given)
                         ? QStringLiteral("as given")
                         : QStringLiteral("as given, though it cannot be written: changes will "
                                          "fail"));
    return given;
}

QString DatabaseLocation::choose(const QString& preferred, const QString& fallback) {
    // A preferred directory that does not exist fails this test and is not created, unlike `given`
    // and `fallback`.
    if (!preferred.isEmpty() && isWritableDirectory(preferred)) {
        logChoice(preferred, QStringLiteral("the default directory"));
        return preferred;
    }
    // The empty check matters here: QDir treats an empty path as the working directory, so a
    // database lying there would count as a match. Example: a read-only directory with just the
    // bookmark file is kept, while a read-only one with neither file leads to the fallback.
    if (!preferred.isEmpty() && holdsDatabase(preferred)) {
        // New, empty files elsewhere would hide the user's data and drift apart from it.
        logChoice(preferred, QStringLiteral("the default directory, which holds the databases "
                                            "but cannot be written: changes will fail"));
        return preferred;
    }
    if (!QDir().mkpath(fallback))
        qCWarning(lcTorvel).noquote() << "Storage: cannot create directory" << fallback;
    logChoice(fallback, preferred.isEmpty()
                            ? QStringLiteral("the per-user directory")
                            : QStringLiteral("the per-user directory, since %1 cannot be written "
                                             "and holds no database")
                                  .arg(preferred));
    return fallback;
}

bool DatabaseLocation::isWritableDirectory(const QString& dir) {
    if (!QFileInfo(dir).isDir()) return false;
    // The XXXXXX is replaced by a unique suffix, so the probe cannot overwrite an existing file.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".torvel-write-check-XXXXXX")));
    return probe.open();  // removed again when `probe` goes away
}

bool DatabaseLocation::holdsDatabase(const QString& dir) {
    // One of the two files is enough, since either may hold user data.
    return QFileInfo::exists(fileIn(dir, SqlConnectionManager::kFileName)) ||
           QFileInfo::exists(fileIn(dir, SqlConnectionManagerBookmarks::kFileName));
}

void DatabaseLocation::logChoice(const QString& dir, const QString& why) {
    qCInfo(lcTorvel).noquote() << "Storage: settings in"
                               << fileIn(dir, SqlConnectionManager::kFileName) << "and bookmarks in"
                               << fileIn(dir, SqlConnectionManagerBookmarks::kFileName)
                               << "(" + why + ")";
}
