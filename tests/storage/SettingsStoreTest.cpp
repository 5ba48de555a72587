// The settings store on real files: first start, a table without row 0,
// stored values read back untouched, saving, and what lands in the file; the
// lead time in its own table, and a file of the build before it kept as it was.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <ostream>

#include "StorageFiles.h"
#include "core/SqliteDatabase.h"
#include "storage/SqlConnectionManager.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

// Takes the values in the order inserResults takes them, so a save of {12, 0, 1, 1} is checked
// against settingsRow(12, 0, 1, 1). The id is fixed at 0, the one row the store reads and updates.
QVariantMap settingsRow(int radius, int ringtone, int vibration, int language) {
    return {{"id", 0},
            {"radius", radius},
            {"ringtone", ringtone},
            {"vibration", vibration},
            {"language", language}};
}

// The id column is neither a key nor unique, so it is separate from SQLite's rowid and the table
// can hold rows with other ids. INT is only an affinity: text such as 'loud' and a real such as
// 2.5 are stored as they are, which the tests for unusable values rely on.
const QString kCreateOptions = QStringLiteral(
    "CREATE TABLE options (id INT, radius INT, ringtone INT, vibration INT, language INT)");

// Each test gets its own empty directory, so the database file does not exist until the test
// builds it or a store opens it.
class SettingsStore : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("optionsDb.db"); }
    // What the file itself holds, every row, in insertion order.
    QList<QVariantMap> fileRows() const {
        // The query uses its own connection, so it sees only what the store has committed, not
        // what the store holds in memory.
        return queryFile(
            path(), "SELECT id, radius, ringtone, vibration, language FROM options ORDER BY rowid");
    }

    QTemporaryDir dir;
    // Captures from before the test body starts, so a check for an empty log also covers opening
    // the store.
    LogCapture log{LogCapture::TorvelOnly};
};

TEST_F(SettingsStore, FirstStartCreatesTheFileWithTheDefaultRow) {
    SqlConnectionManager store(dir.path());
    // Constructing the store reads nothing; sqlresult has no value until openDatabaseConnection
    // has run.
    EXPECT_FALSE(store.sqlresult.has_value());

    store.openDatabaseConnection();

    ASSERT_TRUE(store.sqlresult.has_value());
    // The defaults are radius 4, ringtone 6, vibration 0 and language 0.
    EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(4, 6, 0, 0)});
    EXPECT_EQ(store.filePath(), path());
    ASSERT_EQ(fileRows().size(), 1);
    EXPECT_EQ(fileRows()[0]["radius"].toInt(), 4);
    EXPECT_EQ(fileRows()[0]["ringtone"].toInt(), 6);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

// A table that exists but has no row with id 0, either empty or holding only other ids.
struct MissingRowCase {
    const char* label;
    QStringList rows;  // INSERT statements run after the table is created
};
void PrintTo(const MissingRowCase& c, std::ostream* os) {
    *os << c.label;
}

// SettingsStore already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class SettingsStoreMissingRow : public SettingsStore,
                                public ::testing::WithParamInterface<MissingRowCase> {};

TEST_P(SettingsStoreMissingRow, AddsTheDefaultRowAndLeavesOtherIdsAlone) {
    QStringList setup{kCreateOptions};
    setup << GetParam().rows;
    makeDatabase(path(), setup);
    const QList<QVariantMap> before = fileRows();

    SqlConnectionManager store(dir.path());
    store.openDatabaseConnection();

    ASSERT_TRUE(store.sqlresult.has_value());
    // The result holds row 0 alone, even when the table has rows with other ids.
    EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(4, 6, 0, 0)});
    const QList<QVariantMap> after = fileRows();
    // One row is added behind the existing ones: the case OtherIds goes from two rows to three,
    // Emptied from none to one. Comparing the leading part with the earlier rows shows that those
    // kept both their values and their order.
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
    // Row 7 is inserted first, so a store that took the first row instead of the one with id 0
    // would return 1, 1, 1, 1 and fail.
    makeDatabase(path(), {kCreateOptions, "INSERT INTO options VALUES (7, 1, 1, 1, 1)",
                          "INSERT INTO options VALUES (0, 11, 3, 1, 1)"});
    // Comparing bytes instead of rows also catches an added table or any other change that a query
    // on options would not show.
    const QByteArray before = fileBytes(path());

    SqlConnectionManager store(dir.path());
    store.openDatabaseConnection();

    ASSERT_TRUE(store.sqlresult.has_value());
    EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(11, 3, 1, 1)});
    EXPECT_EQ(fileBytes(path()), before);
}

