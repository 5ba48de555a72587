// The SQLite wrapper's own contract, where the stores do not reach it: errors
// come back as reasons in a Result, columns are found by name, bound text is
// kept whole; and what a reader of files it does not trust uses: read-only
// openings of a file or of bytes, a length limit, a hardened schema, a
// progress guard and statements kept for reuse.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/SqliteDatabase.h"
#include "support/TestFiles.h"

namespace {

// Gives each test a new temporary directory and an open connection to w.db in it, with an empty
// table t, so rows, limits and guards set by one test do not reach the next.
class SqliteWrapper : public ::testing::Test {
protected:
    void SetUp() override {
        const Result<void> opened = db.open(dir.filePath("w.db"));
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        ASSERT_TRUE(db.execute("CREATE TABLE t (Name TEXT, n INT)").ok());
    }
    // A failure is recorded with EXPECT because ASSERT cannot be used in a function that returns a
    // value. The caller then gets an unprepared statement, whose calls fail with a reason, so the
    // test goes on to report more.
    SqliteStatement prepared(const QString& sql) {
        Result<SqliteStatement> statement = db.prepare(sql);
        EXPECT_TRUE(statement.ok()) << sql.toStdString() << ": " << statement.error().toStdString();
        return statement.ok() ? std::move(statement).value() : SqliteStatement();
    }
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: the connection is gone by the time the
    // directory and its files are removed.
    SqliteDatabase db;
};

using Step = SqliteStatement::Step;

// The rows of t, in order, as "Name=n"; a failure as "error: reason".
QStringList rowsOf(SqliteDatabase& database) {
    // ORDER BY n makes the list comparable with a fixed one, whatever order the rows are stored
    // in.
    Result<SqliteStatement> select = database.prepare("SELECT Name, n FROM t ORDER BY n");
    if (!select) return {"error: " + select.error()};
    QStringList rows;
    for (;;) {
        const Result<Step> row = select.value().step();
        // Rows read before the failure stay in the list and the reason follows them, so a
        // comparison with the expected rows fails and shows both.
        if (!row) return rows << "error: " + row.error();
        if (*row == Step::Done) return rows;
        rows << select->columnText(u"Name") + '=' + QString::number(select->columnInt64(u"n"));
    }
}

// The one integer a statement such as a PRAGMA yields; nothing on a failure.
std::optional<qint64> valueOf(SqliteDatabase& database, const QString& sql) {
    Result<SqliteStatement> statement = database.prepare(sql);
    if (!statement) return std::nullopt;
    const Result<Step> row = statement.value().step();
    if (!row || *row != Step::Row) return std::nullopt;
    // The column is looked up under the name SQLite itself gave it, so the caller's SQL needs no
    // alias, as in "SELECT 7".
    return statement->columnInt64(statement->columnNames().value(0));
}

// Counts without end; only an interruption stops it.
constexpr const char* kEndless =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) AS c FROM n";
// Many thousand steps of SQLite's machine, so many looks of a progress guard.
constexpr const char* kLong =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 20000)"
    " SELECT count(*) AS c FROM n";

TEST_F(SqliteWrapper, ErrorsComeBackAsReasonsNotCrashes) {
    const Result<SqliteStatement> bad = db.prepare("SELEC nothing");
    EXPECT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error().contains("syntax")) << bad.error().toStdString();

    // A default-constructed statement has nothing behind it; each call on it must answer with a
    // failed Result.
    SqliteStatement unprepared;
    EXPECT_FALSE(unprepared.isPrepared());
    EXPECT_FALSE(unprepared.step().ok());
    EXPECT_FALSE(unprepared.bindInt(1, 1).ok());
    EXPECT_FALSE(unprepared.run().error().isEmpty());

    SqliteStatement insert = prepared("INSERT INTO t VALUES (?, ?)");
    // Parameters count from 1 and this statement has two, so 3 is the first index past the end.
    const Result<void> outOfRange = insert.bindText(3, "no such parameter");
    EXPECT_FALSE(outOfRange.ok());
    EXPECT_FALSE(outOfRange.error().isEmpty());

    const Result<void> missing = db.execute("INSERT INTO missing VALUES (1)");
    EXPECT_TRUE(missing.error().contains("missing")) << missing.error().toStdString();

    SqliteDatabase closed;
    EXPECT_FALSE(closed.prepare("SELECT 1").ok());
    // SQLite can create a missing file but not a missing directory, so this opening fails, and the
    // object must then still count as closed.
    EXPECT_FALSE(closed.open(dir.filePath("no/such/dir/x.db")).ok());
    EXPECT_FALSE(closed.isOpen());
}

