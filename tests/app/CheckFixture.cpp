/*
 * Drives the whole application by dispatched events, taps and clock advances, so that a test can
 * begin at a running trip. openCheck sets the destination, launches and hands over to showCheck,
 * which records tripStart; nextCheck later works out from tripStart how far to move the clock.
 * Reports go into the newest sensor, and the text and bar readers look at what the Check screen
 * displays.
 */
#include "CheckFixture.h"

#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/maps/MapManagerForCheckDialog.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/check/Progressbar.h"
#include "map/view/MapView.h"
#include "stage/TextField.h"
#include "widgets/Label.h"

namespace {
// The leaving screen's fade-out and the next one's slide.
constexpr qint64 kSwitchMs = 700;
}  // namespace

CheckFixture::CheckFixture() {
    services.arrivalRule = ArrivalRule::Strict;
}

void CheckFixture::openCheck(const LaunchOptions& options, const GeoPoint& destination) {
    Globals::currentDestination = destination;
    Globals::currentDestinationName = QStringLiteral("Firenze Santa Maria Novella");
    launch(options);
    passSplash();
    showCheck();
}

void CheckFixture::showCheck() {
    Event next(Home::LOAD_CHECK_DIALOG);
    manager().home().dispatchEvent(next);
    advance(kSwitchMs);
    // A failed ASSERT returns from this function only, so the calling test carries on after it.
    ASSERT_EQ(manager().currentDialog(), &check());
    ASSERT_FALSE(arrived.empty());
    ASSERT_EQ(arrived.back(), &check());
    tripStart = now();
    // The scripted tiles answer at the next turn of the clock.
    advance(0);
}

Check& CheckFixture::check() {
    return manager().check();
}

MapManagerForCheckDialog& CheckFixture::tripMap() {
    MapManagerForCheckDialog* m = check().mapManager();
    EXPECT_NE(m, nullptr) << "the trip map is made at the first arrival";
    return *m;
}

MapView& CheckFixture::map() {
    return *tripMap().map();
}

const Progressbar& CheckFixture::bar() {
    return check().progressbar();
}

ScriptedPositionSensor& CheckFixture::sensor() {
    EXPECT_FALSE(sensors.empty()) << "the sensor is made when the trip map is ready";
    return *sensors.back();
}

QString CheckFixture::distanceText() {
    return check().distanceLabel().field()->text();
}

QString CheckFixture::elapsedText() {
    return check().elapsedTimeLabel().field()->text();
}

double CheckFixture::barFraction() {
    const Progressbar& b = bar();
    // The offset runs from minus the width (empty) to 0 (full): -150 on a width of 200 gives 0.25.
    return 1.0 + b.fillOffset() / b.fillWidth();
}

void CheckFixture::reportAt(int metres, const GeoPoint* from) {
    const GeoPoint centre = from ? *from : *Globals::currentDestination;
    // The distance is passed in kilometres and bearing 0 is north, so 2000 becomes 2.0005.
    const GeoPoint at = destinationPoint(centre, 0.0, (metres + 0.5) / 1000.0);
    ASSERT_EQ(int(distanceMetres(at, centre)), metres) << "the test's own geometry";
    ASSERT_TRUE(sensor().move(at.lat(), at.lng()));
}

void CheckFixture::nextCheck() {
    const qint64 period = Globals::userPositionUpdateTimer;
    const qint64 since = now() - tripStart;
    // At 12 s with a 5 s period this advances 3 s. Exactly on a multiple it advances a whole
    // period, never 0, so one more check runs.
    advance(period - since % period);
}

void CheckFixture::goTo(ArtGroup* footerButton) {
    tap(footerButton);
    advance(kSwitchMs);
}

void CheckFixture::goToOptions() {
    goTo(manager().menu().options_btn);
}

void CheckFixture::backToCheck() {
    goTo(manager().menu().home_btn);
    ASSERT_EQ(manager().currentDialog(), &check());
}