TEST_F(SettingsStore, SavedValuesAreInTheResultAndInTheFileForTheNextStart) {
    {
        // The inner scope destroys this store, and with it the connection, before the next start
        // is played out on the same file.
        SqlConnectionManager store(dir.path());
        store.openDatabaseConnection();
        store.inserResults({12, 0, 1, 1});
        ASSERT_TRUE(store.sqlresult.has_value());
        EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(12, 0, 1, 1)});
        // Read the file while the store still holds its connection: no write may wait for the
        // close.
        ASSERT_EQ(fileRows().size(), 1);
        EXPECT_EQ(fileRows()[0]["radius"].toInt(), 12);

        // A second and third save on the same connection must overwrite row 0, not append. The
        // last one goes back to 12, 0, 1, 1, so the next start shows that the latest save wins,
        // and the row count of 1 at the end shows that nothing piled up.
        store.inserResults({3, 5, 0, 0});
        EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(3, 5, 0, 0)});
        store.inserResults({12, 0, 1, 1});
    }
    SqlConnectionManager nextStart(dir.path());
    nextStart.openDatabaseConnection();
    ASSERT_TRUE(nextStart.sqlresult.has_value());
    EXPECT_EQ(*nextStart.sqlresult, QList<QVariantMap>{settingsRow(12, 0, 1, 1)});
    EXPECT_EQ(fileRows().size(), 1);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

TEST_F(SettingsStore, RowZeroRemovedBehindTheStoreIsRestoredByTheNextSave) {
    SqlConnectionManager store(dir.path());
    store.openDatabaseConnection();
    // On a file that exists this only runs the statement, through a second connection. The store
    // is not told, so its result still shows the row that is now gone.
    makeDatabase(path(), {"DELETE FROM options"});

    store.inserResults({1, 2, 1, 0});

    // The update finds no row; the read after it puts the defaults back.
    EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(4, 6, 0, 0)});
    // The values 1, 2, 1, 0 are not kept; what the save leaves behind is exactly one row, the
    // default one.
    EXPECT_EQ(fileRows().size(), 1);
}

