/*
 * Drives the Bookmarks screen for the tests by tapping its real controls and then moving time
 * forward far enough for the animation that follows. The screen, its list, footer bar and overlay
 * are looked up through the dialog manager on each call, so an application must have been launched
 * first. Only seed() and stored() go round the screen: they open the bookmark file with a store of
 * their own, and what they write or read does not depend on the screen's state.
 */
#include "BookmarksFixture.h"

#include <ostream>

#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "stage/TextField.h"
#include "storage/SqlConnectionManagerBookmarks.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Footer.h"
#include "widgets/List.h"
#include "widgets/ListDialog.h"
#include "widgets/ListItem.h"
#include "widgets/ListPicker.h"

namespace {
// The picker's backdrop fade.
constexpr qint64 kListOpenMs = 500;
// The footer bar's delay and fade-in after a pick.
constexpr qint64 kFooterInMs = 1400;
// The screen's fade-out and the overlay's delayed slide, or the slide back and the fade-in.
constexpr qint64 kOverlayMs = 900;
}  // namespace

// Exact on purpose, without a tolerance: the tests tell apart two longitudes that are neighbouring
// doubles.
bool operator==(const BookmarkRecord& a, const BookmarkRecord& b) {
    return a.name == b.name && a.lat == b.lat && a.lng == b.lng;
}

// Cuts the name at 40 characters so that a very long one doesn't flood a failure message.
// Coordinates print with the stream's default six digits, 11.247778 as 11.2478, so two unequal
// rows can look alike.
void PrintTo(const BookmarkRecord& b, std::ostream* os) {
    *os << "{" << b.name.left(40).toStdString() << (b.name.size() > 40 ? "..." : "") << ", "
        << b.lat << ", " << b.lng << "}";
}

Bookmarks& BookmarksFixture::screen() {
    return manager().bookmarks();
}

void BookmarksFixture::seed(const QList<BookmarkRecord>& rows) {
    SqlConnectionManagerBookmarks store(dataDir.path());
    store.openDatabaseConnection();
    for (const BookmarkRecord& b : rows) store.inserBookmark(b.name, b.lat, b.lng);
}

QList<BookmarkRecord> BookmarksFixture::stored() {
    SqlConnectionManagerBookmarks store(dataDir.path());
    store.openDatabaseConnection();
    QList<BookmarkRecord> rows;
    // A store without a result gives an empty list, so here a file that could not be read looks
    // the same as one without rows.
    for (const QVariantMap& row : store.sqlresult.value_or(QList<QVariantMap>{}))
        rows.append({row.value("name").toString(), row.value("lat").toDouble(),
                     row.value("lng").toDouble()});
    return rows;
}

void BookmarksFixture::openScreen(const LaunchOptions& options) {
    launch(options);
    passSplash();
    goToBookmarks();
}

void BookmarksFixture::goToBookmarks() {
    pressFooter(manager().menu().bookmarks_btn);
}

void BookmarksFixture::goToOptions() {
    pressFooter(manager().menu().options_btn);
}

bool BookmarksFixture::openList() {
    tap(&screen().comboBox());
    advance(kListOpenMs);
    return listIsOpen();
}

// Both conditions are needed: the picker has to hang on the root and its dialog has to be visible.
bool BookmarksFixture::listIsOpen() {
    ListPicker& picker = screen().listPicker();
    return picker.parent() == &root() && picker.dialog()->visible();
}

QStringList BookmarksFixture::listRows() {
    QStringList rows;
    List* list = screen().listPicker().dialog()->list();
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->label();
    return rows;
}

void BookmarksFixture::pickRow(int index) {
    tap(screen().listPicker().dialog()->list()->item(index));
    advance(kFooterInMs);
}

// A failed assertion returns from this function only: no row is tapped, but the calling test goes
// on.
void BookmarksFixture::pick(int index) {
    ASSERT_TRUE(openList());
    pickRow(index);
}

// Not the opposite of footerBarHidden(): halfway through the fade-in, at alpha 0.5, both return
// false.
bool BookmarksFixture::footerBarShown() {
    const Footer& bar = screen().footerBar();
    return bar.visible() && bar.alpha() == 1.0 && bar.mouseChildren();
}

bool BookmarksFixture::footerBarHidden() {
    return !screen().footerBar().visible();
}

void BookmarksFixture::tapGo() {
    tap(screen().footerBar().okButton());
}

// The footer bar's cancel button serves as Delete here, and its OK button as Go.
void BookmarksFixture::tapDelete() {
    tap(screen().footerBar().cancelButton());
}

void BookmarksFixture::chooseDestination(const QString& name, double lat, double lng) {
    Globals::currentDestinationName = name;
    Globals::currentDestination = GeoPoint(lat, lng);
}

void BookmarksFixture::add() {
    tap(&screen().addButton());
    advance(kOverlayMs);
}

void BookmarksFixture::confirm() {
    tap(&screen().confirmDialog().okButton());
    advance(kOverlayMs);
}

QString BookmarksFixture::overlayMessage() {
    // The text field can be null, in which case the message reads as empty.
    const TextField* message = screen().confirmDialog().label_txt;
    return message ? message->text() : QString();
}

bool BookmarksFixture::overlayOnRoot() {
    return screen().confirmDialog().parent() == &root();
}

double BookmarksFixture::menuOffset() {
    return manager().menu().y();
}
