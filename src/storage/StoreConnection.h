#pragma once
// The connection a store holds for the life of the process, with the logging
// both stores promise: an open failure is logged as "Error Handler: <why>",
// any statement failure as "Create Error: <why>", and the same reason comes
// back in the Result, so a store can stop its chain there. Owned by one store;
// single thread. Values reach SQLite only as bound parameters.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "core/Result.h"
#include "core/SqliteDatabase.h"

// A column a store reads from each row of a query, and how its value comes back.
struct StoreColumn {
    enum class Kind {
        Int,    // int; an invalid QVariant when the stored value is not an integer that fits
        Int64,  // qlonglong; an invalid QVariant when not an integer
        Real,   // double, exactly as stored; NaN when the cell is NULL
        Text,   // QString
    };
    QString name;
    Kind kind;
};

class StoreConnection {
public:
    // Opens (creating when missing) the database file at `path`.
    Result<void> open(const QString& path);
    bool isOpen() const { return db_.isOpen(); }

    // Runs a statement that yields no rows. `params` bind in order to the ?
    // placeholders; each is a QString, an int, a qlonglong or a double.
    Result<void> execute(const QString& sql, const QVariantList& params = {});

    // Runs a query and reads `columns`, by name, from every row. A query whose
    // result lacks one of them fails: a table of another shape is not ours to read.
    Result<QList<QVariantMap>> select(const QString& sql, const QList<StoreColumn>& columns);

    // Logs a statement-level failure that did not come from SQLite itself.
    static void logStatementFailure(const QString& description);

private:
    static Result<void> bind(SqliteStatement& statement, const QVariantList& params);
    // Logs a failure of `sql` and hands it on.
    static Error failed(const QString& why, const QString& sql);

    SqliteDatabase db_;
};
