#pragma once
// The trip map of the Check screen: its map view, the position sensor, the
// user's and the destination's markers and the radius ring around the
// destination; it passes on the two numbers a trip rests on, the distance to
// the destination in whole metres and the progress since the trip began, as
// the trip engine gave them at the last check.
// The Check screen creates it at its first arrival and owns it for the life of
// the process; the controller owns the view, its tile source, the sensor (made
// when the map is first ready, started and stopped by the screen), the markers
// and the ring. It never calls the screen back. Event thread only.
#include <memory>

#include "map/geometry/GeoPoint.h"

class Art;
class Check;
class Event;
class GestureEvent;
class MapImageOverlay;
class MapMarker;
class MapView;
class PositionSensor;
class TileSource;

class MapManagerForCheckDialog {
public:
    static constexpr int kFindMeZoom = 12;
    static constexpr double kFadeInSeconds = 2.0;

    // `main` is the owning screen; the view gets that place and size.
    MapManagerForCheckDialog(Check& main, double x, double y, double width, double height);
    ~MapManagerForCheckDialog();
    MapManagerForCheckDialog(const MapManagerForCheckDialog&) = delete;
    MapManagerForCheckDialog& operator=(const MapManagerForCheckDialog&) = delete;

    // The view the Check screen attaches and detaches; it starts loading when
    // first attached.
    MapView* map() const { return map_.get(); }
    // False until the view has signalled ready, then true for good.
    bool isMapReady() const { return isMapReady_; }

    // Draws the ring for the radius in effect around the current destination,
    // places the destination marker there and centres the map on it at the
    // radius's zoom level. Nothing happens without a destination or before the
    // map is ready.
    void addDestinationMarkerToMap();
    // Takes every ring and marker off the map (nothing to do before it is ready).
    void removedFromStage();
    // Forgets the user's marker: a new trip.
    void resetUserMaker();
    // Places the user's marker (made at the first report) and puts it on the map.
    void showUserAt(const GeoPoint& point);

    // The trip's numbers as the engine gave them at the last check: whole
    // metres (truncated) to the destination, or -1 before the first; and
    // 1 - d / d0, with d0 the distance at the trip's first answer (1 when the
    // user started on the destination), or -1 before the first.
    int getDistance() const;
    double getProgress() const;

    // Handlers for the screen's controls.
    void centerMapOnUserPosition(Event& event);
    void zoomIn(Event& event);
    void zoomOut(Event& event);

    // What the map shows, for the screen's tests and tools.
    MapMarker* destinationMarker() const { return destinationMarker_.get(); }
    MapMarker* userMarker() const { return userMarker_.get(); }
    const MapImageOverlay* destinationCircle() const { return destinationCircle_.get(); }
    PositionSensor* positionSensor() const { return sensor_.get(); }
    // Asks the sensor for a fix every `ms` of its own time, if it is not asked
    // so already; nothing before the sensor is made.
    void requestUpdateInterval(int ms);

private:
    void onMapReady();
    void drawCircle(const GeoPoint& destination);
    void pinchZoom(GestureEvent& event);
    void zoomBy(double levels);

    Check& main;
    std::unique_ptr<TileSource> tileSource_;
    std::unique_ptr<MapView> map_;
    bool isMapReady_ = false;
    // One ring art, moved to wherever the ring is drawn.
    std::unique_ptr<Art> destinationCircle_mc;
    std::unique_ptr<MapImageOverlay> destinationCircle_;
    std::unique_ptr<MapMarker> destinationMarker_;
    std::unique_ptr<MapMarker> userMarker_;
    std::unique_ptr<PositionSensor> sensor_;
};
