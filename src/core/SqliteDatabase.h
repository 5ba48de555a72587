#pragma once
// One SQLite connection, closed when the object goes away. Statements made by
// prepare() borrow the connection and must be destroyed before it. Every
// operation that can fail returns a Result whose Error holds SQLite's reason.
// Single thread.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "core/Result.h"
#include "core/SqliteStatement.h"

struct sqlite3;

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens `path` for reading and writing, creating an empty file when there is
    // none, and reads its header, so a file that is not a database fails here
    // rather than at the first statement. A file the process may only read is
    // opened read-only by SQLite (isReadOnly()); writes then fail one by one.
    // On failure the object stays closed.
    Result<void> open(const QString& path);
    // Opens the existing file at `path` for reading only; every write fails.
    // Reads nothing yet, so that limits and guards can be set before SQLite
    // looks at a file it should not trust: one that is not a database fails
    // at the first statement. On failure the object stays closed.
    Result<void> openReadOnly(const QString& path);
    // Opens a database held in memory, a copy of `bytes` (the bytes of a
    // database file), for reading only; every write fails. Like
    // openReadOnly(), reads nothing yet. On failure the object stays closed.
    Result<void> openReadOnlyCopy(const QByteArray& bytes);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    bool isReadOnly() const;

    Result<SqliteStatement> prepare(const QString& sql);
    // For statement texts without parameters; any rows they yield are passed over.
    Result<void> execute(const QString& sql);

    // No string or blob, stored, bound or computed, may be longer than
    // `bytes`; a statement that would make one fails (printf() gives NULL
    // instead). SQLite's build limit (a billion bytes) stays the ceiling.
    Result<void> setLengthLimit(int bytes);
    // Trusts nothing the file's schema holds: views, triggers and the like may
    // not call functions with side effects, and no statement may write the
    // schema by hand or otherwise corrupt the file (SQLite's trusted-schema
    // setting off, its defensive mode on).
    Result<void> hardenSchema();
    // While a statement runs, `interrupt` is asked every `everySteps` steps of
    // SQLite's machine whether to stop; when it says yes, the statement fails
    // with "interrupted". The function stays with the connection, moves and
    // all, until it is replaced, an empty one is given, or the connection
    // closes.
    Result<void> setProgressGuard(int everySteps, std::function<bool()> interrupt);

private:
    sqlite3* db_ = nullptr;
    // On the heap, so that SQLite's pointer to it survives a move.
    std::unique_ptr<std::function<bool()>> guard_;
};