TEST_F(SettingsStore, AListOfTheWrongLengthIsRefusedAndLogged) {
    SqlConnectionManager store(dir.path());
    store.openDatabaseConnection();
    // These values differ from the defaults, so a refused save that reset the row to 4, 6, 0, 0
    // would be noticed.
    store.inserResults({5, 5, 1, 1});
    const QByteArray before = fileBytes(path());

    // A save needs exactly four values. The lists cover none, one too few and one too many.
    for (const QList<int>& values :
         {QList<int>{}, QList<int>{1, 2, 3}, QList<int>{1, 2, 3, 4, 5}}) {
        // Emptied on each pass, so every refused list has to produce its own message.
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
    // A row 0 with unusable values still counts as present, so no default row is put beside it.
    // The valid language further down shows that one bad column does not spoil the others.
    ASSERT_EQ(store.sqlresult->size(), 1);
    const QVariantMap row = store.sqlresult->first();
    EXPECT_FALSE(row["radius"].isValid());
    EXPECT_FALSE(row["ringtone"].isValid());
    EXPECT_FALSE(row["vibration"].isValid());
    EXPECT_EQ(row["language"], QVariant(1));
}

// --- The lead time ----------------------------------------------------------

const QString kCreateLead = QStringLiteral("CREATE TABLE lead (id INT, seconds INT)");

// Every row of `table` exactly as SQLite holds it: rowid and each value quoted
// (5, '5' and 5.0 all differ), in rowid order.
QStringList exactRows(const QString& path, const QString& table) {
    // The columns are those of the options table, so `table` must have them too. The second row of
    // kFileOfTheBuildBefore, for example, comes out as "2:0,11,3,5,2": the rowid, then id, radius,
    // ringtone, vibration and language.
    QStringList rows;
    for (const QVariantMap& row :
         queryFile(path, QStringLiteral("SELECT rowid || ':' || quote(id) || ',' || quote(radius) "
                                        "|| ',' || quote(ringtone) || ',' || quote(vibration) || "
                                        "',' || quote(language) AS r FROM %1 ORDER BY rowid")
                             .arg(table)))
        rows << row["r"].toString();
    return rows;
}

// Gives the CREATE text SQLite keeps for the table, or a null string when there is no such table.
// The tests use that second result to check that a table has not been created.
QString schemaOf(const QString& path, const QString& table) {
    const QList<QVariantMap> rows =
        queryFile(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name='%1'").arg(table));
    return rows.isEmpty() ? QString() : rows[0]["sql"].toString();
}

// Rowid order shows whether row 0 was updated in place or inserted again behind the others.
QList<QVariantMap> leadRows(const QString& path) {
    return queryFile(path, "SELECT id, seconds FROM lead ORDER BY rowid");
}

// The file as the build before the lead time leaves it: the table as that build
// creates it, a chosen row 0 whose vibration flag only a change from outside
// could set, and rows with other ids.
const QStringList kFileOfTheBuildBefore{
    "CREATE TABLE IF NOT EXISTS options (id INT, radius INT, ringtone INT, vibration INT, "
    "language INT)",
    "INSERT INTO options VALUES (1, 9, 5, 1, 1)",
    "INSERT INTO options (id, radius, ringtone, vibration, language) VALUES (0, 11, 3, 5, 2)",
    "INSERT INTO options VALUES (-3, 2, 2, 0, 4)", "INSERT INTO options VALUES (7, 12, 0, 0, 0)"};

TEST_F(SettingsStore, AFileOfTheBuildBeforeKeepsItsOptionsRowsExactlyThroughLeadSaves) {
    makeDatabase(path(), kFileOfTheBuildBefore);
    const QStringList rowsBefore = exactRows(path(), "options");
    const QString schemaBefore = schemaOf(path(), "options");
    // Makes sure the snapshot really holds the four inserted rows; two empty lists would also
    // compare equal at the end.
    ASSERT_EQ(rowsBefore.size(), 4);

    {
        SqlConnectionManager store(dir.path());
        store.openDatabaseConnection();
        // Vibration 5 and language 2 come back as stored: the store neither clamps a value nor
        // replaces it with a default.
        EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(11, 3, 5, 2)});
        ASSERT_TRUE(store.leadresult.ok());
        // leadresult has two layers: ok() tells whether the read worked, and the optional inside
        // tells whether a lead is stored. A file without the lead table is a successful read with
        // nothing in it, not an error.
        EXPECT_EQ(*store.leadresult, std::nullopt);
        // Zero is among the values because it must be kept as a stored lead, distinct from none
        // stored. The last value, 120, is the one the next start has to find.
        for (int seconds : {300, 0, 120}) {
            store.insertLeadSeconds(seconds);
            ASSERT_TRUE(store.leadresult.ok()) << seconds;
            EXPECT_EQ(*store.leadresult, seconds);
        }
        // Lead saves must leave the settings result alone as well as the options table.
        EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(11, 3, 5, 2)});
    }
    SqlConnectionManager nextStart(dir.path());
    nextStart.openDatabaseConnection();
    EXPECT_EQ(*nextStart.leadresult, 120);
    EXPECT_EQ(*nextStart.sqlresult, QList<QVariantMap>{settingsRow(11, 3, 5, 2)});

    EXPECT_EQ(exactRows(path(), "options"), rowsBefore);
    EXPECT_EQ(schemaOf(path(), "options"), schemaBefore);
    // Three saves leave a single row. The numbers are long long because queryFile returns integers
    // as qlonglong, and the extra parentheses keep the commas inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(leadRows(path()), (QList<QVariantMap>{{{"id", 0LL}, {"seconds", 120LL}}}));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

// What a read of the lead gives, as the screen will judge it.
enum class LeadRead { NoneStored, Seconds, NotAnInteger };

