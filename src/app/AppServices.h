#pragma once
// What Torvel is built from: where its files are and how it reaches the outside
// world. The shell fills one from its deployment settings, a test fixture from
// temporary directories and scripted doubles; the root (Torvel) keeps a
// reference for the life of the application, so the owner must outlive it.
// A factory left empty means that service is unavailable: the screens that need
// it keep waiting, as they would for a map service that never answers.
#include <QString>
#include <functional>
#include <memory>

#include "app/TripAlerts.h"
#include "trip/ArrivalRule.h"

class TileSource;
class AddressGeocoder;
class PositionSensor;

struct AppServices {
    // Directory of the settings and bookmark databases (see DatabaseLocation).
    QString dataDirectory;
    // Directory holding the ringtones 0.mp3 to 6.mp3.
    QString mediaDirectory;

    // The online map service's address and key, handed to each new map view;
    // empty for the built-in map. The key is never logged.
    QString mapSiteAddress;
    QString mapKey;

    // Called once, when the first map is created; each map controller owns what it gets.
    std::function<std::unique_ptr<TileSource>()> makeTileSource;
    std::function<std::unique_ptr<AddressGeocoder>()> makeGeocoder;
    // Called once, when the trip map is first ready.
    std::function<std::unique_ptr<PositionSensor>()> makePositionSensor;
    // The desktop's part in a trip (sleep inhibitor, notification); none by default.
    std::shared_ptr<TripAlerts> tripAlerts = std::make_shared<TripAlerts>();

    // Which rules raise the arrival alarm, read at the start of each trip;
    // the shell's --arrival (TORVEL_ARRIVAL).
    ArrivalRule arrivalRule = ArrivalRule::Full;
};
