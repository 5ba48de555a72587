// The settings store on real files: first start, a table without row 0,
// stored values read back untouched, saving, and what lands in the file.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <ostream>

#include "StorageFiles.h"
#include "storage/SqlConnectionManager.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

// Drives SqlConnectionManager on an optionsDb.db in a temporary directory and checks it from two
// sides: the store's own sqlresult, and the file as read over a separate connection. The fixture
// owns the directory and the log capture, and makeDatabase prepares the file first when a case
// needs existing content. Expected rows have id 0 and take their values in the order radius,
// ringtone, vibration, language, the same order inserResults uses; 4, 6, 0, 0 are the defaults.
QVariantMap settingsRow(int radius, int ringtone, int vibration, int language) {
    return {{"id", 0},
            {"radius", radius},
            {"ringtone", ringtone},
            {"vibration", vibration},
            {"language", language}};
}

const QString kCreateOptions = QStringLiteral(
    "CREATE TABLE options (id INT, radius INT, ringtone INT, vibration INT, language INT)");

class SettingsStore : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("optionsDb.db"); }
    // What the file itself holds, every row, in insertion order.
    QList<QVariantMap> fileRows() const {
        // The id column is a plain INT, so it can repeat and says nothing about insertion order;
        // SQLite's implicit rowid supplies that.
        return queryFile(
            path(), "SELECT id, radius, ringtone, vibration, language FROM options ORDER BY rowid");
    }

    QTemporaryDir dir;
    // Built with the fixture, before the test body creates a store, so messages from opening the
    // database are captured too.
    LogCapture log{LogCapture::TorvelOnly};
};

TEST_F(SettingsStore, FirstStartCreatesTheFileWithTheDefaultRow) {
    SqlConnectionManager store(dir.path());
    // Constructing the store yields no result yet; sqlresult is filled by openDatabaseConnection.
    EXPECT_FALSE(store.sqlresult.has_value());

    store.openDatabaseConnection();

    ASSERT_TRUE(store.sqlresult.has_value());
    EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(4, 6, 0, 0)});
    EXPECT_EQ(store.filePath(), path());
    ASSERT_EQ(fileRows().size(), 1);
    EXPECT_EQ(fileRows()[0]["radius"].toInt(), 4);
    EXPECT_EQ(fileRows()[0]["ringtone"].toInt(), 6);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

struct MissingRowCase {
    const char* label;
    QStringList rows;  // INSERT statements run after the table is created
};
void PrintTo(const MissingRowCase& c, std::ostream* os) {
    *os << c.label;
}

// Adds a parameter to the same fixture, so these cases share path() and fileRows() with the plain
// tests.
class SettingsStoreMissingRow : public SettingsStore,
                                public ::testing::WithParamInterface<MissingRowCase> {};

TEST_P(SettingsStoreMissingRow, AddsTheDefaultRowAndLeavesOtherIdsAlone) {
    QStringList setup{kCreateOptions};
    setup << GetParam().rows;
    makeDatabase(path(), setup);
    // Taken before the store touches the file: no rows for Emptied, ids 1 and -3 for OtherIds.
    const QList<QVariantMap> before = fileRows();

    SqlConnectionManager store(dir.path());
    store.openDatabaseConnection();

    ASSERT_TRUE(store.sqlresult.has_value());
    EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(4, 6, 0, 0)});
    const QList<QVariantMap> after = fileRows();
    // Exactly one row is added and the earlier ones keep their place and values. For OtherIds two
    // rows become three, and the third has id 0.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.mid(0, before.size()), before);
    EXPECT_EQ(after.last()["id"].toInt(), 0);
    EXPECT_EQ(after.last()["radius"].toInt(), 4);
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsStoreMissingRow,
                         ::testing::Values(MissingRowCase{"Emptied", {}},
                                           MissingRowCase{
                                               "OtherIds",
                                               {"INSERT INTO options VALUES (1, 9, 5, 1, 1)",
                                                "INSERT INTO options VALUES (-3, 2, 2, 0, 1)"}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(SettingsStore, StoredRowIsReadBackAndTheFileLeftAsItWas) {
    // Row 0 is stored second on purpose: a store that simply took the first row would report 1, 1,
    // 1, 1 instead of 11, 3, 1, 1.
    makeDatabase(path(), {kCreateOptions, "INSERT INTO options VALUES (7, 1, 1, 1, 1)",
                          "INSERT INTO options VALUES (0, 11, 3, 1, 1)"});
    // Comparing bytes is stricter than comparing rows: even an update to equal values would show,
    // because SQLite changes a counter in the file header when it commits in rollback-journal
    // mode.
    const QByteArray before = fileBytes(path());

    SqlConnectionManager store(dir.path());
    store.openDatabaseConnection();

    ASSERT_TRUE(store.sqlresult.has_value());
    EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(11, 3, 1, 1)});
    EXPECT_EQ(fileBytes(path()), before);
}