TEST_F(SqliteWrapper, ColumnsAreFoundByNameWhateverTheCase) {
    SqliteStatement insert = prepared("INSERT INTO t VALUES (?, ?)");
    // Three characters with a NUL in the middle; a binding or reading that stopped at the NUL
    // would return only "a".
    const QString text = QString::fromUtf8("a\0b", 3);
    ASSERT_TRUE(insert.bindText(1, text).ok());
    ASSERT_TRUE(insert.bindInt(2, -7).ok());
    ASSERT_TRUE(insert.run().ok());

    SqliteStatement select = prepared("SELECT * FROM t");
    EXPECT_EQ(select.columnNames(), (QStringList{"Name", "n"}));
    EXPECT_EQ(select.columnIndex(u"name"), 0);
    EXPECT_EQ(select.columnIndex(u"N"), 1);
    // A name that is no column gives -1 here and reads as NULL below, so a caller can ask for an
    // optional column without checking first.
    EXPECT_EQ(select.columnIndex(u"lat"), -1);
    Result<SqliteStatement::Step> row = select.step();
    ASSERT_TRUE(row.ok() && *row == SqliteStatement::Step::Row);
    EXPECT_EQ(select.columnText(u"NAME"), text);
    EXPECT_EQ(select.columnInt64(u"n"), -7);
    EXPECT_TRUE(select.isNull(u"lat"));
    row = select.step();
    EXPECT_TRUE(row.ok() && *row == SqliteStatement::Step::Done);
}

TEST_F(SqliteWrapper, MovedStatementKeepsWorkingAndTheSourceIsEmpty) {
    SqliteStatement a = prepared("SELECT 42 AS x");
    // The statement is stepped only after the move, so the new owner must hold both the prepared
    // query and its column names.
    SqliteStatement b = std::move(a);
    EXPECT_FALSE(a.isPrepared());  // NOLINT(bugprone-use-after-move): checking the moved-from state
    const Result<SqliteStatement::Step> row = b.step();
    ASSERT_TRUE(row.ok() && *row == SqliteStatement::Step::Row);
    EXPECT_EQ(b.columnInt64(u"x"), 42);
}

TEST_F(SqliteWrapper, ReadOnlyOpeningsReadTheRowsAndRefuseEveryWrite) {
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES ('one', 1), ('two', 2)").ok());
    const QString path = dir.filePath("w.db");
    // Read after the insert, so these bytes hold both rows. They are the source of the second case
    // and also the reference for the last check of the file.
    const QByteArray bytes = fileBytes(path);
    ASSERT_FALSE(bytes.isEmpty());
    const QStringList rows{"one=1", "two=2"};
    // Both ways of opening go through the same checks; only the call that opens the reader
    // differs.
    struct Case {
        const char* what;
        std::function<Result<void>(SqliteDatabase&)> open;
    } cases[] = {
        {"the file, read-only", [&](SqliteDatabase& d) { return d.openReadOnly(path); }},
        {"a copy of its bytes", [&](SqliteDatabase& d) { return d.openReadOnlyCopy(bytes); }},
    };
    for (const Case& c : cases) {
        SqliteDatabase reader;
        const Result<void> opened = c.open(reader);
        ASSERT_TRUE(opened.ok()) << c.what << ": " << opened.error().toStdString();
        EXPECT_TRUE(reader.isOpen()) << c.what;
        EXPECT_EQ(rowsOf(reader), rows) << c.what;
        // The list touches rows and schema alike. SQLite's own message for such a write contains
        // "readonly", which tells this refusal from, say, a syntax error.
        for (const char* write : {"INSERT INTO t VALUES ('three', 3)", "UPDATE t SET n = 0",
                                  "DELETE FROM t", "CREATE TABLE u (x)", "DROP TABLE t"}) {
            const Result<void> written = reader.execute(write);
            EXPECT_TRUE(written.error().contains("readonly"))
                << c.what << ", " << write << ": " << written.error().toStdString();
        }
        EXPECT_EQ(rowsOf(reader), rows) << c.what;
    }
    EXPECT_EQ(fileBytes(path), bytes) << "a read-only opening changed the file";
}

