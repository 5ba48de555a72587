#include "core/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

#include "core/SqliteText.h"

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

namespace {
Error notPrepared() {
    return Error{QStringLiteral("statement was not prepared")};
}
}  // namespace

Result<void> SqliteStatement::checkBind(int rc) const {
    if (rc == SQLITE_OK) return {};
    return Error{QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_)))};
}

Result<void> SqliteStatement::bindText(int index, const QString& value) {
    if (!stmt_) return notPrepared();
    // An explicit byte length keeps embedded NUL characters; TRANSIENT copies the
    // bytes, so the temporary UTF-8 buffer may go away right after the call.
    // SqliteText keeps what toUtf8 would change (a lone surrogate, see there).
    const QByteArray utf8 = SqliteText::encode(value);
    return checkBind(sqlite3_bind_text64(stmt_, index, utf8.constData(),
                                         static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                                         SQLITE_UTF8));
}

Result<void> SqliteStatement::bindInt(int index, int value) {
    if (!stmt_) return notPrepared();
    return checkBind(sqlite3_bind_int(stmt_, index, value));
}

Result<void> SqliteStatement::bindInt64(int index, qint64 value) {
    if (!stmt_) return notPrepared();
    return checkBind(sqlite3_bind_int64(stmt_, index, value));
}

Result<void> SqliteStatement::bindDouble(int index, double value) {
    if (!stmt_) return notPrepared();
    return checkBind(sqlite3_bind_double(stmt_, index, value));
}

Result<SqliteStatement::Step> SqliteStatement::step() {
    if (!stmt_) return notPrepared();
    switch (sqlite3_step(stmt_)) {
        case SQLITE_ROW:
            return Step::Row;
        case SQLITE_DONE:
            return Step::Done;
        default: {
            const QString reason = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
            // Resetting ends the failed statement's implicit transaction at once, so
            // the connection holds no lock while the caller decides what to do.
            sqlite3_reset(stmt_);
            return Error{reason};
        }
    }
}

Result<void> SqliteStatement::run() {
    for (;;) {
        Result<Step> next = step();
        if (!next) return Error{next.error()};
        if (*next == Step::Done) return {};
    }
}

void SqliteStatement::reset() {
    // Its code repeats the last step's failure, which step() has reported already.
    if (stmt_) sqlite3_reset(stmt_);
}

QStringList SqliteStatement::columnNames() const {
    QStringList names;
    if (!stmt_) return names;
    const int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) names << QString::fromUtf8(sqlite3_column_name(stmt_, i));
    return names;
}

int SqliteStatement::columnIndex(QStringView name) const {
    if (!stmt_) return -1;
    const int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
        if (name.compare(QString::fromUtf8(sqlite3_column_name(stmt_, i)), Qt::CaseInsensitive) ==
            0)
            return i;
    }
    return -1;
}

int SqliteStatement::typeOf(QStringView name) const {
    const int i = columnIndex(name);
    return i < 0 ? SQLITE_NULL : sqlite3_column_type(stmt_, i);
}

bool SqliteStatement::isNull(QStringView name) const {
    return typeOf(name) == SQLITE_NULL;
}

bool SqliteStatement::isInteger(QStringView name) const {
    return typeOf(name) == SQLITE_INTEGER;
}

qint64 SqliteStatement::columnInt64(QStringView name) const {
    const int i = columnIndex(name);
    return i < 0 ? 0 : sqlite3_column_int64(stmt_, i);
}

double SqliteStatement::columnDouble(QStringView name) const {
    const int i = columnIndex(name);
    return i < 0 ? 0.0 : sqlite3_column_double(stmt_, i);
}

QString SqliteStatement::columnText(QStringView name) const {
    const int i = columnIndex(name);
    if (i < 0) return {};
    // Ask for the text before its length: the conversion to text is what sets the length.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    // Not fromUtf8, which drops a leading byte-order mark.
    return SqliteText::decode(text, sqlite3_column_bytes(stmt_, i));
}

QByteArray SqliteStatement::columnBlob(QStringView name) const {
    const int i = columnIndex(name);
    if (i < 0) return {};
    // Ask for the bytes before their count, as for text.
    const void* blob = sqlite3_column_blob(stmt_, i);
    const int size = sqlite3_column_bytes(stmt_, i);
    if (!blob || size <= 0) return {};
    return QByteArray(static_cast<const char*>(blob), size);
}

qint64 SqliteStatement::columnBytes(QStringView name) const {
    const int i = columnIndex(name);
    return i < 0 ? 0 : sqlite3_column_bytes(stmt_, i);
}
