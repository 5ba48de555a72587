#pragma once
// The settings store: the user's four settings (radius, ringtone, vibration,
// language indices) as the row with id 0 of table `options` in "optionsDb.db".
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
    void openDatabaseConnection();

    // Writes radius, ringtone, vibration and language indices, in that order,
    // into row 0, then reads it back into `sqlresult`.
    void inserResults(const QList<int>& values);

    QString filePath() const { return path_; }

    // The last read of row 0 that completed: its rows, each with the int values of
    // id, radius, ringtone, vibration and language (an invalid QVariant where the
    // stored value is not an integer). Empty when the read found no row;
    // nullopt before any read has completed.
    std::optional<QList<QVariantMap>> sqlresult;

private:
    // Reads row 0 into sqlresult, inserting the defaults first when it is missing.
    // A failure has been logged already.
    Result<void> readRowZero();

    QString path_;
    StoreConnection connection_;
    // Set once the table is known to have our columns; no write runs before.
    bool tableReady_ = false;
};
