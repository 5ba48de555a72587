#pragma once
// The application brought to its Home screen, with the steps a user takes
// there (typing, Find, Next, a row of the list picker) and the places the
// scripted geocoder knows. Time moves only when a test says so.
#include <QStringList>
#include <cmath>

#include "AppFixture.h"
#include "map/geocoding/GeocodeResult.h"

class Home;
class MapManagerForHomeDialog;
class MapView;
class ListPicker;

namespace places {
const GeocodeResult kSignoria{QStringLiteral("Piazza della Signoria, Firenze"),
                              GeoPoint(43.7696, 11.2558)};
const GeocodeResult kRomaFirenze{QStringLiteral("Via Roma, Firenze"), GeoPoint(43.7725, 11.2540)};
const GeocodeResult kRomaPrato{QStringLiteral("Via Roma, Prato"), GeoPoint(43.8801, 11.0966)};
const GeocodeResult kRomaPistoia{QStringLiteral("Via Roma, Pistoia"), GeoPoint(43.9335, 10.9146)};
}  // namespace places

// The map keeps its centre in Web Mercator units: a round trip costs the last bits.
inline ::testing::AssertionResult samePlace(const GeoPoint& a, const GeoPoint& b) {
    constexpr double kDegrees = 1e-9;
    if (std::abs(a.lat() - b.lat()) <= kDegrees && std::abs(a.lng() - b.lng()) <= kDegrees)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.lat() << ", " << a.lng() << ") is not ("
                                         << b.lat() << ", " << b.lng() << ")";
}

class HomeFixture : public AppFixture {
public:
    // The geocoder's table: one answer, three answers, none.
    static const QString kOnePlace;     // "Piazza della Signoria"
    static const QString kThreePlaces;  // "Via Roma"
    static const QString kNoPlace;      // "Nowhere street"

    HomeFixture();

    // Launches, passes the splash and lands on Home.
    void openHome(const LaunchOptions& options = {});

    Home& home();
    // Null until the first press of Find.
    MapManagerForHomeDialog* controller();
    MapView& map();
    ListPicker& picker();
    // The geocoder the map made once it was ready, or null.
    ScriptedGeocoder* geocoder() { return geocoders.empty() ? nullptr : geocoders.front(); }
    QStringList searched() { return geocoder() ? geocoder()->requests() : QStringList(); }

    // Focuses the input with a tap and types, as a user does.
    void type(const QString& text);
    void pressFind();
    void pressNext();
    // First press of Find, then the map's second of waiting and its first tile.
    void bringMapUp();
    // The map up and the typed text found (the automatic press included).
    void search(const QString& text);
    // Taps the row with that text in the open picker.
    void pick(const QString& row);
    // The rows of the open picker, top to bottom.
    QStringList rows();
    bool pickerIsOpen();

    // Through the footer menu, waiting until the screen has arrived.
    void goToOptions();
    void backToHome();
};
