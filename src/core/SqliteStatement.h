#pragma once
// One prepared SQLite statement, finalized when the object goes away. Made by
// SqliteDatabase::prepare(); it borrows the connection, so it must not outlive
// the SqliteDatabase that made it. Values only ever enter through the bind
// calls (1-based, as in SQLite), never through the statement text. Operations
// that can fail return a Result with SQLite's reason; a default-constructed or
// moved-from statement fails every one of them.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "core/Result.h"

struct sqlite3_stmt;

class SqliteStatement {
public:
    enum class Step { Row, Done };

    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isPrepared() const { return stmt_ != nullptr; }

    Result<void> bindText(int index, const QString& value);
    Result<void> bindInt(int index, int value);
    Result<void> bindInt64(int index, qint64 value);
    Result<void> bindDouble(int index, double value);

    // Advances to the next row, or says the statement is done. After a failure
    // the statement is reset, so the connection holds no lock meanwhile.
    Result<Step> step();
    // Steps until the statement is done, passing over any rows it yields (as
    // some PRAGMAs do).
    Result<void> run();
    // Rewinds the statement, so that it can be bound anew and run again; the
    // values bound so far stay until bound anew. Once a statement has stepped,
    // binding is refused until it is reset. Resetting also ends the
    // statement's read of the file, so reset one kept for reuse when done
    // with its row.
    void reset();

    // Result columns as the statement declares them, available before the first step.
    QStringList columnNames() const;
    // Index of the column whose name matches case-insensitively, as SQL names do; -1 if none.
    int columnIndex(QStringView name) const;

    // Values of the current row. A NULL reads as 0, 0.0 or an empty text;
    // isNull() tells it apart. Unknown column names read as NULL. Text comes
    // back with the very code units it was bound with (see SqliteText).
    bool isNull(QStringView name) const;
    bool isInteger(QStringView name) const;
    qint64 columnInt64(QStringView name) const;
    double columnDouble(QStringView name) const;
    QString columnText(QStringView name) const;
    // The bytes of a blob as stored (of a text, its bytes in the file's
    // encoding; of a number, its digits); empty for a NULL.
    QByteArray columnBlob(QStringView name) const;
    // The length in bytes of a blob, or of the value as UTF-8 text, found
    // without copying or decoding it: so that a caller can pass over a value
    // too long to want before reading it.
    qint64 columnBytes(QStringView name) const;

private:
    friend class SqliteDatabase;
    explicit SqliteStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    Result<void> checkBind(int rc) const;
    int typeOf(QStringView name) const;

    sqlite3_stmt* stmt_ = nullptr;
};
