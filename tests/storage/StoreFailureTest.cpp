// The failure paths of both stores on files a user could really have: a
// directory the program may not write, a file that is not a database, a table
// of another shape, a read-only file. Each runs in the probe process (as an
// unprivileged user when the tests run as root): it must log the failure with
// its prefix, end normally, leave sqlresult as described, and leave the
// directory and the user's file byte for byte as they were.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <ostream>

#include "StorageFiles.h"
#include "StorageProbe.h"
#include "support/TestFiles.h"

namespace {

constexpr auto kReadable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr auto kListable = kReadable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
constexpr auto kWritable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

const QString kOptions = QStringLiteral(
    "CREATE TABLE options (id INT, radius INT, ringtone INT, vibration INT, language INT)");
const QString kStoredSettings = QStringLiteral("INSERT INTO options VALUES (0, 3, 2, 1, 1)");
const char* const kStoredSettingsJson =
    R"([{"id":0,"radius":3,"ringtone":2,"vibration":1,"language":1}])";
const QString kLead = QStringLiteral("CREATE TABLE lead (id INT, seconds INT)");
const QString kStoredLead = QStringLiteral("INSERT INTO lead VALUES (0, 300)");
const QString kBookmarks = QStringLiteral(
    "CREATE TABLE bookmarks (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, lat FLOAT, lng "
    "FLOAT)");
const QString kStoredBookmark =
    QStringLiteral("INSERT INTO bookmarks (name, lat, lng) VALUES ('Centrale', 45.5, 9.25)");
const char* const kStoredBookmarkJson = R"([{"id":1,"name":"Centrale","lat":45.5,"lng":9.25}])";

struct FailureCase {
    const char* label;
    const char* store;  // "settings" or "bookmarks"
    // Builds the user's situation in `dir`, where the store looks for `file`.
    std::function<void(const QString& dir, const QString& file)> setup;
    bool unprivileged;      // relies on file modes
    QStringList operation;  // after the open
    const char* wantLogPrefix;
    const char* wantResult;  // sqlresult as JSON, "null" for no result
    // The settings store's lead time as the probe reports it, as JSON; not
    // looked at when null.
    const char* wantLead = nullptr;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.label;
}

void notADatabase(const QString&, const QString& file) {
    ASSERT_TRUE(writeFile(
        file, QByteArray("Shopping: milk, eggs; don't forget the 'good' bread\n").repeated(40)));
}

std::function<void(const QString&, const QString&)> database(QStringList statements) {
    return [statements](const QString&, const QString& file) { makeDatabase(file, statements); };
}

std::function<void(const QString&, const QString&)> unwritableDirectory(QStringList statements) {
    return [statements](const QString& dir, const QString& file) {
        if (!statements.isEmpty()) {
            makeDatabase(file, statements);
            QFile::setPermissions(file, kReadable | kWritable);
        }
        QFile::setPermissions(dir, kListable);
    };
}

std::function<void(const QString&, const QString&)> readOnlyFile(QStringList statements) {
    return [statements](const QString& dir, const QString& file) {
        makeDatabase(file, statements);
        QFile::setPermissions(file, kReadable);
        // Only the file's own mode may stand in the way.
        QFile::setPermissions(dir, kListable | kWritable);
    };
}

const QStringList kSave{"save", "12", "0", "1", "1"};
const QStringList kSaveLead{"lead", "120"};
const QStringList kAdd{"add", "Garibaldi", "45.25", "9.125"};
const QStringList kDelete{"delete", "Centrale"};

class StoreFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StoreFailure, IsLoggedAndLeavesTheUsersFilesAlone) {
    const FailureCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The unprivileged probe must be able to reach the case directory.
    QFile::setPermissions(root.path(), kListable | QFile::WriteOwner);
    const QString dir = root.filePath("case");
    ASSERT_TRUE(QDir().mkdir(dir));
    const QString file = QDir(dir).filePath(
        QString::fromLatin1(c.store) == "settings" ? "optionsDb.db" : "bookmarksDb.db");
    c.setup(dir, file);
    const QStringList entriesBefore = dirEntries(dir);
    const QByteArray bytesBefore = fileBytes(file);

    const ProbeOutcome outcome = runProbe(QStringList{c.store, dir} + c.operation, c.unprivileged);
    // Let the temporary directory be removed again.
    QFile::setPermissions(dir, kListable | QFile::WriteOwner);
    if (!outcome.privilegesDropped) GTEST_SKIP() << "cannot switch to the user nobody";