// What the lead table holds before the store opens, and how leadresult must report it.
struct LeadReadCase {
    const char* label;
    QStringList setup;  // run on a file that already holds the default settings row
    LeadRead want;
    // Looked at only when `want` is Seconds.
    int seconds = 0;
};
void PrintTo(const LeadReadCase& c, std::ostream* os) {
    *os << c.label;
}

class SettingsStoreLeadRead : public SettingsStore,
                              public ::testing::WithParamInterface<LeadReadCase> {};

TEST_P(SettingsStoreLeadRead, GivesTheStoredSecondsOrSaysWhyNot) {
    const LeadReadCase& c = GetParam();
    // Row 0 of options is already there, so opening has no default row to insert and the byte
    // comparison at the end can hold.
    QStringList setup{kCreateOptions, "INSERT INTO options VALUES (0, 4, 6, 0, 0)"};
    makeDatabase(path(), setup + c.setup);
    const QByteArray before = fileBytes(path());

    SqlConnectionManager store(dir.path());
    store.openDatabaseConnection();

    EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(4, 6, 0, 0)});
    // None stored and a stored number are both successful reads that differ in the optional; a
    // value that is not an int makes the whole result an error.
    switch (c.want) {
        case LeadRead::NoneStored:
            ASSERT_TRUE(store.leadresult.ok()) << store.leadresult.error().toStdString();
            EXPECT_EQ(*store.leadresult, std::nullopt);
            break;
        case LeadRead::Seconds:
            ASSERT_TRUE(store.leadresult.ok()) << store.leadresult.error().toStdString();
            EXPECT_EQ(*store.leadresult, c.seconds);
            break;
        case LeadRead::NotAnInteger:
            EXPECT_FALSE(store.leadresult.ok());
            break;
    }
    // Reading is all an open does: a file without the table does not get one.
    EXPECT_EQ(fileBytes(path()), before);
    // An unusable lead is reported through leadresult alone; even the NotAnInteger cases write
    // nothing to the log.
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

