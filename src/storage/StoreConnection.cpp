#include "storage/StoreConnection.h"

#include <limits>

#include "core/DebugLog.h"

namespace {
QString withStatement(const QString& error, const QString& sql) {
    // The statement text never holds user data (that is bound), so it is safe to log.
    return QStringLiteral("%1 (%2)").arg(error, sql);
}

QVariant readValue(const SqliteStatement& statement, const StoreColumn& column) {
    switch (column.kind) {
        case StoreColumn::Kind::Int: {
            if (!statement.isInteger(column.name)) return {};
            const qint64 value = statement.columnInt64(column.name);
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

bool StoreConnection::open(const QString& path) {
    if (!db_.open(path)) {
        qCWarning(lcTorvel).noquote()
            << "Error Handler:" << QStringLiteral("%1 (%2)").arg(db_.errorText(), path);
        return false;
    }
    // The stores promise that a row is on disk when a write call returns.
    // FULL is SQLite's usual default; saying so keeps it true whatever the build.
    // A failure here is logged and leaves SQLite's own default in force.
    execute(QStringLiteral("PRAGMA synchronous=FULL"));
    if (db_.isReadOnly())
        qCWarning(lcTorvel).noquote()
            << "Storage:" << path << "can only be read; changes will fail";
    return true;
}

bool StoreConnection::bind(SqliteStatement& statement, const QVariantList& params, QString* error) {
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        const int index = i + 1;
        bool ok = false;
        switch (value.typeId()) {
            case QMetaType::QString:
                ok = statement.bindText(index, value.toString());
                break;
            case QMetaType::Int:
                ok = statement.bindInt(index, value.toInt());
                break;
            case QMetaType::LongLong:
                ok = statement.bindInt64(index, value.toLongLong());
                break;
            case QMetaType::Double:
                ok = statement.bindDouble(index, value.toDouble());
                break;
            default:
                *error = QStringLiteral("parameter %1 has unsupported type %2")
                             .arg(index)
                             .arg(QString::fromLatin1(value.typeName()));
                return false;
        }
        if (!ok) {
            *error = statement.errorText();
            return false;
        }
    }
    return true;
}

bool StoreConnection::execute(const QString& sql, const QVariantList& params) {
    SqliteStatement statement = db_.prepare(sql);
    QString error;
    if (!statement.isValid()) {
        error = statement.errorText();
    } else if (bind(statement, params, &error) && statement.run()) {
        return true;
    } else if (error.isEmpty()) {
        error = statement.errorText();
    }
    logStatementFailure(withStatement(error, sql));
    return false;
}

std::optional<QList<QVariantMap>> StoreConnection::select(const QString& sql,
                                                          const QList<StoreColumn>& columns) {
    SqliteStatement statement = db_.prepare(sql);
    if (!statement.isValid()) {
        logStatementFailure(withStatement(statement.errorText(), sql));
        return std::nullopt;
    }
    for (const StoreColumn& column : columns) {
        if (statement.columnIndex(column.name) < 0) {
            logStatementFailure(
                withStatement(QStringLiteral("the table has no column %1").arg(column.name), sql));
            return std::nullopt;
        }
    }
    QList<QVariantMap> rows;
    for (;;) {
        switch (statement.step()) {
            case SqliteStatement::StepResult::Row: {
                QVariantMap row;
                for (const StoreColumn& column : columns)
                    row.insert(column.name, readValue(statement, column));
                rows.append(row);
                break;
            }
            case SqliteStatement::StepResult::Done:
                return rows;
            case SqliteStatement::StepResult::Error:
                logStatementFailure(withStatement(statement.errorText(), sql));
                return std::nullopt;
        }
    }
}

void StoreConnection::logStatementFailure(const QString& description) {
    qCWarning(lcTorvel).noquote() << "Create Error:" << description;
}
