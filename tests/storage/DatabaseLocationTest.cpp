// Where the database files go: a directory the user names, as given; else the
// preferred (application) directory when a file can be created there or it
// already holds a database, else the fallback, created on the way. The cases
// that rely on file modes run in the probe as an unprivileged user.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ostream>

#include "StorageFiles.h"
#include "StorageProbe.h"
#include "storage/DatabaseLocation.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

class DatabaseLocationChoice : public ::testing::Test {
protected:
    QString fallback() const { return dir.filePath("data/torvel"); }

    QTemporaryDir dir;
    LogCapture log{LogCapture::TorvelOnly};
};

TEST_F(DatabaseLocationChoice, WritablePreferredDirectoryIsUsedAndLeftClean) {
    const QString preferred = dir.filePath("app");
    ASSERT_TRUE(QDir().mkdir(preferred));

    EXPECT_EQ(DatabaseLocation::choose(preferred, fallback()), preferred);
    EXPECT_FALSE(QFileInfo::exists(fallback()));
    EXPECT_TRUE(dirEntries(preferred).isEmpty()) << "the write check left a file behind";
}

TEST_F(DatabaseLocationChoice, UnusablePreferredDirectoryFallsBackAndCreatesIt) {
    ASSERT_TRUE(writeFile(dir.filePath("plain-file"), "not a directory"));
    // Paths no one can create a file in, root included.
    for (const QString& preferred : {dir.filePath("plain-file"), dir.filePath("plain-file/sub"),
                                     dir.filePath("missing"), QString()}) {
        QDir(fallback()).removeRecursively();
        EXPECT_EQ(DatabaseLocation::choose(preferred, fallback()), fallback())
            << preferred.toStdString();
        EXPECT_TRUE(QFileInfo(fallback()).isDir()) << preferred.toStdString();
    }
}

TEST_F(DatabaseLocationChoice, FallbackThatCannotBeCreatedIsLogged) {
    ASSERT_TRUE(writeFile(dir.filePath("plain-file"), "not a directory"));
    const QString impossible = dir.filePath("plain-file/data");
    EXPECT_EQ(DatabaseLocation::choose(QString(), impossible), impossible);
    EXPECT_TRUE(log.hasPrefix("Storage: ")) << log.lines().join('\n').toStdString();
}

struct LocationCase {
    const char* label;
    bool given;                // the directory is named by the user, not the default
    const char* existingFile;  // put into the directory before it is made read-only
    bool writable;
    bool wantThatDirectory;  // else the fallback
};
void PrintTo(const LocationCase& c, std::ostream* os) {
    *os << c.label;
}

class DatabaseLocationAsUser : public ::testing::TestWithParam<LocationCase> {};

TEST_P(DatabaseLocationAsUser, NeverLeavesTheUsersFilesBehind) {
    const LocationCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    constexpr auto kListable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther |
                               QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    constexpr auto kWritable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // The unprivileged probe must reach the directories and create the fallback.
    QFile::setPermissions(root.path(), kListable | kWritable);
    const QString dir = root.filePath("databases");
    const QString fallback = root.filePath("per-user/Torvel");
    ASSERT_TRUE(QDir().mkdir(dir));
    if (c.existingFile) makeDatabase(QDir(dir).filePath(c.existingFile), {"CREATE TABLE t (x)"});
    QFile::setPermissions(dir, c.writable ? kListable | kWritable : kListable);

    const ProbeOutcome outcome = runProbe(
        {"location", c.given ? dir : QString(), c.given ? QString() : dir, fallback}, true);
    QFile::setPermissions(dir, kListable | QFile::WriteOwner);
    if (!outcome.privilegesDropped) GTEST_SKIP() << "cannot switch to the user nobody";
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();

    const QString want = c.wantThatDirectory ? dir : fallback;
    EXPECT_EQ(outcome.result.toString(), want);
    EXPECT_EQ(QFileInfo::exists(fallback), !c.wantThatDirectory);
    // The log names both files that will be used.
    const QString logged = outcome.log.join('\n');
    EXPECT_TRUE(logged.contains(QDir(want).filePath("optionsDb.db")) &&
                logged.contains(QDir(want).filePath("bookmarksDb.db")))
        << logged.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DatabaseLocationAsUser,
    ::testing::Values(
        LocationCase{"GivenReadOnlyWithSettings", true, "optionsDb.db", false, true},
        LocationCase{"GivenReadOnlyWithBookmarks", true, "bookmarksDb.db", false, true},
        LocationCase{"GivenReadOnlyAndEmpty", true, nullptr, false, true},
        LocationCase{"GivenWritable", true, nullptr, true, true},
        LocationCase{"DefaultReadOnlyWithSettings", false, "optionsDb.db", false, true},
        LocationCase{"DefaultReadOnlyWithBookmarks", false, "bookmarksDb.db", false, true},
        LocationCase{"DefaultReadOnlyWithSomethingElse", false, "notes.db", false, false},
        LocationCase{"DefaultReadOnlyAndEmpty", false, nullptr, false, false},
        LocationCase{"DefaultWritable", false, nullptr, true, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST(DatabaseLocation, ApplicationDirectoryHereIsTheTestBinarysWhenWritable) {
    const QString chosen = DatabaseLocation::directory();
    EXPECT_FALSE(chosen.isEmpty());
    if (DatabaseLocation::isWritableDirectory(QCoreApplication::applicationDirPath())) {
        EXPECT_EQ(chosen, QCoreApplication::applicationDirPath());
    }
}

}  // namespace
