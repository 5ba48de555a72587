#pragma once
// One SQLite connection, closed when the object goes away. Statements made by
// prepare() borrow the connection and must be destroyed before it. Every
// operation that can fail returns a Result whose Error holds SQLite's reason.
// Single thread.
#include <QString>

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
    void close();
    bool isOpen() const { return db_ != nullptr; }
    bool isReadOnly() const;

    Result<SqliteStatement> prepare(const QString& sql);
    // For statement texts without parameters; any rows they yield are passed over.
    Result<void> execute(const QString& sql);

private:
    sqlite3* db_ = nullptr;
};
