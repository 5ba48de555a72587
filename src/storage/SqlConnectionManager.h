#pragma once
// The settings store: the user's four settings (radius, ringtone, vibration,
// language indices) as the row with id 0 of table `options` in "optionsDb.db",
// and the wake-me lead time as the row with id 0 of table `lead` beside it.
// Files of earlier versions have `options` only; that table is never altered
// and its statements name exactly its five columns, so a file goes back and
// forth between versions and keeps the user's settings.
// The Options screen owns the only instance and reads `sqlresult` after each
// call; every call has finished its whole sequence of statements, the final
// read included, before it returns, and a written row is on disk by then.
// Failures are only logged (see StoreConnection); the user's file is never
// deleted or replaced, and a table of another shape is never written to.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/Result.h"
#include "storage/StoreConnection.h"

class SqlConnectionManager {
public:
    static constexpr const char* kFileName = "optionsDb.db";

    // `directory` holds the file; see DatabaseLocation for the application's choice.
    explicit SqlConnectionManager(const QString& directory);

    // Opens the file (creating it), creates the table when missing, reads row 0
    // and, when there is none, inserts the defaults (0, 4, 6, 0, 0) and reads again.
    // Then reads the lead time into `leadresult`; a file without the `lead`
    // table is left as it is until a lead time is saved.
    void openDatabaseConnection();

    // Writes radius, ringtone, vibration and language indices, in that order,
    // into row 0, then reads it back into `sqlresult`.
    void inserResults(const QList<int>& values);

    // Writes the lead time into row 0 of `lead`, creating the table and the row
    // when missing, then reads it back into `leadresult`. Refused (and logged)
    // when the open failed or the table is there in another shape.
    void insertLeadSeconds(int seconds);

    QString filePath() const { return path_; }

    // The last read of row 0 that completed: its rows, each with the int values of
    // id, radius, ringtone, vibration and language (an invalid QVariant where the
    // stored value is not an integer). Empty when the read found no row;
    // nullopt before any read has completed.
    std::optional<QList<QVariantMap>> sqlresult;

    // The last read of the lead time that completed: the seconds of row 0 as
    // stored, whatever the number; nullopt when there is no row 0 or no table
    // yet; an Error when the stored value is not an integer. A read that
    // failed (logged) leaves it as it was, an Error until a read completes.
    Result<std::optional<int>> leadresult = Error{QStringLiteral("the file could not be read")};

private:
    // Reads row 0 into sqlresult, inserting the defaults first when it is missing.
    // A failure has been logged already.
    Result<void> readRowZero();
    // Reads row 0 of `lead` into leadresult; on a file without the table, nullopt.
    Result<void> readLead();
    // Fails (logged) unless `lead` declares id and seconds as integer columns:
    // a table of another shape is neither read nor written.
    Result<void> checkLeadShape();

    QString path_;
    StoreConnection connection_;
    // Set once the table is known to have our columns; no write runs before.
    bool tableReady_ = false;
    // Set once `lead` is known to be missing or to have our columns.
    bool leadReady_ = false;
};
