#pragma once
// The destination map of the Home screen: shows the map, sends the typed
// address to the geocoder, offers ambiguous answers in Home's list picker and
// keeps a draggable destination marker. What the user settles on becomes the
// current destination in Globals, for the Check and Bookmarks screens.
// Home creates the controller at the first press of Find and owns it; the
// controller owns its map view, the tile source behind it, the geocoder (once
// the map is ready) and the marker. Home attaches and detaches the view. The
// online map service's address and key come from Home's services, per view.
// Event thread only.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "map/geocoding/GeocodeResult.h"
#include "map/geometry/GeoPoint.h"
#include "stage/EventDispatcher.h"

class AddressGeocoder;
class Event;
class GestureEvent;
class Home;
class ListEvent;
class MapMarker;
class MapView;
class MarkerEvent;
class TileSource;

class MapManagerForHomeDialog {
public:
    static constexpr double kStartLatitude = 43.767838;
    static constexpr double kStartLongitude = 11.253262;
    static constexpr double kStartZoom = 13;
    static constexpr double kChosenZoom = 14;
    static constexpr double kFadeInSeconds = 2.0;
    static constexpr double kMarkerRadius = 25;
    // A list of thousands of rows takes seconds to build and nobody reads it:
    // the service's first answers, in its order, are the ones worth offering.
    static constexpr int kMaxListedAnswers = 40;

    // The view is placed at (x, y) in Home's space with that size.
    MapManagerForHomeDialog(Home& main, double x, double y, double width, double height);
    ~MapManagerForHomeDialog();
    MapManagerForHomeDialog(const MapManagerForHomeDialog&) = delete;
    MapManagerForHomeDialog& operator=(const MapManagerForHomeDialog&) = delete;

    // Geocodes the text as it is; before the map is ready there is no
    // geocoder and the request has no effect.
    void findOnMapGeoLocation(const QString& text);

    // Handlers of Home's zoom art: one level, animated.
    void zoomIn(Event& event);
    void zoomOut(Event& event);

    // What the user chose last, and what the last ambiguous answer offered.
    const std::optional<GeoPoint>& currentPosition() const { return currentPosition_; }
    MapMarker* destinationMarker() const { return destinationMarker_.get(); }
    const QList<GeocodeResult>& destinations() const { return destinationsArray; }
    const QStringList& destinationLabels() const { return destinationsLabelArray; }
    bool hasGeocoder() const { return geocoder != nullptr; }

private:
    // Declared first, so the view it feeds goes before it.
    std::unique_ptr<TileSource> tileSource_;

public:
    // The map view; Home attaches it beneath its other children.
    const std::unique_ptr<MapView> _map;

private:
    void onMapReady();
    void zoomBy(double levels);
    void pinchZoom(GestureEvent& event);
    void geocodingSuccessHandler(const QList<GeocodeResult>& results);
    void geocodingFailureHandler(const QString& reason);
    void choose(const GeocodeResult& result);
    void addMarkerToMap();
    void destinationChoosen(ListEvent& event);
    void draggedDestinationMarker(MarkerEvent& event);

    Home& main;
    std::unique_ptr<AddressGeocoder> geocoder;
    std::optional<GeoPoint> currentPosition_;
    std::unique_ptr<MapMarker> destinationMarker_;
    QList<GeocodeResult> destinationsArray;
    QStringList destinationsLabelArray;
    ListenerId listClick_ = 0;
};
