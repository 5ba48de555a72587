// A bookmark file that another program holds locked while Torvel starts: the
// list is empty while the lock lasts, and the bookmarks appear on the first
// visit of the Bookmarks screen after the lock is gone, without a restart.
#include "BookmarksFixture.h"
#include "core/SqliteDatabase.h"
#include "storage/SqlConnectionManagerBookmarks.h"
#include "widgets/ComboBox.h"

namespace {

class BookmarksLockedFile : public BookmarksFixture {
protected:
    // Another program in the middle of a write: no one else may even read.
    void lockTheFile() {
        const Result<void> opened = other.open(
            dataDir.filePath(QString::fromLatin1(SqlConnectionManagerBookmarks::kFileName)));
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        const Result<void> locked = other.execute("BEGIN EXCLUSIVE");
        ASSERT_TRUE(locked.ok()) << locked.error().toStdString();
    }
    void unlockTheFile() { ASSERT_TRUE(other.execute("ROLLBACK").ok()); }

    SqliteDatabase other;
};

TEST_F(BookmarksLockedFile, IsReadOnTheFirstVisitAfterTheLockIsGone) {
    const BookmarkRecord saved{QStringLiteral("Firenze SMN"), 43.776, 11.248};
    seed({saved});
    lockTheFile();
    openScreen();
    EXPECT_EQ(screen().comboBox().label(), "There are no Bookmarks!");
    EXPECT_FALSE(openList());

    unlockTheFile();
    goToOptions();
    goToBookmarks();
    EXPECT_EQ(screen().comboBox().label(), "click to select");
    ASSERT_TRUE(openList());
    EXPECT_EQ(listRows(), QStringList({saved.name}));
    pickRow(0);
    tapDelete();
    EXPECT_TRUE(stored().isEmpty());
}

}  // namespace
