// A whole trip as a traveller makes it, on a hand-driven clock with a scripted
// map, geocoder and position source: the splash, an address with three
// answers, a pick, Next, the reports approaching the destination with the
// texts and the progress at each check, the arrival with its ringtone and
// overlay, and OK; the footer menu hidden for the overlay and shown again.
#include <QStringList>

#include "HomeFixture.h"
#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/maps/MapManagerForCheckDialog.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Splash.h"
#include "app/ui/dialogs/check/Progressbar.h"
#include "map/view/MapMarker.h"
#include "map/view/MapView.h"
#include "stage/TextField.h"
#include "widgets/Button.h"
#include "widgets/Label.h"

namespace {

class WholeTripTest : public HomeFixture {
public:
    Check& check() { return manager().check(); }
    QString distanceText() { return check().distanceLabel().field()->text(); }
    QString elapsedText() { return check().elapsedTimeLabel().field()->text(); }
    double barFraction() {
        const Progressbar& bar = check().progressbar();
        return 1.0 + bar.fillOffset() / bar.fillWidth();
    }
};

TEST_F(WholeTripTest, FromTheSplashToOkOnTheArrival) {
    // The traveller is set down at each step's distance, which only the
    // sampled distance takes at its word.
    services.arrivalRule = ArrivalRule::Strict;
    launch();
    FooterMenu& menu = manager().menu();
    tap(&manager().splash());
    advance(2000);
    ASSERT_EQ(manager().currentDialog(), &home());
    EXPECT_DOUBLE_EQ(menu.y(), 0.0);

    // An address with three answers, and the one in Prato picked.
    search(kThreePlaces);
    ASSERT_TRUE(pickerIsOpen());
    EXPECT_EQ(rows(), QStringList({places::kRomaFirenze.address, places::kRomaPrato.address,
                                   places::kRomaPistoia.address}));
    EXPECT_FALSE(Globals::currentDestination) << "nothing chosen before the pick";
    pick(places::kRomaPrato.address);
    ASSERT_TRUE(Globals::currentDestination);
    const GeoPoint destination = *Globals::currentDestination;
    EXPECT_EQ(destination, places::kRomaPrato.point);
    EXPECT_EQ(Globals::currentDestinationName, places::kRomaPrato.address);
    EXPECT_DOUBLE_EQ(menu.y(), 0.0) << "back after the picker closed";

    // Next: Check slides in and starts the trip.
    pressNext();
    advance(700);
    ASSERT_EQ(manager().currentDialog(), &check());
    const qint64 start = now();
    EXPECT_TRUE(Globals::isNavigationActive);
    EXPECT_EQ(distanceText(), "Computing distance...");
    EXPECT_EQ(elapsedText(), "Elapsed time: 0");
    EXPECT_NEAR(barFraction(), 0.0, 1e-9);
    MapManagerForCheckDialog* tripMap = check().mapManager();
    ASSERT_NE(tripMap, nullptr);
    ASSERT_TRUE(tripMap->isMapReady());
    EXPECT_EQ(tripMap->destinationMarker()->point(), destination);
    ASSERT_EQ(sensors.size(), 1u);

    // The train approaches from the north; a report before each check. The
    // default radius is 500 m.
    struct Check5s {
        int metres;
        QString distance;
        double progress;  // 1 - d / d0, with d0 the first check's distance
    };
    const double d0 = 3000.5;
    const Check5s checks[] = {
        {3000, "Distance: 3 km", 0.0},
        {2250, "Distance: 2.25 km", 1 - 2250.5 / d0},
        {1500, "Distance: 1.5 km", 1 - 1500.5 / d0},
        {999, "Distance: 999 mt", 1 - 999.5 / d0},
        {500, "Distance: 500 mt", 1 - 500.5 / d0},
    };
    int n = 0;
    for (const Check5s& c : checks) {
        ++n;
        advance(start + n * 5000 - 2500 - now());
        const GeoPoint at = destinationPoint(destination, 0.0, (c.metres + 0.5) / 1000.0);
        ASSERT_TRUE(sensors[0]->move(at.lat(), at.lng()));
        advance(start + n * 5000 - now());
        EXPECT_EQ(distanceText(), c.distance) << "check " << n;
        EXPECT_NEAR(barFraction(), c.progress, 1e-6) << "check " << n;
        EXPECT_EQ(elapsedText(),
                  QStringLiteral("Elapsed time: 00:%1").arg(n * 5, 2, 10, QChar('0')));
        EXPECT_TRUE(sound.plays().empty());
    }

    // 499 m: below the radius.
    ++n;
    const GeoPoint near = destinationPoint(destination, 0.0, 0.4995);
    ASSERT_TRUE(sensors[0]->move(near.lat(), near.lng()));
    advance(start + n * 5000 - now());
    EXPECT_EQ(distanceText(), "Destination has been reached!");
    EXPECT_NEAR(barFraction(), 1 - 499.5 / d0, 1e-6);
    ASSERT_EQ(sound.plays().size(), 1u);
    const SilentSoundOutput::Play ringtone = sound.plays().front();
    EXPECT_EQ(ringtone.path, services.mediaDirectory + "/6.mp3");
    EXPECT_EQ(ringtone.loops, 100);
    EXPECT_DOUBLE_EQ(ringtone.volume, 2.0);
    EXPECT_TRUE(sound.plays().front().playing());

    const Confirm& overlay = check().confirmDialog();
    ASSERT_EQ(overlay.parent(), &root());
    advance(800);
    EXPECT_DOUBLE_EQ(overlay.x(), 0.0);
    EXPECT_DOUBLE_EQ(menu.y(), stage().stageHeight()) << "the footer menu slid away";
    EXPECT_EQ(overlay.label_txt->text(), "Destination has been reached!");

    const QString elapsed = elapsedText();
    tap(&overlay.okButton());
    EXPECT_FALSE(sound.plays().front().playing());
    EXPECT_FALSE(Globals::isNavigationActive);
    advance(1000);
    EXPECT_EQ(overlay.parent(), nullptr);
    EXPECT_DOUBLE_EQ(menu.y(), 0.0) << "and came back";
    EXPECT_EQ(manager().currentDialog(), &check());
    EXPECT_DOUBLE_EQ(check().alpha(), 1.0);
    EXPECT_EQ(distanceText(), "Destination has been reached!");
    EXPECT_EQ(elapsedText(), elapsed) << "stopped at the arrival";
}

}  // namespace