TEST_F(SettingsStore, SavedValuesAreInTheResultAndInTheFileForTheNextStart) {
    {
        // The inner scope destroys this store before the next one opens, which makes the second
        // half a fresh start on the same file.
        SqlConnectionManager store(dir.path());
        store.openDatabaseConnection();
        store.inserResults({12, 0, 1, 1});
        ASSERT_TRUE(store.sqlresult.has_value());
        EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(12, 0, 1, 1)});
        // Read the file while the store still holds its connection: no write may wait for the
        // close.
        ASSERT_EQ(fileRows().size(), 1);
        EXPECT_EQ(fileRows()[0]["radius"].toInt(), 12);

        // A different save in between means the final 12, 0, 1, 1 must come from the last call and
        // cannot be left over from the first.
        store.inserResults({3, 5, 0, 0});
        EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(3, 5, 0, 0)});
        store.inserResults({12, 0, 1, 1});
    }
    SqlConnectionManager nextStart(dir.path());
    nextStart.openDatabaseConnection();
    ASSERT_TRUE(nextStart.sqlresult.has_value());
    EXPECT_EQ(*nextStart.sqlresult, QList<QVariantMap>{settingsRow(12, 0, 1, 1)});
    // Three saves still leave one row, so a save has to update row 0 and not add another.
    EXPECT_EQ(fileRows().size(), 1);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

TEST_F(SettingsStore, RowZeroRemovedBehindTheStoreIsRestoredByTheNextSave) {
    SqlConnectionManager store(dir.path());
    store.openDatabaseConnection();
    // Despite its name the helper also runs on an existing file. Here it deletes the row over a
    // second connection while the store stays open.
    makeDatabase(path(), {"DELETE FROM options"});

    store.inserResults({1, 2, 1, 0});

    // The update finds no row; the read after it puts the defaults back.
    EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(4, 6, 0, 0)});
    EXPECT_EQ(fileRows().size(), 1);
}

TEST_F(SettingsStore, AListOfTheWrongLengthIsRefusedAndLogged) {
    SqlConnectionManager store(dir.path());
    store.openDatabaseConnection();
    // These differ from the defaults, so the checks below can tell a kept row from one reset to 4,
    // 6, 0, 0.
    store.inserResults({5, 5, 1, 1});
    const QByteArray before = fileBytes(path());

    // Empty, one short and one too many around the accepted length of four.
    for (const QList<int>& values :
         {QList<int>{}, QList<int>{1, 2, 3}, QList<int>{1, 2, 3, 4, 5}}) {
        // Emptied each round, so the line logged for one length cannot satisfy the check for the
        // next.
        log.clear();
        store.inserResults(values);
        EXPECT_TRUE(log.hasPrefix("Create Error: ")) << values.size();
        EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(5, 5, 1, 1)});
    }
    EXPECT_EQ(fileBytes(path()), before);
}

TEST_F(SettingsStore, StoredValuesThatAreNotIntegersReadAsInvalid) {
    // The Options screen falls back to a setting's default on an invalid value;
    // reading these as 0 would pass them off as a real choice.
    makeDatabase(path(), {kCreateOptions, "INSERT INTO options VALUES (0, NULL, 'loud', 2.5, 1)"});

    SqlConnectionManager store(dir.path());
    store.openDatabaseConnection();

    ASSERT_TRUE(store.sqlresult.has_value());
    ASSERT_EQ(store.sqlresult->size(), 1);
    const QVariantMap row = store.sqlresult->first();
    // SQLite keeps NULL, 'loud' and 2.5 as they are even in INT columns, since neither the text
    // nor the fraction converts to an integer without loss.
    EXPECT_FALSE(row["radius"].isValid());
    EXPECT_FALSE(row["ringtone"].isValid());
    EXPECT_FALSE(row["vibration"].isValid());
    // The sound integer in the same row still comes through, so a bad column affects only itself.
    EXPECT_EQ(row["language"], QVariant(1));
}

}  // namespace
