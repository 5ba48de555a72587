// The Bookmarks screen's list: what the combo box says, what a pick selects and
// when the footer bar comes in, Go and Delete from the footer bar, and what a
// visit forgets.
#include <QSizeF>
#include <ostream>

#include "BookmarksFixture.h"
#include "app/Globals.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "stage/Renderer.h"
#include "widgets/ComboBox.h"
#include "widgets/Footer.h"
#include "widgets/FooterEvent.h"
#include "widgets/List.h"
#include "widgets/ListDialog.h"
#include "widgets/ListItem.h"
#include "widgets/ListPicker.h"

namespace {

const BookmarkRecord kFirenze{QStringLiteral("Firenze Santa Maria Novella"), 43.776389, 11.247778};
// The Go test compares these coordinates through EXPECT_EQ on lat() and lng(), with no tolerance,
// so any rounding on the way from storage to the destination would fail it.
const BookmarkRecord kPistoia{QStringLiteral("Pistoia"), 43.927586999999996, 10.904871000000002};
// The same name as kFirenze at another point, added later (a dragged marker).
const BookmarkRecord kFirenzeMoved{kFirenze.name, 43.7731, 11.2556};

class BookmarksTest : public BookmarksFixture {};

TEST_F(BookmarksTest, WithoutBookmarksNothingOpensAndTheFooterBarNeverShows) {
    openScreen();
    EXPECT_EQ(screen().comboBox().label(), "There are no Bookmarks!");
    EXPECT_FALSE(openList());
    EXPECT_FALSE(screen().hasListPickingOpened);
    EXPECT_EQ(menuOffset(), 0) << "no picker, so the footer menu stays";
    EXPECT_TRUE(screen().visible());
    // After a pick the bar is in place within 1400 ms, so 3000 ms leaves ample time for a bar that
    // was scheduled by mistake to appear.
    advance(3000);
    EXPECT_TRUE(footerBarHidden());
    EXPECT_FALSE(screen().currentSelectedDesination());
}

// The shell draws the screens into their images while idle after its first
// frame, so that a first visit is a copy; the reset that launch runs as it
// takes the screen off the display must not leave a fade running after that.
TEST_F(BookmarksTest, TheImageDrawnWhileIdleAtLaunchIsWhatTheFirstVisitShows) {
    launch();
    EXPECT_TRUE(footerBarHidden()) << "hidden at once off the display";
    Renderer::prepare(screen(), runtime().stage(), QSizeF(480, 800));
    advance(3000);
    EXPECT_FALSE(screen().bitmapCache().dirty) << "drawn whole again at the first visit";
}

TEST_F(BookmarksTest, APickSelectsTheBookmarkAndBringsTheFooterBarInLate) {
    seed({kFirenze, kPistoia});
    openScreen();
    EXPECT_EQ(screen().comboBox().label(), "click to select");
    EXPECT_TRUE(footerBarHidden());

    ASSERT_TRUE(openList());
    EXPECT_TRUE(screen().hasListPickingOpened);
    EXPECT_EQ(listRows(), QStringList({kFirenze.name, kPistoia.name}));

    tap(screen().listPicker().dialog()->list()->item(1));
    EXPECT_FALSE(screen().hasListPickingOpened);
    EXPECT_EQ(screen().comboBox().label(), kPistoia.name);
    EXPECT_EQ(screen().currentSelectedDesination(), GeoPoint(kPistoia.lat, kPistoia.lng));
    // The two steps bracket the delay: 700 ms after the pick the bar must still be hidden, and at
    // 1400 ms it must be fully in.
    advance(700);
    EXPECT_TRUE(footerBarHidden()) << "still waiting out its delay";
    advance(700);
    EXPECT_TRUE(footerBarShown());
}

// Rows that carry the same name cannot be told apart: either selects the later one.
class SameNameTest : public BookmarksFixture, public ::testing::WithParamInterface<int> {};

// The moved record is seeded last, so it is the later of the two. For both parameters the expected
// point is 43.7731, 11.2556, although row 0 was seeded with 43.776389, 11.247778.
TEST_P(SameNameTest, EitherRowSelectsTheLaterBookmarkAndDeleteRemovesBoth) {
    seed({kFirenze, kPistoia, kFirenzeMoved});
    openScreen();
    ASSERT_TRUE(openList());
    EXPECT_EQ(listRows(), QStringList({kFirenze.name, kPistoia.name, kFirenze.name}));
    pickRow(GetParam());
    EXPECT_EQ(screen().currentSelectedDesination(), GeoPoint(kFirenzeMoved.lat, kFirenzeMoved.lng));
    EXPECT_EQ(screen().selectedName(), kFirenze.name);
    ASSERT_TRUE(footerBarShown());

    tapDelete();
    // Delete goes by name, so the first and third records both leave the storage and only the one
    // between them stays.
    EXPECT_EQ(stored(), QList<BookmarkRecord>({kPistoia}));
    EXPECT_EQ(screen().bookmarksLabelsArray(), QStringList({kPistoia.name}));
    EXPECT_EQ(screen().comboBox().label(), "click to select");
    advance(600);
    EXPECT_TRUE(footerBarHidden());
    ASSERT_TRUE(openList());
    EXPECT_EQ(listRows(), QStringList({kPistoia.name}));
}

// Rows 0 and 2 are the two that share a name; row 1 is Pistoia and has no twin. The parameter goes
// into the test name, giving Row0 and Row2.
INSTANTIATE_TEST_SUITE_P(Rows, SameNameTest, ::testing::Values(0, 2), [](const auto& testInfo) {
    return "Row" + std::to_string(testInfo.param);
});

TEST_F(BookmarksTest, DeletingTheLastBookmarkEmptiesTheList) {
    seed({kPistoia});
    openScreen();
    pick(0);
    ASSERT_TRUE(footerBarShown());
    tapDelete();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(screen().comboBox().label(), "There are no Bookmarks!");
    // This is read before the clock is moved on, so a bar that vanished at the tap would fail
    // here. The fade must then be over within 600 ms.
    EXPECT_GT(screen().footerBar().alpha(), 0) << "fading out, not gone at once";
    advance(600);
    EXPECT_TRUE(footerBarHidden());
    EXPECT_FALSE(openList());
}

// Taps that land on the footer bar while it fades out after a Delete must not
// act on the deleted bookmark, nor delete a bookmark named like the prompt.
TEST_F(BookmarksTest, TheFooterBarTakesNoTapsOnItsWayOut) {
    // After a Delete the combo box label falls back to this very text. A second Delete that took
    // its name from the label would find this record and remove it.
    const BookmarkRecord prompt{QStringLiteral("click to select"), 45.0, 9.0};
    seed({prompt, kPistoia});
    openScreen();
    pick(1);
    // The first Delete is the genuine one and removes Pistoia from row 1. The two taps after it
    // arrive while the bar is fading and have to be ignored.
    tapDelete();
    tapDelete();
    tapGo();
    // A Go that got through would have reached Check within this second, as it does in the Go
    // test, so still being on Bookmarks shows that none was started.
    advance(1000);
    EXPECT_EQ(stored(), QList<BookmarkRecord>({prompt}));
    EXPECT_EQ(manager().currentDialog(), &screen());
    EXPECT_FALSE(Globals::currentDestination);
    EXPECT_TRUE(Globals::currentDestinationName.isEmpty());
}

TEST_F(BookmarksTest, GoSetsTheDestinationAndAddThenFindsIt) {
    seed({kFirenze, kPistoia});
    openScreen();
    pick(1);
    tapGo();
    EXPECT_EQ(Globals::currentDestinationName, kPistoia.name);
    // ASSERT ends the test here if no destination is set, because the next lines dereference it.
    ASSERT_TRUE(Globals::currentDestination);
    EXPECT_EQ(Globals::currentDestination->lat(), kPistoia.lat);
    EXPECT_EQ(Globals::currentDestination->lng(), kPistoia.lng);
    advance(1000);
    EXPECT_EQ(manager().currentDialog(), &manager().check());
    EXPECT_EQ(FooterMenu::CURRENT_STATE, FooterMenu::SHOW_HOME);

    goToBookmarks();
    add();
    // The destination that Go set is the stored Pistoia point itself, so Add has to recognise it
    // and leave the storage without a duplicate.
    EXPECT_EQ(overlayMessage(), "Destination already in Bookmarks list");
    confirm();
    EXPECT_EQ(stored(), QList<BookmarkRecord>({kFirenze, kPistoia}));
}

TEST_F(BookmarksTest, LeavingAfterAPickForgetsIt) {
    seed({kFirenze, kPistoia});
    openScreen();
    pick(0);
    ASSERT_TRUE(footerBarShown());
    goToOptions();
    goToBookmarks();
    EXPECT_TRUE(footerBarHidden());
    EXPECT_EQ(screen().comboBox().label(), "click to select");
    EXPECT_FALSE(screen().currentSelectedDesination());

    // Unreachable by touch now; the bar's events themselves must find nothing to act on.
    FooterEvent go(FooterEvent::OK);
    // The event goes straight to the bar, bypassing hit testing and visibility. On this bar OK
    // means Go and CANCEL means Delete.
    screen().footerBar().dispatchEvent(go);
    FooterEvent remove(FooterEvent::CANCEL);
    screen().footerBar().dispatchEvent(remove);
    advance(1000);
    EXPECT_EQ(manager().currentDialog(), &screen());
    EXPECT_FALSE(Globals::currentDestination);
    EXPECT_EQ(stored(), QList<BookmarkRecord>({kFirenze, kPistoia}));
}

}  // namespace
