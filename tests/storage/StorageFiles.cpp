/*
 * Builds SQLite files for the storage tests, reads them back and lists directories. Building goes
 * through SqliteDatabase, while reading uses a read-only connection, so a missing file is reported
 * as an error and not created. Problems become GoogleTest failures: makeDatabase stops at the
 * first failing statement, and queryFile returns the rows gathered so far.
 */
#include "StorageFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include "core/SqliteDatabase.h"

// ASSERT macros return from this function only, which is why it returns void; the calling test
// carries on after a failure.
void makeDatabase(const QString& path, const QStringList& statements) {
    SqliteDatabase db;
    const Result<void> opened = db.open(path);
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    for (const QString& sql : statements) {
        const Result<void> ran = db.execute(sql);
        ASSERT_TRUE(ran.ok()) << sql.toStdString() << ": " << ran.error().toStdString();
    }
}

QList<QVariantMap> queryFile(const QString& path, const QString& sql) {
    // Straight through the C API, so a fault in the wrapper cannot hide one in a store.
    QList<QVariantMap> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        // SQLite usually hands out a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
    } else {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QVariantMap row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
                switch (sqlite3_column_type(stmt, i)) {
                    case SQLITE_INTEGER:
                        row[name] = static_cast<qlonglong>(sqlite3_column_int64(stmt, i));
                        break;
                    case SQLITE_FLOAT:
                        row[name] = sqlite3_column_double(stmt, i);
                        break;
                    case SQLITE_TEXT: {
                        // The pointer belongs to SQLite and expires at the next step, so the text
                        // is copied into the row right away.
                        const auto* text =
                            reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                        row[name] = QString::fromUtf8(text, sqlite3_column_bytes(stmt, i));
                        break;
                    }
                    // NULL lands here, and so does a blob, so the caller cannot tell them apart.
                    default:
                        row[name] = QVariant();
                }
            }
            rows.append(row);
        }
        // Stepping also stops on an error; only SQLITE_DONE means the rows are complete.
        if (rc != SQLITE_DONE) ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
    }
    // The statement goes first, because sqlite3_close refuses a connection that still has one.
    // After a failed prepare it is null and this does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

QStringList dirEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
