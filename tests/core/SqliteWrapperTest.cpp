// The SQLite wrapper's own contract, where the stores do not reach it: errors
// come back as reasons in a Result, columns are found by name, bound text is
// kept whole.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/SqliteDatabase.h"

namespace {

class SqliteWrapper : public ::testing::Test {
protected:
    void SetUp() override {
        const Result<void> opened = db.open(dir.filePath("w.db"));
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        ASSERT_TRUE(db.execute("CREATE TABLE t (Name TEXT, n INT)").ok());
    }
    SqliteStatement prepared(const QString& sql) {
        Result<SqliteStatement> statement = db.prepare(sql);
        EXPECT_TRUE(statement.ok()) << sql.toStdString() << ": " << statement.error().toStdString();
        return statement.ok() ? std::move(statement).value() : SqliteStatement();
    }
    QTemporaryDir dir;
    SqliteDatabase db;
};

TEST_F(SqliteWrapper, ErrorsComeBackAsReasonsNotCrashes) {
    const Result<SqliteStatement> bad = db.prepare("SELEC nothing");
    EXPECT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error().contains("syntax")) << bad.error().toStdString();

    SqliteStatement unprepared;
    EXPECT_FALSE(unprepared.isPrepared());
    EXPECT_FALSE(unprepared.step().ok());
    EXPECT_FALSE(unprepared.bindInt(1, 1).ok());
    EXPECT_FALSE(unprepared.run().error().isEmpty());

    SqliteStatement insert = prepared("INSERT INTO t VALUES (?, ?)");
    const Result<void> outOfRange = insert.bindText(3, "no such parameter");
    EXPECT_FALSE(outOfRange.ok());
    EXPECT_FALSE(outOfRange.error().isEmpty());

    const Result<void> missing = db.execute("INSERT INTO missing VALUES (1)");
    EXPECT_TRUE(missing.error().contains("missing")) << missing.error().toStdString();

    SqliteDatabase closed;
    EXPECT_FALSE(closed.prepare("SELECT 1").ok());
    EXPECT_FALSE(closed.open(dir.filePath("no/such/dir/x.db")).ok());
    EXPECT_FALSE(closed.isOpen());
}

TEST_F(SqliteWrapper, ColumnsAreFoundByNameWhateverTheCase) {
    SqliteStatement insert = prepared("INSERT INTO t VALUES (?, ?)");
    const QString text = QString::fromUtf8("a\0b", 3);
    ASSERT_TRUE(insert.bindText(1, text).ok());
    ASSERT_TRUE(insert.bindInt(2, -7).ok());
    ASSERT_TRUE(insert.run().ok());

    SqliteStatement select = prepared("SELECT * FROM t");
    EXPECT_EQ(select.columnNames(), (QStringList{"Name", "n"}));
    EXPECT_EQ(select.columnIndex(u"name"), 0);
    EXPECT_EQ(select.columnIndex(u"N"), 1);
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
    SqliteStatement b = std::move(a);
    EXPECT_FALSE(a.isPrepared());  // NOLINT(bugprone-use-after-move): checking the moved-from state
    const Result<SqliteStatement::Step> row = b.step();
    ASSERT_TRUE(row.ok() && *row == SqliteStatement::Step::Row);
    EXPECT_EQ(b.columnInt64(u"x"), 42);
}

}  // namespace