// Stored has row 3 ahead of row 0, so taking the first row would give 5 instead of 120. INT
// affinity leaves 'soon' as text and 60.5 as a real, so neither is read as a number of seconds.
// PastAnInt holds a real integer, but 1000000000000 is above 2147483647, the largest 32-bit int,
// and must be refused, not cut down to fit.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsStoreLeadRead,
    ::testing::Values(
        LeadReadCase{"NoTable", {}, LeadRead::NoneStored},
        LeadReadCase{"EmptyTable", {kCreateLead}, LeadRead::NoneStored},
        LeadReadCase{"OtherIdsOnly",
                     {kCreateLead, "INSERT INTO lead VALUES (1, 120)"},
                     LeadRead::NoneStored},
        LeadReadCase{
            "Stored",
            {kCreateLead, "INSERT INTO lead VALUES (3, 5)", "INSERT INTO lead VALUES (0, 120)"},
            LeadRead::Seconds,
            120},
        // Not one of the screen's choices: given as stored, the screen decides.
        LeadReadCase{"UnknownNumber",
                     {kCreateLead, "INSERT INTO lead VALUES (0, 90)"},
                     LeadRead::Seconds,
                     90},
        LeadReadCase{
            "Negative", {kCreateLead, "INSERT INTO lead VALUES (0, -60)"}, LeadRead::Seconds, -60},
        LeadReadCase{
            "OtherIntegerTypes",
            {"CREATE TABLE lead (id INTEGER, seconds BIGINT)", "INSERT INTO lead VALUES (0, 300)"},
            LeadRead::Seconds,
            300},
        LeadReadCase{
            "Null", {kCreateLead, "INSERT INTO lead VALUES (0, NULL)"}, LeadRead::NotAnInteger},
        LeadReadCase{
            "Text", {kCreateLead, "INSERT INTO lead VALUES (0, 'soon')"}, LeadRead::NotAnInteger},
        LeadReadCase{
            "Real", {kCreateLead, "INSERT INTO lead VALUES (0, 60.5)"}, LeadRead::NotAnInteger},
        LeadReadCase{"PastAnInt",
                     {kCreateLead, "INSERT INTO lead VALUES (0, 1000000000000)"},
                     LeadRead::NotAnInteger}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(SettingsStore, LeadSavesCreateTheTableThenUpdateItsOneRow) {
    SqlConnectionManager store(dir.path());
    store.openDatabaseConnection();
    // Opening does not create the lead table; the first save does.
    EXPECT_EQ(schemaOf(path(), "lead"), QString());

    store.insertLeadSeconds(300);
    EXPECT_EQ(schemaOf(path(), "lead"), "CREATE TABLE lead (id INT, seconds INT)");
    EXPECT_EQ(*store.leadresult, 300);
    // Adds a row with another id through a second connection, so the next save has something it
    // must not touch.
    makeDatabase(path(), {"INSERT INTO lead VALUES (4, 9)"});

    store.insertLeadSeconds(0);
    EXPECT_EQ(*store.leadresult, 0);
    // Only row 0 changes, from 300 to 0, and it keeps its place ahead of row 4, so it was updated
    // and not deleted and inserted anew.
    EXPECT_EQ(leadRows(path()), (QList<QVariantMap>{{{"id", 0LL}, {"seconds", 0LL}},
                                                    {{"id", 4LL}, {"seconds", 9LL}}}));

    // A row 0 removed behind the store comes back with the next save.
    makeDatabase(path(), {"DELETE FROM lead WHERE id=0"});
    store.insertLeadSeconds(60);
    EXPECT_EQ(*store.leadresult, 60);
    // Row 0 now comes after row 4: the save found nothing to update and inserted it. This differs
    // from options, where a save that finds no row brings back the defaults instead of the values
    // passed.
    EXPECT_EQ(leadRows(path()), (QList<QVariantMap>{{{"id", 4LL}, {"seconds", 9LL}},
                                                    {{"id", 0LL}, {"seconds", 60LL}}}));
    EXPECT_EQ(fileRows().size(), 1);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

// Being unreadable does not make the row missing: the save must overwrite 'soon' in row 0, not add
// a second row with id 0.
TEST_F(SettingsStore, AValueThatIsNotAnIntegerIsReplacedByTheNextSave) {
    makeDatabase(path(), {kCreateOptions, kCreateLead, "INSERT INTO lead VALUES (0, 'soon')"});
    SqlConnectionManager store(dir.path());
    store.openDatabaseConnection();
    ASSERT_FALSE(store.leadresult.ok());

    store.insertLeadSeconds(120);
    ASSERT_TRUE(store.leadresult.ok());
    EXPECT_EQ(*store.leadresult, 120);
    // A single row proves that the text was replaced.
    EXPECT_EQ(leadRows(path()), (QList<QVariantMap>{{{"id", 0LL}, {"seconds", 120LL}}}));
}

// Another program in the middle of a write when Save comes: SQLite gives up
// after its busy timeout.
TEST_F(SettingsStore, ALeadSaveWhileTheFileIsLockedIsLoggedAndTheNextOneWorks) {
    SqlConnectionManager store(dir.path());
    store.openDatabaseConnection();
    store.insertLeadSeconds(120);
    SqliteDatabase other;
    ASSERT_TRUE(other.open(path()).ok());
    // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for its first statement.
    // The save below therefore meets a locked file although nothing has been written.
    ASSERT_TRUE(other.execute("BEGIN EXCLUSIVE").ok());
    // Cleared here so that the message checked below can only come from the save made under the
    // lock.
    log.clear();

    store.insertLeadSeconds(300);
    EXPECT_TRUE(log.hasPrefix("Create Error: ")) << log.lines().join('\n').toStdString();
    // After a failed save the result still holds the last lead that was stored, 120, and not the
    // 300 that never reached the file.
    EXPECT_EQ(*store.leadresult, 120);
    EXPECT_EQ(*store.sqlresult, QList<QVariantMap>{settingsRow(4, 6, 0, 0)});

    ASSERT_TRUE(other.execute("ROLLBACK").ok());
    // The same store saves again without being reopened, so the failure has not left its
    // connection unusable.
    store.insertLeadSeconds(300);
    EXPECT_EQ(*store.leadresult, 300);
    EXPECT_EQ(leadRows(path()), (QList<QVariantMap>{{{"id", 0LL}, {"seconds", 300LL}}}));
}

}  // namespace
