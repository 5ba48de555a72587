#include "core/SqliteDatabase.h"

#include <sqlite3.h>

#include <QFile>
#include <utility>

namespace {
// Another process (a second copy of the program) may hold the file's lock for a
// moment; waiting briefly beats failing at once.
constexpr int kBusyTimeoutMs = 2000;
}  // namespace

SqliteDatabase::~SqliteDatabase() {
    close();
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

Result<void> SqliteDatabase::open(const QString& path) {
    close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite hands back a handle even on failure, only to carry the message.
        const QString reason =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        return Error{reason};
    }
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

void SqliteDatabase::close() {
    // close_v2 defers the real close until the last statement is finalized, so
    // a statement that outlives its connection leaks nothing.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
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