TEST_F(SqliteWrapper, ACopyOfBytesOwesNothingToTheBytesOrTheFile) {
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES ('one', 1)").ok());
    const QString path = dir.filePath("w.db");
    QByteArray bytes = fileBytes(path);
    SqliteDatabase copy;
    ASSERT_TRUE(copy.openReadOnlyCopy(bytes).ok());
    // The buffer is overwritten, the first connection closed and the file deleted before the rows
    // are read, so they can only come from what the copy holds itself.
    bytes.fill('x');
    // Closed before the removal, since some platforms do not delete a file that is still open.
    db.close();
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(rowsOf(copy), QStringList{"one=1"});

    // Opening read-only makes no file where there is none.
    const QString missing = dir.filePath("missing.db");
    SqliteDatabase none;
    const Result<void> opened = none.openReadOnly(missing);
    EXPECT_FALSE(opened.ok());
    EXPECT_FALSE(opened.error().isEmpty());
    EXPECT_FALSE(none.isOpen());
    EXPECT_FALSE(QFile::exists(missing));
}

// A read-only opening reads nothing, so limits and guards come before SQLite
// looks at the file: what is no database fails at the first statement.
TEST_F(SqliteWrapper, ReadOnlyOpeningsOfNoDatabaseFailAtTheFirstStatement) {
    // Long enough to hold a database header, but its first bytes are not the ones every SQLite
    // file starts with.
    const QByteArray text(4096, 'x');
    ASSERT_TRUE(writeFile(dir.filePath("text.db"), text));
    struct Case {
        const char* what;
        std::function<Result<void>(SqliteDatabase&)> open;
    } cases[] = {
        {"a text file", [&](SqliteDatabase& d) { return d.openReadOnly(dir.filePath("text.db")); }},
        {"a copy of text", [&](SqliteDatabase& d) { return d.openReadOnlyCopy(text); }},
    };
    for (const Case& c : cases) {
        SqliteDatabase reader;
        const Result<void> opened = c.open(reader);
        ASSERT_TRUE(opened.ok()) << c.what << ": " << opened.error().toStdString();
        // Preparing needs the schema to resolve t, which makes SQLite read the header. That is why
        // the error comes from prepare() and no step is needed.
        const Result<SqliteStatement> select = reader.prepare("SELECT * FROM t");
        EXPECT_TRUE(select.error().contains("not a database"))
            << c.what << ": " << select.error().toStdString();
    }
}

