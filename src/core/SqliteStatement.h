#pragma once
// One prepared SQLite statement, finalized when the object goes away. Made by
// SqliteDatabase::prepare(); it borrows the connection, so it must not outlive
// the SqliteDatabase that made it. Values only ever enter through the bind
// calls (1-based, as in SQLite), never through the statement text.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <utility>

struct sqlite3_stmt;

class SqliteStatement {
public:
    enum class StepResult { Row, Done, Error };

    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // False when preparing failed; errorText() then says why.
    bool isValid() const { return stmt_ != nullptr; }
    QString errorText() const { return error_; }

    bool bindText(int index, const QString& value);
    bool bindInt(int index, int value);
    bool bindInt64(int index, qint64 value);
    bool bindDouble(int index, double value);

    // Advances to the next row. Error keeps the reason in errorText().
    StepResult step();
    // Steps until the statement is done, passing over any rows it yields
    // (as some PRAGMAs do); false on an error, with errorText() saying why.
    bool run();

    // Result columns as the statement declares them, available before the first step.
    QStringList columnNames() const;
    // Index of the column whose name matches case-insensitively, as SQL names do; -1 if none.
    int columnIndex(QStringView name) const;

    // Values of the current row. A NULL reads as 0, 0.0 or an empty text;
    // isNull() tells it apart. Unknown column names read as NULL.
    bool isNull(QStringView name) const;
    bool isInteger(QStringView name) const;
    qint64 columnInt64(QStringView name) const;
    double columnDouble(QStringView name) const;
    QString columnText(QStringView name) const;

private:
    friend class SqliteDatabase;
    SqliteStatement(sqlite3_stmt* stmt, QString error) : stmt_(stmt), error_(std::move(error)) {}
    bool checkBind(int rc);
    int typeOf(QStringView name) const;

    sqlite3_stmt* stmt_ = nullptr;
    QString error_;
};
