#include "storage/DatabaseLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "core/DebugLog.h"

QString DatabaseLocation::directory() {
    return choose(QCoreApplication::applicationDirPath(),
                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString DatabaseLocation::choose(const QString& preferred, const QString& fallback) {
    if (!preferred.isEmpty() && isWritableDirectory(preferred)) return preferred;
    if (!QDir().mkpath(fallback))
        qCWarning(lcTorvel).noquote() << "Storage: cannot create directory" << fallback;
    return fallback;
}

bool DatabaseLocation::isWritableDirectory(const QString& dir) {
    if (!QFileInfo(dir).isDir()) return false;
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".torvel-write-check-XXXXXX")));
    return probe.open();  // removed again when `probe` goes away
}