TEST_F(SqliteWrapper, LengthLimitRefusesALongerValue) {
    constexpr int kLimit = 1000;
    // The text cases pad the 7 to 999 characters and join the rest: 'x' makes 1000, just at the
    // limit, and 'xx' makes 1001. Padding straight to 1000 would not do, because printf() already
    // gives NULL there, as checked below.
    struct Case {
        const char* what;
        const char* sql;
        bool withinLimit;
    } cases[] = {
        {"a blob as long as the limit", "SELECT zeroblob(1000)", true},
        {"a text as long as the limit", "SELECT printf('%*d', 999, 7) || 'x'", true},
        {"a blob a byte longer", "SELECT zeroblob(1001)", false},
        {"a text a byte longer", "SELECT printf('%*d', 999, 7) || 'xx'", false},
        {"a stored text a byte longer", "INSERT INTO t VALUES (printf('%*d', 999, 7) || 'xx', 1)",
         false},
    };
    // Each statement first runs without the limit, so a refusal in the second round is due to the
    // limit and not to the SQL.
    for (const Case& c : cases) {
        const Result<void> unlimited = db.execute(c.sql);
        EXPECT_TRUE(unlimited.ok()) << c.what << ": " << unlimited.error().toStdString();
    }
    ASSERT_TRUE(db.setLengthLimit(kLimit).ok());
    for (const Case& c : cases) {
        const Result<void> limited = db.execute(c.sql);
        EXPECT_EQ(limited.ok(), c.withinLimit) << c.what;
        if (!c.withinLimit) {
            EXPECT_TRUE(limited.error().contains("too big"))
                << c.what << ": " << limited.error().toStdString();
        }
    }
    // printf() gives NULL for a text too long, rather than failing.
    EXPECT_EQ(valueOf(db, "SELECT printf('%*d', 1000, 7) IS NULL"), 1);
    SqliteStatement insert = prepared("INSERT INTO t VALUES (?1, 2)");
    // Binding is checked too: 1000 letters are accepted, and 1001 are refused by bindText()
    // itself, before the statement is run.
    EXPECT_TRUE(insert.bindText(1, QString(kLimit, 'a')).ok());
    EXPECT_FALSE(insert.bindText(1, QString(kLimit + 1, 'a')).ok()) << "a bound text";
}

TEST_F(SqliteWrapper, HardenedSchemaIsNotTrustedNorWrittenByHand) {
    struct Case {
        bool hardened;
        qint64 trusted;
        bool schemaWritable;
    } cases[] = {{false, 1, true}, {true, 0, false}};
    for (const Case& c : cases) {
        SqliteDatabase d;
        // Each case has its own file, since the unhardened one really rewrites its schema table.
        ASSERT_TRUE(d.open(dir.filePath(c.hardened ? "hard.db" : "soft.db")).ok());
        ASSERT_TRUE(d.execute("CREATE TABLE a (x)").ok());
        if (c.hardened) {
            ASSERT_TRUE(d.hardenSchema().ok());
        }
        EXPECT_EQ(valueOf(d, "PRAGMA trusted_schema"), c.trusted) << c.hardened;
        static_cast<void>(d.execute("PRAGMA writable_schema = ON"));
        const Result<void> written =
            d.execute("UPDATE sqlite_master SET sql = 'CREATE TABLE a (x, y)' WHERE name = 'a'");
        EXPECT_EQ(written.ok(), c.schemaWritable)
            << c.hardened << ": " << written.error().toStdString();
    }
}

