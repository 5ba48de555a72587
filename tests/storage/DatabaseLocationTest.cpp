// Where the database files go: the preferred (application) directory when a
// file can be created there, else the fallback, created on the way.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "StorageFiles.h"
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

TEST(DatabaseLocation, ApplicationDirectoryHereIsTheTestBinarysWhenWritable) {
    const QString chosen = DatabaseLocation::directory();
    EXPECT_FALSE(chosen.isEmpty());
    if (DatabaseLocation::isWritableDirectory(QCoreApplication::applicationDirPath())) {
        EXPECT_EQ(chosen, QCoreApplication::applicationDirPath());
    }
}

}  // namespace
