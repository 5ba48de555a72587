/*
 * Runs SQL for a store on one SqliteDatabase. execute prepares, binds and runs; select prepares,
 * checks the columns, then steps through the rows and turns each into a map of typed values. Both
 * leave at the first failure through failed, which logs the reason with the statement text and
 * returns the same words to the caller. open comes first, and it logs its own failure in a
 * different form.
 */
#include "storage/StoreConnection.h"

#include <limits>

#include "core/DebugLog.h"

namespace {
QString withStatement(const QString& error, const QString& sql) {
    // The statement text never holds user data (that is bound), so it is safe to log.
    return QStringLiteral("%1 (%2)").arg(error, sql);
}

// Converts the current row's cell by the kind the store asked for. The integer kinds test the
// stored type first, so text in such a column gives an invalid QVariant; Text has no such test.
QVariant readValue(const SqliteStatement& statement, const StoreColumn& column) {
    switch (column.kind) {
        case StoreColumn::Kind::Int: {
            if (!statement.isInteger(column.name)) return {};
            const qint64 value = statement.columnInt64(column.name);
            // The range is tested before the cast narrows: 3000000000 is above 2147483647 and
            // comes back as an invalid QVariant, not as some other number.
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
                return {};
            return static_cast<int>(value);
        }
        case StoreColumn::Kind::Int64:
            if (!statement.isInteger(column.name)) return {};
            return static_cast<qlonglong>(statement.columnInt64(column.name));
        case StoreColumn::Kind::Real:
            // SQLite stores a NaN as NULL; giving NaN back keeps "no position"
            // from turning into the real place at 0, 0.
            if (statement.isNull(column.name)) return std::numeric_limits<double>::quiet_NaN();
            return statement.columnDouble(column.name);
        case StoreColumn::Kind::Text:
            return statement.columnText(column.name);
    }
    return {};
}
}  // namespace

Result<void> StoreConnection::open(const QString& path) {
    if (Result<void> opened = db_.open(path); !opened) {
        qCWarning(lcTorvel).noquote()
            << "Error Handler:" << QStringLiteral("%1 (%2)").arg(opened.error(), path);
        return opened;
    }
    // The stores promise that a row is on disk when a write call returns.
    // FULL is SQLite's usual default; saying so keeps it true whatever the build.
    // A failure here is logged and leaves SQLite's own default in force.
    (void)execute(QStringLiteral("PRAGMA synchronous=FULL"));
    // A file that can only be read still counts as opened; the warning is the only sign here.
    if (db_.isReadOnly())
        qCWarning(lcTorvel).noquote()
            << "Storage:" << path << "can only be read; changes will fail";
    return {};
}

Result<void> StoreConnection::bind(SqliteStatement& statement, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        // SQLite numbers its placeholders from 1 while the list starts at 0, so params[0] goes to
        // the first ?.
        const int index = i + 1;
        Result<void> bound;
        switch (value.typeId()) {
            case QMetaType::QString:
                bound = statement.bindText(index, value.toString());
                break;
            case QMetaType::Int:
                bound = statement.bindInt(index, value.toInt());
                break;
            case QMetaType::LongLong:
                bound = statement.bindInt64(index, value.toLongLong());
                break;
            case QMetaType::Double:
                bound = statement.bindDouble(index, value.toDouble());
                break;
            // The type has to match exactly: a bool or a float is refused here, not converted.
            default:
                return Error{QStringLiteral("parameter %1 has unsupported type %2")
                                 .arg(index)
                                 .arg(QString::fromLatin1(value.typeName()))};
        }
        if (!bound) return bound;
    }
    return {};
}

Error StoreConnection::failed(const QString& why, const QString& sql) {
    const QString described = withStatement(why, sql);
    logStatementFailure(described);
    return Error{described};
}

Result<void> StoreConnection::execute(const QString& sql, const QVariantList& params) {
    Result<SqliteStatement> prepared = db_.prepare(sql);
    if (!prepared) return failed(prepared.error(), sql);
    // The statement lives inside prepared, so this reference holds only as long as that local
    // does.
    SqliteStatement& statement = prepared.value();
    if (Result<void> bound = bind(statement, params); !bound) return failed(bound.error(), sql);
    if (Result<void> ran = statement.run(); !ran) return failed(ran.error(), sql);
    return {};
}

Result<QList<QVariantMap>> StoreConnection::select(const QString& sql,
                                                   const QList<StoreColumn>& columns) {
    Result<SqliteStatement> prepared = db_.prepare(sql);
    if (!prepared) return failed(prepared.error(), sql);
    SqliteStatement& statement = prepared.value();
    // Checked before the first step, so a missing column is reported even when the table has no
    // rows.
    for (const StoreColumn& column : columns) {
        if (statement.columnIndex(column.name) < 0)
            return failed(QStringLiteral("the table has no column %1").arg(column.name), sql);
    }
    QList<QVariantMap> rows;
    for (;;) {
        Result<SqliteStatement::Step> next = statement.step();
        // An error partway discards the rows already read; the caller gets the whole result or
        // none of it.
        if (!next) return failed(next.error(), sql);
        if (*next == SqliteStatement::Step::Done) return rows;
        QVariantMap row;
        for (const StoreColumn& column : columns)
            row.insert(column.name, readValue(statement, column));
        rows.append(row);
    }
}

void StoreConnection::logStatementFailure(const QString& description) {
    qCWarning(lcTorvel).noquote() << "Create Error:" << description;
}