// The guard asks the test's own clock, which moves only when asked: no case
// depends on how fast the machine runs the query.
TEST_F(SqliteWrapper, ProgressGuardInterruptsOnTheCallersClock) {
    using std::chrono::milliseconds;
    struct Case {
        const char* what;
        const char* sql;
        milliseconds perLook;
        bool interrupted;
    } cases[] = {
        {"a long query on a clock that stands still", kLong, milliseconds(0), false},
        {"a long query on a clock that runs", kLong, milliseconds(1), true},
        {"an endless query on a clock that runs", kEndless, milliseconds(1), true},
    };
    for (const Case& c : cases) {
        // The clock starts at zero and the deadline is 50 ms. With 1 ms per look, the 50th look
        // brings it to exactly 50, which is not past the deadline; the 51st brings it to 51 and
        // stops the query.
        auto now = std::chrono::steady_clock::time_point{};
        const auto deadline = now + milliseconds(50);
        int looks = 0;
        // The guard refers to variables of this round of the loop. The next round, or the call
        // after the loop, replaces it before a longer query runs.
        ASSERT_TRUE(db.setProgressGuard(100, [&] {
                          ++looks;
                          now += c.perLook;
                          return now > deadline;
                      }).ok());
        SqliteStatement count = prepared(c.sql);
        const Result<Step> row = count.step();
        EXPECT_EQ(row.ok(), !c.interrupted) << c.what;
        if (c.interrupted) {
            EXPECT_TRUE(row.error().contains("interrupted")) << row.error().toStdString();
            EXPECT_EQ(looks, 51) << c.what << ": stops at the first look past the deadline";
        } else {
            EXPECT_EQ(count.columnInt64(u"c"), 20000) << c.what;
            // More looks than the 51 that stop the other cases prove that this query finished
            // because the clock stood still, not because it was too short to be stopped.
            EXPECT_GT(looks, 51) << c.what << ": the guard was never asked long enough";
        }
        // The connection outlives the interruption.
        EXPECT_EQ(valueOf(db, "SELECT 7"), 7) << c.what;
    }
    // An interval of 1 has the guard asked so often that even "SELECT 1" is stopped; a larger one
    // could let it finish unseen.
    ASSERT_TRUE(db.setProgressGuard(1, [] { return true; }).ok());
    EXPECT_FALSE(db.execute("SELECT 1").ok()) << "a guard that always says stop";
    ASSERT_TRUE(db.setProgressGuard(1, {}).ok());
    EXPECT_EQ(valueOf(db, kLong), 20000) << "an empty guard is none";
}

TEST_F(SqliteWrapper, ProgressGuardMovesWithTheConnectionAndGoesWithIt) {
    // The guard captures a copy of the token, so the use count tells how many copies of the guard
    // are alive without looking inside the connection.
    auto token = std::make_shared<int>(0);
    int looks = 0;
    ASSERT_TRUE(db.setProgressGuard(10, [token, &looks] { return ++looks > 3; }).ok());
    SqliteDatabase moved = std::move(db);
    // The query has no end of its own, so this call returns only if the guard came along with the
    // move. The guard says stop when looks reaches 4, the first value above 3.
    const Result<void> endless = moved.execute(kEndless);
    EXPECT_TRUE(endless.error().contains("interrupted")) << endless.error().toStdString();
    EXPECT_EQ(looks, 4);
    // One use is the local variable and the other the stored guard: moving left no second copy
    // behind.
    EXPECT_EQ(token.use_count(), 2);
    moved.close();
    EXPECT_EQ(token.use_count(), 1) << "closing lets the guard go";
}

TEST_F(SqliteWrapper, ResetStatementIsReboundAndRunAgain) {
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES ('one', 1), ('two', 2), ('two again', 2)").ok());
    SqliteStatement find = prepared("SELECT Name FROM t WHERE n = ?1 ORDER BY Name");
    // The order of the cases matters: the second binds nothing and must find the rows for 2 again,
    // which shows that reset() rewinds the statement but keeps its bound values. The last value,
    // 3, matches no row.
    struct Case {
        std::optional<int> bind;  // nothing: run again with the value bound before
        QStringList names;
    } cases[] = {
        {2, {"two", "two again"}}, {std::nullopt, {"two", "two again"}}, {1, {"one"}}, {3, {}}};
    for (const Case& c : cases) {
        // The round before left the statement at its end, where binding is refused, so the reset
        // has to come before bindInt(). On the first round it meets a statement that has not run
        // yet, which is allowed.
        find.reset();
        if (c.bind) {
            ASSERT_TRUE(find.bindInt(1, *c.bind).ok());
        }
        QStringList names;
        for (Result<Step> row = find.step(); row && *row == Step::Row; row = find.step())
            names << find.columnText(u"Name");
        EXPECT_EQ(names, c.names) << c.bind.value_or(-1);
    }

    // In the middle of the rows, and after the last, binding waits for a reset.
    find.reset();
    ASSERT_TRUE(find.bindInt(1, 2).ok());
    const Result<Step> first = find.step();
    ASSERT_TRUE(first.ok() && *first == Step::Row);
    // Two rows match 2 and only one has been read, so the statement is still running and must
    // refuse a new value.
    EXPECT_FALSE(find.bindInt(1, 1).ok());
    find.reset();
    ASSERT_TRUE(find.bindInt(1, 1).ok());
    Result<Step> row = find.step();
    ASSERT_TRUE(row.ok() && *row == Step::Row);
    EXPECT_EQ(find.columnText(u"Name"), "one");
    row = find.step();
    ASSERT_TRUE(row.ok() && *row == Step::Done);
    // Reaching Done does not rewind the statement by itself; without a reset, binding fails here
    // as well.
    EXPECT_FALSE(find.bindInt(1, 2).ok());

    SqliteStatement unprepared;
    unprepared.reset();  // harmless
    EXPECT_FALSE(unprepared.isPrepared());
}

