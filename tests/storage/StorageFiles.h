#pragma once
// Helpers for the storage tests: build a database file the way a user's file
// might look, read one back without going through the stores, list a directory.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Creates `path` and runs `statements` on it; fails the current test on error.
void makeDatabase(const QString& path, const QStringList& statements);

// Rows of `sql` run on `path` with a fresh connection, every column as a QVariant
// (NULL invalid, integers qlonglong, reals double, text QString).
QList<QVariantMap> queryFile(const QString& path, const QString& sql);

// Names in `dir`, hidden ones included, sorted.
QStringList dirEntries(const QString& dir);
