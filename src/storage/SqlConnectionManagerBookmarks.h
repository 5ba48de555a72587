#pragma once
// The bookmark store: named destinations with their coordinates, as the rows of
// table `bookmarks` in "bookmarksDb.db", listed in the order they were added.
// The Bookmarks screen owns the only instance and rebuilds its list from
// `sqlresult` after each call; every call has finished its whole sequence of
// statements, the final select included, before it returns, and a written row
// is on disk by then. Names go to SQLite only as bound parameters. Failures are
// only logged (see StoreConnection); the user's file is never deleted or
// replaced, and a table of another shape is never written to.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/Result.h"
#include "storage/StoreConnection.h"

class SqlConnectionManagerBookmarks {
public:
    static constexpr const char* kFileName = "bookmarksDb.db";

    // `directory` holds the file; see DatabaseLocation for the application's choice.
    explicit SqlConnectionManagerBookmarks(const QString& directory);

    // Opens the file (creating it), creates the table when missing, selects all rows.
    void openDatabaseConnection();

    // Adds a bookmark (the database picks its id), then selects all rows again.
    void inserBookmark(const QString& name, double lat, double lng);

    // Removes every bookmark named exactly `name`, then selects all rows again.
    void deleteBookmark(const QString& name);

    QString filePath() const { return path_; }

    // The last select of the whole table that completed, in ascending id order:
    // each row holds id (qlonglong), name (QString), lat and lng (double, exactly
    // as added; SQLite keeps no sign on a zero and turns a NaN into NULL, read
    // back as NaN). Empty for an empty table; nullopt before any select completed.
    std::optional<QList<QVariantMap>> sqlresult;

private:
    // Each logs its own failure; the reason comes back too.
    Result<void> write(const QString& sql, const QVariantList& params);
    Result<void> selectAll();

    QString path_;
    StoreConnection connection_;
    // Set once the table is known to have our columns; no write runs before.
    bool tableReady_ = false;
};
