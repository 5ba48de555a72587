#pragma once
// The whole application with the Bookmarks screen driven the way a user drives
// it: through the footer menu, the combo box's list, the add button, the
// footer bar and the overlay's OK. Bookmarks are written into the store before
// launch and read back from the file with a second store.
#include <QList>
#include <QString>
#include <QStringList>

#include "AppFixture.h"
#include "app/ui/dialogs/Bookmarks.h"

class BookmarksFixture : public AppFixture {
public:
    Bookmarks& screen();

    // Writes these bookmarks into the bookmark file, in order; call before launch().
    void seed(const QList<BookmarkRecord>& rows);
    // The bookmark file's rows as a fresh store reads them, in order.
    QList<BookmarkRecord> stored();

    // Launches, passes the splash and goes to the Bookmarks screen.
    void openScreen(const LaunchOptions& options = {});
    // Through the footer menu; waits until the screen has arrived.
    void goToBookmarks();
    void goToOptions();

    // Taps the combo box and waits until its list is drawn; false when nothing opened.
    bool openList();
    bool listIsOpen();
    QStringList listRows();
    // Taps the row at `index` of the open list and waits until the footer bar is in.
    void pickRow(int index);
    // Opens the list and picks that row.
    void pick(int index);

    // Drawn in full and taking input.
    bool footerBarShown();
    // Not drawn at all.
    bool footerBarHidden();
    void tapGo();
    void tapDelete();

    // The destination that Home (or a dragged marker) would have set.
    void chooseDestination(const QString& name, double lat, double lng);
    // Taps the add button and waits until the overlay has arrived.
    void add();
    // Taps the overlay's OK and waits until the overlay has gone.
    void confirm();
    QString overlayMessage();
    bool overlayOnRoot();
    // The footer menu's vertical offset: 0 in view, the stage height parked.
    double menuOffset();
};

bool operator==(const BookmarkRecord& a, const BookmarkRecord& b);
void PrintTo(const BookmarkRecord& b, std::ostream* os);
