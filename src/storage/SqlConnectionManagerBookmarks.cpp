/*
 * Keeps a SQLite table of bookmarks and mirrors its rows in the public sqlresult. Opening creates
 * the table and loads it; an insert or delete runs one bound statement and then reloads
 * everything, so the mirror comes from the database and is not patched by hand. The first
 * successful select sets tableReady_, and until then write refuses, so openDatabaseConnection has
 * to come before the changes.
 */
#include "storage/SqlConnectionManagerBookmarks.h"

#include <QDir>

namespace {
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS bookmarks (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
    "lat FLOAT, lng FLOAT)");
const QString kSelectAll = QStringLiteral("SELECT * FROM bookmarks");
const QString kInsert = QStringLiteral("INSERT INTO bookmarks (name, lat, lng) VALUES (?, ?, ?)");
const QString kDelete = QStringLiteral("DELETE FROM bookmarks WHERE name=?");

const QList<StoreColumn> kColumns = {
    {QStringLiteral("id"), StoreColumn::Kind::Int64},
    {QStringLiteral("name"), StoreColumn::Kind::Text},
    {QStringLiteral("lat"), StoreColumn::Kind::Real},
    {QStringLiteral("lng"), StoreColumn::Kind::Real},
};
}  // namespace

SqlConnectionManagerBookmarks::SqlConnectionManagerBookmarks(const QString& directory)
    : path_(QDir(directory).filePath(QString::fromLatin1(kFileName))) {}

void SqlConnectionManagerBookmarks::openDatabaseConnection() {
    if (!connection_.isOpen() && !connection_.open(path_)) return;
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, whatever its columns, so only
    // the select that follows shows whether it fits.
    if (!connection_.execute(kCreate)) return;
    (void)selectAll();
}

void SqlConnectionManagerBookmarks::inserBookmark(const QString& name, double lat, double lng) {
    (void)write(kInsert, {name, lat, lng});
}

void SqlConnectionManagerBookmarks::deleteBookmark(const QString& name) {
    (void)write(kDelete, {name});
}

Result<void> SqlConnectionManagerBookmarks::write(const QString& sql, const QVariantList& params) {
    if (!tableReady_) {
        const QString why =
            QStringLiteral("bookmarks not changed: the bookmarks table could not be opened (%1)")
                .arg(path_);
        StoreConnection::logStatementFailure(why);
        return Error{why};
    }
    // A failed statement skips the reload, and sqlresult keeps the rows it had.
    if (Result<void> written = connection_.execute(sql, params); !written) return written;
    return selectAll();
}

Result<void> SqlConnectionManagerBookmarks::selectAll() {
    Result<QList<QVariantMap>> rows = connection_.select(kSelectAll, kColumns);
    if (!rows) return Error{rows.error()};
    tableReady_ = true;
    sqlresult = std::move(rows).value();
    return {};
}
