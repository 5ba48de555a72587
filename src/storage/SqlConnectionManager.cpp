/*
 * Keeps the settings in row 0 and mirrors that row in `sqlresult`. Opening runs open, create and
 * read in turn, and each save is an update followed by the same read, so callers see what the
 * database holds rather than what they passed in. Saves are refused until one read has succeeded.
 */
#include "storage/SqlConnectionManager.h"

#include <QDir>

namespace {
// `id` has no unique constraint, so several rows with id 0 are possible: the select returns them
// all and the update changes them all.
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS options (id INT, radius INT, ringtone INT, vibration INT, "
    "language INT)");
const QString kRead = QStringLiteral("SELECT * FROM options WHERE id=0");
const QString kInsertDefaults = QStringLiteral(
    "INSERT INTO options (id, radius, ringtone, vibration, language) VALUES (0, 4, 6, 0, 0)");
// The placeholders follow the order of the list given to inserResults(): {2, 5, 1, 0} sets radius
// 2, ringtone 5, vibration 1 and language 0.
const QString kUpdate =
    QStringLiteral("UPDATE options SET radius=?, ringtone=?, vibration=?, language=? WHERE id=0");

const QList<StoreColumn> kColumns = {
    {QStringLiteral("id"), StoreColumn::Kind::Int},
    {QStringLiteral("radius"), StoreColumn::Kind::Int},
    {QStringLiteral("ringtone"), StoreColumn::Kind::Int},
    {QStringLiteral("vibration"), StoreColumn::Kind::Int},
    {QStringLiteral("language"), StoreColumn::Kind::Int},
};
}  // namespace

SqlConnectionManager::SqlConnectionManager(const QString& directory)
    : path_(QDir(directory).filePath(QString::fromLatin1(kFileName))) {}

void SqlConnectionManager::openDatabaseConnection() {
    // Each step logs its own failure; the chain stops at the first one.
    if (!connection_.isOpen() && !connection_.open(path_)) return;
    if (!connection_.execute(kCreate)) return;
    (void)readRowZero();
}

void SqlConnectionManager::inserResults(const QList<int>& values) {
    if (!tableReady_) {
        StoreConnection::logStatementFailure(
            QStringLiteral("settings not saved: the options table could not be opened (%1)")
                .arg(path_));
        return;
    }
    // Checked before the values are indexed below.
    if (values.size() != 4) {
        StoreConnection::logStatementFailure(
            QStringLiteral("settings not saved: 4 values expected, %1 given").arg(values.size()));
        return;
    }
    if (!connection_.execute(kUpdate, {values[0], values[1], values[2], values[3]})) return;
    (void)readRowZero();
}

Result<void> SqlConnectionManager::readRowZero() {
    Result<QList<QVariantMap>> rows = connection_.select(kRead, kColumns);
    // On a failed read `sqlresult` keeps its earlier value.
    if (!rows) return Error{rows.error()};
    // Set even when no row came back: the read has shown that the table is usable, and the insert
    // below depends on that.
    tableReady_ = true;
    sqlresult = rows.value();
    if (!rows->isEmpty()) return {};

    if (Result<void> inserted = connection_.execute(kInsertDefaults); !inserted) return inserted;
    // Read back rather than filled in from the constants, so `sqlresult` comes from the table here
    // too.
    rows = connection_.select(kRead, kColumns);
    if (!rows) return Error{rows.error()};
    sqlresult = rows.value();
    // Something (a trigger, another process) keeps removing the row; asking again
    // would only loop.
    if (rows->isEmpty()) {
        const QString why =
            QStringLiteral("row 0 still missing after inserting the defaults (%1)").arg(path_);
        StoreConnection::logStatementFailure(why);
        return Error{why};
    }
    return {};
}
