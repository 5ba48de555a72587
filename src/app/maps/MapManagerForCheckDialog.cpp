#include "app/maps/MapManagerForCheckDialog.h"

#include <cmath>

#include "app/AppServices.h"
#include "app/Globals.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Options.h"
#include "core/DebugLog.h"
#include "map/geometry/GeoBounds.h"
#include "map/position/PositionSensor.h"
#include "map/tiles/TileSource.h"
#include "map/view/MapImageOverlay.h"
#include "map/view/MapMarker.h"
#include "map/view/MapView.h"
#include "stage/ArtLibrary.h"
#include "stage/InputEvents.h"
#include "stage/Runtime.h"

namespace {
// The two dots tell the traveller from the place they are going to.
DotLook userLook() {
    DotLook look;
    look.fillColor = QColor(0x005BB5);
    look.fillOpacity = 0.8;
    look.strokeColor = QColor(0x0076EB);
    look.radius = 10;
    look.shadow = true;
    return look;
}

DotLook destinationLook() {
    DotLook look;
    look.fillColor = QColor(0xFFFFFF);
    look.fillOpacity = 0.9;
    look.strokeColor = QColor(0x0076EB);
    look.radius = 15;
    look.shadow = false;
    return look;
}
}  // namespace

MapManagerForCheckDialog::MapManagerForCheckDialog(Check& owner, double x, double y, double width,
                                                   double height)
    : main(owner) {
    const AppServices& services = main.services();
    if (services.makeTileSource) tileSource_ = services.makeTileSource();
    // Without a source the view never becomes ready, like a map service that
    // never answers; the trip still runs, without a map or positions.
    map_ = std::make_unique<MapView>(
        tileSource_.get(),
        MapView::Services{Runtime::current().scheduler(), Runtime::current().animator()});
    // The service's address and key travel with the tile source the services
    // made; the view only keeps the sensor flag.
    map_->setSensor(true);
    map_->setPosition(x, y);
    map_->setSize(width, height);
    map_->setVisible(false);
    map_->setAlpha(0);

    destinationCircle_mc = ArtLibrary::create(QStringLiteral("mcDestination"));

    map_->addEventListener(MapView::READY, [this](Event&) { onMapReady(); });
    map_->addEventListener(PointerEvent::DOUBLE_CLICK, [this](Event&) { zoomBy(1); });
    map_->addEventListener(GestureEvent::GESTURE_ZOOM, [this](Event& e) {
        if (auto* gesture = dynamic_cast<GestureEvent*>(&e)) pinchZoom(*gesture);
    });
}

// The markers and the ring leave the view by themselves as they go.
MapManagerForCheckDialog::~MapManagerForCheckDialog() = default;

void MapManagerForCheckDialog::onMapReady() {
    if (isMapReady_) return;
    isMapReady_ = true;
    addDestinationMarkerToMap();
    Runtime::current().animator().fadeIn(map_.get(), kFadeInSeconds);
    map_->setContinuousZoom(true);
    if (sensor_) return;
    const AppServices& services = main.services();
    if (services.makePositionSensor) sensor_ = services.makePositionSensor();
    if (!sensor_) {
        qCWarning(lcTorvel) << "trip map: no position sensor; the distance cannot be measured";
        return;
    }
    // The Check screen starts it when it watches a trip, and stops it after.
    sensor_->setRequestedUpdateInterval(Globals::userPositionUpdateTimer);
}

void MapManagerForCheckDialog::requestUpdateInterval(int ms) {
    if (sensor_ && sensor_->requestedUpdateInterval() != ms)
        sensor_->setRequestedUpdateInterval(ms);
}

void MapManagerForCheckDialog::addDestinationMarkerToMap() {
    // Before the map is ready every step would fail; without a destination
    // there is nothing to draw. Either way nothing is drawn, as a failed first
    // step would leave it.
    if (!isMapReady_ || !Globals::currentDestination) return;
    const GeoPoint destination = *Globals::currentDestination;
    drawCircle(destination);
    if (!destinationMarker_)
        destinationMarker_ = std::make_unique<MapMarker>(destination, destinationLook());
    else
        destinationMarker_->setPoint(destination);
    if (!map_->addOverlay(destinationMarker_.get())) return;
    qCDebug(lcTorvel).noquote() << "Zoom Level " + QString::number(Options::ZOOM_LEVEL_TO_USE);
    map_->setCenter(destination, Options::ZOOM_LEVEL_TO_USE);
}

void MapManagerForCheckDialog::drawCircle(const GeoPoint& destination) {
    const GeoBounds bounds = boundsAroundKm(destination, Options::SELECTED_RADIUS / 1000.0);
    // One ring overlay, stretched anew at each drawing: the ring of an earlier
    // radius or destination can never stay behind on the map.
    if (!destinationCircle_)
        destinationCircle_ = std::make_unique<MapImageOverlay>(destinationCircle_mc.get(), bounds);
    else
        destinationCircle_->setBounds(bounds);
    map_->addOverlay(destinationCircle_.get());
}

void MapManagerForCheckDialog::removedFromStage() {
    if (isMapReady_) map_->clearOverlays();
}

void MapManagerForCheckDialog::resetUserMaker() {
    userMarker_.reset();
}

void MapManagerForCheckDialog::showUserAt(const GeoPoint& point) {
    if (userMarker_)
        userMarker_->setPoint(point);
    else
        userMarker_ = std::make_unique<MapMarker>(point, userLook());
    // At every report: this brings the marker back after the overlays were cleared.
    if (isMapReady_) map_->addOverlay(userMarker_.get());
}

int MapManagerForCheckDialog::getDistance() const {
    const TripVerdict& verdict = main.lastVerdict();
    return verdict.distanceM < 0 ? -1 : int(std::trunc(verdict.distanceM));
}

double MapManagerForCheckDialog::getProgress() const {
    return main.lastVerdict().progress;
}

void MapManagerForCheckDialog::centerMapOnUserPosition(Event&) {
    if (!isMapReady_ || !userMarker_) return;
    map_->setCenter(userMarker_->point(), kFindMeZoom);
}

void MapManagerForCheckDialog::zoomIn(Event&) {
    zoomBy(1);
}

void MapManagerForCheckDialog::zoomOut(Event&) {
    zoomBy(-1);
}

void MapManagerForCheckDialog::pinchZoom(GestureEvent& event) {
    // One level per gesture event, whatever its size.
    zoomBy(event.scaleX() < 1 ? -1 : 1);
}

void MapManagerForCheckDialog::zoomBy(double levels) {
    if (!isMapReady_) return;
    map_->zoomBy(levels, true);
}