    ASSERT_FALSE(outcome.crashed) << outcome.errors.toStdString();
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
    const std::string log = outcome.log.join('\n').toStdString();
    EXPECT_TRUE(std::any_of(outcome.log.begin(), outcome.log.end(),
                            [&](const QString& line) { return line.startsWith(c.wantLogPrefix); }))
        << "want a line starting with '" << c.wantLogPrefix << "' in:\n"
        << log;
    const QJsonValue want =
        QJsonDocument::fromJson(QByteArray(R"({"r":)") + c.wantResult + "}").object().value("r");
    EXPECT_EQ(outcome.result, want)
        << QJsonDocument(QJsonObject{{"r", outcome.result}}).toJson().toStdString();
    if (c.wantLead) {
        const QJsonValue wantLead =
            QJsonDocument::fromJson(QByteArray(R"({"r":)") + c.wantLead + "}").object().value("r");
        EXPECT_EQ(outcome.lead, wantLead)
            << QJsonDocument(QJsonObject{{"r", outcome.lead}}).toJson().toStdString();
    }
    EXPECT_EQ(dirEntries(dir), entriesBefore);
    EXPECT_TRUE(fileBytes(file) == bytesBefore) << "the user's file was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StoreFailure,
    ::testing::Values(
        FailureCase{"UnwritableDirectory", "settings", unwritableDirectory({}), true, kSave,
                    "Error Handler: ", "null"},
        // The file can be written but its rollback journal cannot be created beside it.
        FailureCase{"UnwritableDirectoryAroundTheFile", "settings",
                    unwritableDirectory({kOptions, kStoredSettings}), true, kSave,
                    "Create Error: ", kStoredSettingsJson},
        FailureCase{"NotADatabase", "settings", notADatabase, false, kSave,
                    "Error Handler: ", "null"},
        FailureCase{
            "TableWithoutRadius", "settings",
            database({"CREATE TABLE options (id INT, ringtone INT, vibration INT, language INT)",
                      "INSERT INTO options VALUES (0, 2, 1, 1)"}),
            false, kSave, "Create Error: ", "null"},
        FailureCase{"TableWithoutId", "settings",
                    database({"CREATE TABLE options (radius INT, ringtone INT, vibration INT, "
                              "language INT)",
                              "INSERT INTO options VALUES (3, 2, 1, 1)"}),
                    false, kSave, "Create Error: ", "null"},
        FailureCase{"ReadOnlyFile", "settings", readOnlyFile({kOptions, kStoredSettings}), true,
                    kSave, "Create Error: ", kStoredSettingsJson},
        // The read finds no row and the default row cannot be written.
        FailureCase{"ReadOnlyFileWithoutRowZero",
                    "settings",
                    readOnlyFile({kOptions}),
                    true,
                    {},
                    "Create Error: ",
                    "[]"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Saving the lead time, which lives in a table of its own beside `options`.
INSTANTIATE_TEST_SUITE_P(
    Lead, StoreFailure,
    ::testing::Values(
        FailureCase{"NotADatabase", "settings", notADatabase, false, kSaveLead,
                    "Error Handler: ", "null", R"("unreadable")"},
        // A table the store did not make: neither read nor written.
        FailureCase{"TableWithoutSeconds", "settings",
                    database({kOptions, kStoredSettings, "CREATE TABLE lead (id INT, minutes INT)",
                              "INSERT INTO lead VALUES (0, 5)"}),
                    false, kSaveLead, "Create Error: ", kStoredSettingsJson, R"("unreadable")"},
        FailureCase{"SecondsOfTypeText", "settings",
                    database({kOptions, kStoredSettings, "CREATE TABLE lead (id INT, seconds TEXT)",
                              "INSERT INTO lead VALUES (0, '300')"}),
                    false, kSaveLead, "Create Error: ", kStoredSettingsJson, R"("unreadable")"},
        // The table would have to be created in a file that can only be read.
        FailureCase{"ReadOnlyFileWithoutTheTable", "settings",
                    readOnlyFile({kOptions, kStoredSettings}), true, kSaveLead,
                    "Create Error: ", kStoredSettingsJson, "null"},
        FailureCase{"ReadOnlyFile", "settings",
                    readOnlyFile({kOptions, kStoredSettings, kLead, kStoredLead}), true, kSaveLead,
                    "Create Error: ", kStoredSettingsJson, "300"},
        FailureCase{"UnwritableDirectoryAroundTheFile", "settings",
                    unwritableDirectory({kOptions, kStoredSettings, kLead, kStoredLead}), true,
                    kSaveLead, "Create Error: ", kStoredSettingsJson, "300"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

INSTANTIATE_TEST_SUITE_P(
    Bookmarks, StoreFailure,
    ::testing::Values(
        FailureCase{"UnwritableDirectory", "bookmarks", unwritableDirectory({}), true, kAdd,
                    "Error Handler: ", "null"},
        FailureCase{"NotADatabase", "bookmarks", notADatabase, false, kAdd,
                    "Error Handler: ", "null"},
        FailureCase{
            "TableWithoutLat", "bookmarks",
            database({"CREATE TABLE bookmarks (id INTEGER PRIMARY KEY, name TEXT, lng FLOAT)",
                      "INSERT INTO bookmarks (name, lng) VALUES ('Centrale', 9.25)"}),
            false, kAdd, "Create Error: ", "null"},
        // An insert would go through here; the store must not let it.
        FailureCase{"TableWithoutId", "bookmarks",
                    database({"CREATE TABLE bookmarks (name TEXT, lat FLOAT, lng FLOAT)",
                              "INSERT INTO bookmarks VALUES ('Centrale', 45.5, 9.25)"}),
                    false, kAdd, "Create Error: ", "null"},
        FailureCase{"ReadOnlyFileAdd", "bookmarks", readOnlyFile({kBookmarks, kStoredBookmark}),
                    true, kAdd, "Create Error: ", kStoredBookmarkJson},
        FailureCase{"ReadOnlyFileDelete", "bookmarks", readOnlyFile({kBookmarks, kStoredBookmark}),
                    true, kDelete, "Create Error: ", kStoredBookmarkJson}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

}  // namespace
