// The SQLite wrapper's own contract, where the stores do not reach it: errors
// come back as text, columns are found by name, bound text is kept whole.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/SqliteDatabase.h"

namespace {

class SqliteWrapper : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open(dir.filePath("w.db"))) << db.errorText().toStdString();
        ASSERT_TRUE(db.execute("CREATE TABLE t (Name TEXT, n INT)"));
    }
    QTemporaryDir dir;
    SqliteDatabase db;
};

TEST_F(SqliteWrapper, ErrorsComeBackAsTextNotCrashes) {
    SqliteStatement bad = db.prepare("SELEC nothing");
    EXPECT_FALSE(bad.isValid());
    EXPECT_FALSE(bad.errorText().isEmpty());
    EXPECT_EQ(bad.step(), SqliteStatement::StepResult::Error);
    EXPECT_FALSE(bad.bindInt(1, 1));

    SqliteStatement insert = db.prepare("INSERT INTO t VALUES (?, ?)");
    ASSERT_TRUE(insert.isValid());
    EXPECT_FALSE(insert.bindText(3, "no such parameter"));
    EXPECT_FALSE(insert.errorText().isEmpty());

    EXPECT_FALSE(db.execute("INSERT INTO missing VALUES (1)"));
    EXPECT_TRUE(db.errorText().contains("missing")) << db.errorText().toStdString();

    SqliteDatabase closed;
    EXPECT_FALSE(closed.prepare("SELECT 1").isValid());
}

TEST_F(SqliteWrapper, ColumnsAreFoundByNameWhateverTheCase) {
    SqliteStatement insert = db.prepare("INSERT INTO t VALUES (?, ?)");
    const QString text = QString::fromUtf8("a\0b", 3);
    ASSERT_TRUE(insert.bindText(1, text));
    ASSERT_TRUE(insert.bindInt(2, -7));
    ASSERT_TRUE(insert.run());

    SqliteStatement select = db.prepare("SELECT * FROM t");
    EXPECT_EQ(select.columnNames(), (QStringList{"Name", "n"}));
    EXPECT_EQ(select.columnIndex(u"name"), 0);
    EXPECT_EQ(select.columnIndex(u"N"), 1);
    EXPECT_EQ(select.columnIndex(u"lat"), -1);
    ASSERT_EQ(select.step(), SqliteStatement::StepResult::Row);
    EXPECT_EQ(select.columnText(u"NAME"), text);
    EXPECT_EQ(select.columnInt64(u"n"), -7);
    EXPECT_TRUE(select.isNull(u"lat"));
    EXPECT_EQ(select.step(), SqliteStatement::StepResult::Done);
}

TEST_F(SqliteWrapper, MovedStatementKeepsWorkingAndTheSourceIsEmpty) {
    SqliteStatement a = db.prepare("SELECT 42 AS x");
    SqliteStatement b = std::move(a);
    EXPECT_FALSE(a.isValid());  // NOLINT(bugprone-use-after-move): checking the moved-from state
    ASSERT_EQ(b.step(), SqliteStatement::StepResult::Row);
    EXPECT_EQ(b.columnInt64(u"x"), 42);
}

}  // namespace
