#include "storage/SqlConnectionManager.h"

#include <QDir>
#include <algorithm>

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

// The lead time lives in a table of its own: adding a column to `options`
// would change the shape that earlier versions read.
const QString kLeadExists = QStringLiteral("SELECT name FROM sqlite_master WHERE name='lead'");
const QString kCreateLead = QStringLiteral("CREATE TABLE IF NOT EXISTS lead (id INT, seconds INT)");
const QString kLeadColumnTypes = QStringLiteral("SELECT name, type FROM pragma_table_info('lead')");
const QString kReadLead = QStringLiteral("SELECT id, seconds FROM lead WHERE id=0");
const QString kInsertLead = QStringLiteral("INSERT INTO lead (id, seconds) VALUES (0, ?)");
const QString kUpdateLead = QStringLiteral("UPDATE lead SET seconds=? WHERE id=0");

const QList<StoreColumn> kLeadColumns = {
    {QStringLiteral("id"), StoreColumn::Kind::Int},
    {QStringLiteral("seconds"), StoreColumn::Kind::Int},
};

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
    // The lead time stands on its own: it is read even when the settings row
    // cannot be, and a lead table of another shape leaves the row alone.
    if (connection_.execute(kCreate)) (void)readRowZero();
    (void)readLead();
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

void SqlConnectionManager::insertLeadSeconds(int seconds) {
    if (!leadReady_) {
        StoreConnection::logStatementFailure(
            QStringLiteral("lead time not saved: the lead table could not be opened (%1)")
                .arg(path_));
        return;
    }
    if (!connection_.execute(kCreateLead)) return;
    if (!connection_.execute(kUpdateLead, {seconds})) return;
    if (!readLead()) return;
    if (!leadresult || leadresult->has_value()) return;
    // A first save, or the row was removed behind the store.
    if (!connection_.execute(kInsertLead, {seconds})) return;
    (void)readLead();
}

Result<void> SqlConnectionManager::readLead() {
    // A failed statement has logged itself and leaves leadresult as it was.
    const Result<QList<QVariantMap>> tables =
        connection_.select(kLeadExists, {{QStringLiteral("name"), StoreColumn::Kind::Text}});
    if (!tables) return Error{tables.error()};
    if (tables->isEmpty()) {
        leadReady_ = true;
        leadresult = std::optional<int>{};
        return {};
    }
    if (Result<void> shape = checkLeadShape(); !shape) return shape;
    const Result<QList<QVariantMap>> rows = connection_.select(kReadLead, kLeadColumns);
    if (!rows) return Error{rows.error()};
    leadReady_ = true;
    if (rows->isEmpty()) {
        leadresult = std::optional<int>{};
        return {};
    }
    const QVariant stored = rows->first().value(QStringLiteral("seconds"));
    if (!stored.isValid()) {
        // Not a statement failure: the caller decides what stands in for it.
        leadresult = Error{QStringLiteral("the stored lead time is not an integer")};
        return {};
    }
    leadresult = std::optional<int>{stored.toInt()};
    return {};
}

Result<void> SqlConnectionManager::checkLeadShape() {
    const Result<QList<QVariantMap>> columns =
        connection_.select(kLeadColumnTypes, {{QStringLiteral("name"), StoreColumn::Kind::Text},
                                              {QStringLiteral("type"), StoreColumn::Kind::Text}});
    if (!columns) return Error{columns.error()};
    for (const StoreColumn& wanted : kLeadColumns) {
        const auto found =
            std::find_if(columns->begin(), columns->end(), [&wanted](const QVariantMap& column) {
                return column.value(QStringLiteral("name")).toString() == wanted.name;
            });
        QString why;
        if (found == columns->end()) {
            why = QStringLiteral("the lead table has no column %1 (%2)").arg(wanted.name, path_);
        } else {
            const QString type = found->value(QStringLiteral("type")).toString();
            // SQLite's own rule for a column that keeps integers as integers.
            if (!type.contains(QLatin1String("INT"), Qt::CaseInsensitive))
                why = QStringLiteral("the lead table's column %1 is \"%2\", not an integer (%3)")
                          .arg(wanted.name, type, path_);
        }
        if (!why.isEmpty()) {
            StoreConnection::logStatementFailure(why);
            return Error{why};
        }
    }
    return {};
}
