// The arrival alarm: the looping ringtone, the confirmation overlay sliding in
// over Check (now, or at the next arrival when another screen is shown), OK
// ending the trip, the Back key on the phone, and a ringtone that cannot play.
#include <ostream>

#include "CheckFixture.h"
#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Options.h"
#include "app/ui/dialogs/check/Progressbar.h"
#include "stage/TextField.h"
#include "widgets/Button.h"

namespace {

// Adds the overlay and the ringtone to the Check steps. Playback goes to a recording output, so
// tests can ask which file was started, how often, and whether it is still playing.
class CheckArrivalTest : public CheckFixture {
public:
    const Confirm& overlay() { return check().confirmDialog(); }
    // The Confirm object belongs to Check and can be asked for at any time, so being attached to
    // the root, not existing, is what counts as being up.
    bool overlayIsUp() { return overlay().parent() == &root(); }
    // The only playback there should be.
    const SilentSoundOutput::Play& ringtone() {
        // Call this only after an arrival has started a playback, since back() needs at least one
        // entry. The check on the count also catches a second ringtone started on top of the
        // first.
        EXPECT_EQ(sound.plays().size(), 1u);
        return sound.plays().back();
    }
    void pressOk() { tap(&overlay().okButton()); }
    // Far away at the first check, within the radius at the next one.
    void arriveAtNextCheck() {
        // A report only moves the user; it is the next distance check that notices the arrival.
        // Each report is therefore followed by a check, and the alarm starts at the second one.
        reportAt(2000);
        nextCheck();
        reportAt(100);
        nextCheck();
    }
};

TEST_F(CheckArrivalTest, OnCheckTheOverlaySlidesInAndOkEndsTheTrip) {
    openCheck();
    FooterMenu& menu = manager().menu();
    arriveAtNextCheck();
    const qint64 t0 = now();
    // Steps to an absolute moment after the arrival, whatever time has passed already: at(400)
    // following at(300) advances 100 ms. The moments must be given in rising order.
    auto at = [&](qint64 ms) { advance(t0 + ms - now()); };

    EXPECT_TRUE(check().isDestinationReached());
    EXPECT_TRUE(Globals::isNavigationActive) << "the trip ends only at OK";
    EXPECT_EQ(distanceText(), "Destination has been reached!");
    EXPECT_TRUE(ringtone().playing());
    // The flag that marks an open list picker is also set while the overlay is up, and is cleared
    // once the overlay has gone.
    EXPECT_TRUE(check().hasListPickingOpened);
    ASSERT_TRUE(overlayIsUp());
    EXPECT_EQ(root().childIndex(&overlay()), root().numChildren() - 1) << "above everything";
    EXPECT_DOUBLE_EQ(overlay().x(), stage().stageWidth()) << "just off the right edge";

    at(300);
    EXPECT_DOUBLE_EQ(menu.y(), stage().stageHeight()) << "hide_footer: the menu has slid away";
    at(400);
    EXPECT_FALSE(check().visible()) << "faded out under the overlay";
    // The slide must not begin before Check has faded out: at 400 ms the overlay is still one
    // stage width to the right, at 600 ms it is on its way and at 800 ms it is in place.
    EXPECT_DOUBLE_EQ(overlay().x(), stage().stageWidth()) << "waits for the fade";
    at(600);
    EXPECT_GT(overlay().x(), 0.0);
    EXPECT_LT(overlay().x(), stage().stageWidth());
    at(800);
    EXPECT_DOUBLE_EQ(overlay().x(), 0.0);

    // Nothing is watched any more.
    const QString elapsed = elapsedText();
    // A report far outside the radius and 20 s of clock cover four check periods. A check that
    // still ran would change one of the texts or start the ringtone again.
    reportAt(3000);
    advance(20000);
    EXPECT_EQ(elapsedText(), elapsed);
    EXPECT_EQ(distanceText(), "Destination has been reached!");
    EXPECT_EQ(sound.plays().size(), 1u);

    pressOk();
    const qint64 t1 = now();
    auto after = [&](qint64 ms) { advance(t1 + ms - now()); };
    // The sound and the trip end with the tap itself, while the overlay still has to slide away.
    EXPECT_FALSE(ringtone().playing());
    EXPECT_FALSE(Globals::isNavigationActive);
    after(200);
    // The overlay came in from the right and leaves to the left, so a negative x means it is on
    // its way out. It stays attached to the root until the slide is done.
    EXPECT_LT(overlay().x(), 0.0);
    EXPECT_TRUE(overlayIsUp());
    after(400);
    EXPECT_FALSE(overlayIsUp());
    EXPECT_FALSE(check().hasListPickingOpened);
    EXPECT_TRUE(check().visible());
    after(1000);
    EXPECT_DOUBLE_EQ(check().alpha(), 1.0);
    EXPECT_DOUBLE_EQ(menu.y(), 0.0) << "show_footer: the menu is back";
    EXPECT_EQ(manager().currentDialog(), &check()) << "the screen stays after OK";
    EXPECT_EQ(distanceText(), "Destination has been reached!");
    EXPECT_EQ(elapsedText(), elapsed);

    // The footer now leads elsewhere, and Home no longer returns here; the
    // next arrival here starts a new trip.
    goToOptions();
    // This is the same button that backToCheck() taps. It leads to Check only while a trip runs,
    // so after OK it must open Home.
    goTo(menu.home_btn);
    EXPECT_EQ(manager().currentDialog(), &manager().home());
    showCheck();
    EXPECT_TRUE(Globals::isNavigationActive);
    EXPECT_FALSE(check().isDestinationReached());
    EXPECT_EQ(distanceText(), "Computing distance...");
    EXPECT_FALSE(overlayIsUp());
}

TEST_F(CheckArrivalTest, BehindOptionsTheRingtoneStartsAndTheOverlayWaitsForCheck) {
    openCheck();
    reportAt(2000);
    nextCheck();
    // From here on Check is off the stage, but its distance checks go on, and the report of 100 m
    // is noticed behind Options.
    goToOptions();
    reportAt(100);
    nextCheck();
    EXPECT_TRUE(check().isDestinationReached());
    EXPECT_TRUE(ringtone().playing()) << "at once, behind Options";
    EXPECT_FALSE(overlayIsUp());
    EXPECT_FALSE(check().hasListPickingOpened);
    EXPECT_DOUBLE_EQ(manager().menu().y(), 0.0) << "the footer menu stays";

    // Other screens' comings and goings leave it ringing.
    goTo(manager().menu().bookmarks_btn);
    goTo(manager().menu().credits_btn);
    goToOptions();
    EXPECT_TRUE(ringtone().playing());

    backToCheck();
    // The overlay is attached by the time the 700 ms of the screen switch are over; its own slide
    // takes place in the 800 ms that follow.
    ASSERT_TRUE(overlayIsUp()) << "after the screen has slid in";
    EXPECT_TRUE(check().hasListPickingOpened);
    advance(800);
    EXPECT_DOUBLE_EQ(overlay().x(), 0.0);
    EXPECT_TRUE(ringtone().playing());

    pressOk();
    EXPECT_FALSE(ringtone().playing());
    advance(1000);
    EXPECT_FALSE(overlayIsUp());
    EXPECT_DOUBLE_EQ(manager().menu().y(), 0.0);
}

TEST_F(CheckArrivalTest, AnArrivalDuringTheFadeOutWaitsForTheNextArrival) {
    openCheck();
    reportAt(2000);
    nextCheck();
    reportAt(100);
    // The check falls 200 ms into Check's fade-out towards Options.
    advance(tripStart + 10000 - 200 - now());
    // The clock now stands at 9800 ms of the trip. The tap starts the fade, and the second check,
    // due at 10000 ms, falls 200 ms into it.
    tap(manager().menu().options_btn);
    advance(200);
    EXPECT_TRUE(check().isDestinationReached());
    EXPECT_FALSE(overlayIsUp());
    // Together with the 200 ms before, this makes up the 700 ms a screen switch takes, so the
    // alarm must not have held the switch up.
    advance(500);
    EXPECT_EQ(manager().currentDialog(), &manager().options()) << "the switch still happens";
    EXPECT_DOUBLE_EQ(manager().options().x(), 0.0);

    backToCheck();
    EXPECT_TRUE(overlayIsUp());
}

TEST_F(CheckArrivalTest, BackOnThePhoneConfirmsTheOverlayAndDoesNotLeave) {
    openCheck({.arch = QStringLiteral("ARM")});
    arriveAtNextCheck();
    advance(800);
    ASSERT_TRUE(overlayIsUp());

    EXPECT_TRUE(keyDown(Application::BACK)) << "swallowed";
    // The release has to be swallowed as well as the press, and neither may lead to an exit, which
    // would be recorded in exits.
    EXPECT_TRUE(keyUp(Application::BACK));
    EXPECT_TRUE(exits.empty());
    EXPECT_FALSE(ringtone().playing()) << "taken as OK";
    EXPECT_FALSE(Globals::isNavigationActive);
    advance(1000);
    EXPECT_FALSE(overlayIsUp());
    EXPECT_FALSE(check().hasListPickingOpened);

    // With nothing open, Back on Check is the platform's again.
    EXPECT_FALSE(keyDown(Application::BACK));
}

TEST_F(CheckArrivalTest, StartingOnTheDestinationShowsAFullBar) {
    openCheck();
    // The first report, and so the reference distance, lies on the destination.
    ASSERT_TRUE(sensor().move(trip::kStation.lat(), trip::kStation.lng()));
    nextCheck();
    EXPECT_TRUE(check().isDestinationReached());
    // The reference distance is 0 here, so the usual 1 - distance / reference would be 0 / 0. The
    // bar must come out full all the same, and an offset of 0 is its full position.
    EXPECT_DOUBLE_EQ(bar().fillOffset(), 0.0);
}

// --- The ringtone ---------------------------------------------------------------

class CheckRingtoneTest : public CheckArrivalTest, public ::testing::WithParamInterface<int> {};

TEST_P(CheckRingtoneTest, PlaysTheSelectedFileAHundredTimesAtTwiceTheVolume) {
    openCheck();
    // The choice is made after the trip has started, so it is the arrival that must read it. With
    // parameter 3 the expected path ends in /3.mp3.
    Options::SELECTED_RINGTONE = GetParam();
    arriveAtNextCheck();
    const SilentSoundOutput::Play& play = ringtone();
    EXPECT_EQ(play.path, services.mediaDirectory + QStringLiteral("/%1.mp3").arg(GetParam()));
    EXPECT_EQ(play.loops, 100);
    EXPECT_DOUBLE_EQ(play.volume, 2.0);
    EXPECT_GT(play.frames, 0) << "the installed file was decoded";
}

INSTANTIATE_TEST_SUITE_P(Ringtones, CheckRingtoneTest, ::testing::Values(0, 3, 6));

TEST_F(CheckArrivalTest, AMissingRingtoneStillShowsTheTextAndTheOverlay) {
    services.mediaDirectory = dataDir.path() + QStringLiteral("/no-media");
    openCheck();
    arriveAtNextCheck();
    // Nothing was played, so ringtone() cannot be used in this test; the list of playbacks is
    // examined directly. OK must still end the alarm without a sound to stop.
    EXPECT_TRUE(sound.plays().empty());
    EXPECT_EQ(distanceText(), "Destination has been reached!");
    EXPECT_TRUE(overlayIsUp());
    pressOk();
    advance(1000);
    EXPECT_FALSE(overlayIsUp());
}

}  // namespace
