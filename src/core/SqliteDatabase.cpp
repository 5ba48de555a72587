#include "core/SqliteDatabase.h"

#include <sqlite3.h>

#include <QFile>
#include <cstring>
#include <utility>

namespace {
// Another process (a second copy of the program) may hold the file's lock for a
// moment; waiting briefly beats failing at once.
constexpr int kBusyTimeoutMs = 2000;

Error notOpen() {
    return Error{QStringLiteral("database is not open")};
}

// SQLite hands back a handle even when opening fails, only to carry the
// message; this takes the message and closes the handle.
Error openFailure(sqlite3* db, int rc) {
    const QString reason =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(db);
    return Error{reason};
}

int askGuard(void* guard) {
    return (*static_cast<std::function<bool()>*>(guard))() ? 1 : 0;
}
}  // namespace

SqliteDatabase::~SqliteDatabase() {
    close();
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), guard_(std::move(other.guard_)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        guard_ = std::move(other.guard_);
    }
    return *this;
}

Result<void> SqliteDatabase::open(const QString& path) {
    close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return openFailure(db, rc);
    db_ = db;
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // sqlite3_open_v2 reads nothing; touching the schema makes SQLite read the
    // header, without writing, so a file of other content is refused now.
    if (Result<void> read = execute(QStringLiteral("SELECT count(*) FROM sqlite_master")); !read) {
        close();
        return read;
    }
    return {};
}

Result<void> SqliteDatabase::openReadOnly(const QString& path) {
    close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return openFailure(db, rc);
    db_ = db;
    return {};
}

Result<void> SqliteDatabase::openReadOnlyCopy(const QByteArray& bytes) {
    close();
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return openFailure(db, rc);
    const sqlite3_int64 size = bytes.size();
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(size > 0 ? size : 1));
    if (!copy) {
        sqlite3_close(db);
        return Error{QStringLiteral("out of memory")};
    }
    if (size > 0) std::memcpy(copy, bytes.constData(), size_t(size));
    // SQLite owns `copy` from here on, even when this call fails.
    if (sqlite3_deserialize(db, "main", copy, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) !=
        SQLITE_OK)
        return openFailure(db, SQLITE_ERROR);
    db_ = db;
    return {};
}

void SqliteDatabase::close() {
    // close_v2 defers the real close until the last statement is finalized, so
    // a statement that outlives its connection leaks nothing; it must not ask
    // a guard that goes away now.
    if (db_) {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
    db_ = nullptr;
    guard_.reset();
}

bool SqliteDatabase::isReadOnly() const {
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

Result<SqliteStatement> SqliteDatabase::prepare(const QString& sql) {
    if (!db_) return Error{QStringLiteral("database is not open")};
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Error{QString::fromUtf8(sqlite3_errmsg(db_))};
    }
    if (!stmt) return Error{QStringLiteral("statement text is empty")};
    return SqliteStatement(stmt);
}

Result<void> SqliteDatabase::execute(const QString& sql) {
    Result<SqliteStatement> statement = prepare(sql);
    if (!statement) return Error{statement.error()};
    return statement.value().run();
}

Result<void> SqliteDatabase::setLengthLimit(int bytes) {
    if (!db_) return notOpen();
    if (bytes < 0) return Error{QStringLiteral("a length limit cannot be negative")};
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, bytes);
    return {};
}

Result<void> SqliteDatabase::hardenSchema() {
    if (!db_) return notOpen();
    if (sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) != SQLITE_OK ||
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK)
        return Error{QString::fromUtf8(sqlite3_errmsg(db_))};
    return {};
}

Result<void> SqliteDatabase::setProgressGuard(int everySteps, std::function<bool()> interrupt) {
    if (!db_) return notOpen();
    if (!interrupt) {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        guard_.reset();
        return {};
    }
    if (everySteps < 1)
        return Error{QStringLiteral("a progress guard needs a step count of 1 or more")};
    // The new function is in place before SQLite is pointed at it, and the old
    // one goes only after SQLite no longer is.
    auto guard = std::make_unique<std::function<bool()>>(std::move(interrupt));
    sqlite3_progress_handler(db_, everySteps, &askGuard, guard.get());
    guard_ = std::move(guard);
    return {};
}
