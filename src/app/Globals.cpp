/*
 * Defines the single copy of each shared value; resetForTest assigns the same starting values
 * again, so a changed default must change in both places.
 */
#include "app/Globals.h"

namespace {
constexpr int kDefaultUpdatePeriodMs = 5000;
}

std::optional<GeoPoint> Globals::currentDestination;
QString Globals::currentDestinationName;
bool Globals::isNavigationActive = false;
bool Globals::debug = false;
int Globals::userPositionUpdateTimer = kDefaultUpdatePeriodMs;

void Globals::resetForTest() {
    currentDestination.reset();
    currentDestinationName.clear();
    isNavigationActive = false;
    debug = false;
    userPositionUpdateTimer = kDefaultUpdatePeriodMs;
}
