#pragma once
// The application brought to the Check screen with a destination set and the
// trip map ready, with the steps a traveller's trip is made of: position
// reports at a chosen distance, the distance checks every 5 s, other screens
// through the footer menu. Time moves only when a test says so.
#include "AppFixture.h"
#include "map/geometry/GeoPoint.h"

class ArtGroup;
class Check;
class MapManagerForCheckDialog;
class MapView;
class Progressbar;

namespace trip {
// Firenze Santa Maria Novella.
const GeoPoint kStation(43.776366, 11.247822);
}  // namespace trip

class CheckFixture : public AppFixture {
public:
    // The trip's tests set the traveller down wherever a step needs them,
    // which only the sampled distance takes at its word; the tests of the
    // full rule ask for it.
    CheckFixture();

    // Sets the destination, launches, passes the splash and shows Check; with
    // tilesAnswerAtOnce the map is ready when it returns.
    void openCheck(const LaunchOptions& options = {}, const GeoPoint& destination = trip::kStation);
    // Asks for Check from Home (Next) and waits until it has arrived.
    void showCheck();

    Check& check();
    MapManagerForCheckDialog& tripMap();
    MapView& map();
    const Progressbar& bar();
    ScriptedPositionSensor& sensor();

    QString distanceText();
    QString elapsedText();
    // The fraction of the progress bar that is filled.
    double barFraction();

    // A report that puts the user `metres` north of `from` (the destination
    // by default), half a metre further, so that the truncated distance is
    // exactly `metres`.
    void reportAt(int metres, const GeoPoint* from = nullptr);
    // Moves the clock to the next distance check of the trip, which runs.
    void nextCheck();

    // Through the footer menu, waiting until the screen has arrived.
    void goTo(ArtGroup* footerButton);
    void goToOptions();
    // The footer's first button: back to Check while a trip runs.
    void backToCheck();

    // When the running trip started (its timers count from here).
    qint64 tripStart = 0;
};