TEST_F(SqliteWrapper, ColumnBytesAndBlobsReadAnyValue) {
    struct Case {
        const char* what;
        const char* sql;
        // The blob needs its length, since its first byte is zero and would end the literal. The
        // number is read as its text, five bytes for 12345, and the é counts as two bytes, so that
        // text has six. NULL and an empty blob both read as no bytes.
        QByteArray bytes;
    } cases[] = {
        {"a blob", "SELECT x'00ff10' AS v", QByteArray("\x00\xff\x10", 3)},
        {"a text", "SELECT 'h\u00e9llo' AS v", QByteArray("h\xc3\xa9llo")},
        {"a number", "SELECT 12345 AS v", QByteArray("12345")},
        {"an empty blob", "SELECT zeroblob(0) AS v", QByteArray()},
        {"a NULL", "SELECT NULL AS v", QByteArray()},
    };
    for (const Case& c : cases) {
        SqliteStatement select = prepared(c.sql);
        const Result<Step> row = select.step();
        ASSERT_TRUE(row.ok() && *row == Step::Row) << c.what;
        // Asked for as V although the column is v: names ignore case here too. A missing column
        // gives size 0 and an empty blob instead of an error.
        EXPECT_EQ(select.columnBytes(u"V"), c.bytes.size()) << c.what;
        EXPECT_EQ(select.columnBlob(u"v"), c.bytes) << c.what;
        EXPECT_EQ(select.columnBytes(u"missing"), 0) << c.what;
        EXPECT_TRUE(select.columnBlob(u"missing").isEmpty()) << c.what;
    }
}

TEST_F(SqliteWrapper, SettingsOfAClosedDatabaseFail) {
    SqliteDatabase closed;
    struct Case {
        const char* what;
        // The call is wrapped so that settings with different arguments can share one check; each
        // must name the closed database as the reason.
        std::function<Result<void>()> set;
    } cases[] = {
        {"length limit", [&] { return closed.setLengthLimit(10); }},
        {"hardened schema", [&] { return closed.hardenSchema(); }},
        {"progress guard", [&] { return closed.setProgressGuard(1, [] { return false; }); }},
    };
    for (const Case& c : cases) {
        const Result<void> set = c.set();
        EXPECT_TRUE(set.error().contains("not open"))
            << c.what << ": " << set.error().toStdString();
    }
    // This database is open, so only the value can be at fault. SQLite takes a negative limit as a
    // question about the present one and an interval below 1 as no handler at all; passed on
    // unchecked, either would set nothing and still look like a success.
    EXPECT_FALSE(db.setLengthLimit(-1).ok());
    EXPECT_FALSE(db.setProgressGuard(0, [] { return false; }).ok());
}

}  // namespace
