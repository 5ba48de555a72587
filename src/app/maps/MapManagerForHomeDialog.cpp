/*
 * Turns address lookups into the current destination in Globals. The constructor builds a hidden
 * map and subscribes to it and to Home's list; the map's ready event then fades it in and creates
 * the geocoder. A lookup's answers come back through callbacks: a single one is chosen at once,
 * while several go through Home's list and return as a click. Both routes end in choose, which
 * updates the map, Globals and the marker, and a later drag of the marker overwrites the point
 * alone.
 */
#include "app/maps/MapManagerForHomeDialog.h"

#include <utility>

#include "app/AppServices.h"
#include "app/Globals.h"
#include "app/ui/dialogs/Home.h"
#include "core/DebugLog.h"
#include "map/geocoding/AddressGeocoder.h"
#include "map/tiles/TileSource.h"
#include "map/view/MapMarker.h"
#include "map/view/MapView.h"
#include "map/view/MarkerEvent.h"
#include "stage/ArtLibrary.h"
#include "stage/InputEvents.h"
#include "stage/Runtime.h"
#include "widgets/ListEvent.h"
#include "widgets/ListPicker.h"

namespace {
std::unique_ptr<TileSource> makeTileSource(const AppServices& services) {
    // Without a map service the view never becomes ready, and Home keeps waiting.
    if (!services.makeTileSource) return nullptr;
    return services.makeTileSource();
}
}  // namespace

// The initialisers read the parameter home, not the member main: tileSource_ and _map are declared
// before main, so main is not yet bound when they run.
MapManagerForHomeDialog::MapManagerForHomeDialog(Home& home, double x, double y, double width,
                                                 double height)
    : tileSource_(makeTileSource(home.services())),
      _map(std::make_unique<MapView>(
          tileSource_.get(),
          MapView::Services{Runtime::current().scheduler(), Runtime::current().animator()})),
      main(home) {
    _map->setSiteAddress(home.services().mapSiteAddress);
    _map->setKey(home.services().mapKey);
    _map->setPosition(x, y);
    _map->setSensor(true);
    _map->setSize(width, height);
    // It fades in once it has something to show.
    _map->setVisible(false);
    // The starting point for the fade-in that onMapReady runs.
    _map->setAlpha(0);

    _map->addEventListener(MapView::READY, [this](Event&) { onMapReady(); });
    _map->addEventListener(PointerEvent::DOUBLE_CLICK, [this](Event&) { zoomBy(1); });
    _map->on<GestureEvent>(GestureEvent::GESTURE_ZOOM, [this](GestureEvent& e) { pinchZoom(e); });

    // The id is kept because the list belongs to Home, not to this object, and the handler
    // captures this.
    listClick_ = main.listing().on<ListEvent>(ListEvent::CLICK,
                                              [this](ListEvent& e) { destinationChoosen(e); });
}

MapManagerForHomeDialog::~MapManagerForHomeDialog() {
    // Without this a later click in Home's list would call into a destroyed controller. The list
    // must therefore still exist when the destructor runs.
    main.listing().removeEventListener(listClick_);
}

void MapManagerForHomeDialog::onMapReady() {
    qCInfo(lcTorvel) << "home map: ready";
    main.onMapLoaded();
    Runtime::current().animator().fadeIn(_map.get(), kFadeInSeconds);
    _map->setCenter(GeoPoint(kStartLatitude, kStartLongitude), kStartZoom);
    _map->setContinuousZoom(true);

    const AppServices& services = main.services();
    if (services.makeGeocoder) geocoder = services.makeGeocoder();
    if (!geocoder) {
        qCWarning(lcTorvel) << "home map: no geocoder; addresses cannot be looked up";
        return;
    }
    geocoder->onSuccess = [this](const QList<GeocodeResult>& r) { geocodingSuccessHandler(r); };
    geocoder->onFailure = [this](const QString& reason) { geocodingFailureHandler(reason); };
}

void MapManagerForHomeDialog::findOnMapGeoLocation(const QString& text) {
    if (geocoder) geocoder->geocode(text);
}

void MapManagerForHomeDialog::zoomIn(Event&) {
    zoomBy(1);
}

void MapManagerForHomeDialog::zoomOut(Event&) {
    zoomBy(-1);
}

void MapManagerForHomeDialog::zoomBy(double levels) {
    // Before the map is ready a zoom has nothing to act on: ignored.
    if (!_map->isReady()) return;
    _map->zoomBy(levels, true);
}

void MapManagerForHomeDialog::pinchZoom(GestureEvent& event) {
    // Only the direction of the pinch counts, not its size: a scale of 0.8 and one of 0.3 both go
    // one level out, and 1.5 goes one level in.
    zoomBy(event.scaleX() < 1 ? -1 : 1);
}

void MapManagerForHomeDialog::geocodingSuccessHandler(const QList<GeocodeResult>& results) {
    qCInfo(lcTorvel) << "home map:" << results.size() << "answers";
    // Both lists are emptied for every answer, so after one result or none they stay empty. With
    // no result the earlier destination and marker are left alone.
    destinationsArray.clear();
    destinationsLabelArray.clear();
    if (results.size() > 1) {
        // DialogManager reads this flag for the Back key. A pick clears it in destinationChoosen,
        // and closing by Back clears it in listPickerClosedByBackButton.
        main.hasListPickingOpened = true;
        if (results.size() > kMaxListedAnswers)
            qCInfo(lcTorvel) << "home map: offering the first" << kMaxListedAnswers;
        // first() must not be asked for more than the list holds, hence the minimum: 3 answers
        // give 3 rows, 55 give 40.
        for (const GeocodeResult& result :
             results.first(std::min<qsizetype>(results.size(), kMaxListedAnswers))) {
            destinationsArray << result;
            destinationsLabelArray << result.address;
        }
        main.listing().show(destinationsLabelArray);
    } else if (results.size() == 1) {
        choose(results.first());
    }
}

void MapManagerForHomeDialog::geocodingFailureHandler(const QString&) {
    // The user sees nothing: the previous destination simply stays.
    qCDebug(lcTorvel) << "fail";
}

// The position has to be stored before addMarkerToMap, which dereferences it. Point and name are
// written to Globals together, since Bookmarks saves and compares them as a pair.
void MapManagerForHomeDialog::choose(const GeocodeResult& result) {
    currentPosition_ = GeoPoint(result.point.lat(), result.point.lng());
    _map->setCenter(*currentPosition_, kChosenZoom);
    Globals::currentDestination = *currentPosition_;
    Globals::currentDestinationName = result.address;
    addMarkerToMap();
}

void MapManagerForHomeDialog::addMarkerToMap() {
    // A marker that cannot be made or shown leaves the destination set all the same.
    if (!destinationMarker_) {
        // The marker is made at the first choice and only moved afterwards, so its drag handler is
        // attached once.
        IconLook look;
        look.draggable = true;
        look.radius = kMarkerRadius;
        look.shadow = true;
        destinationMarker_ = std::make_unique<MapMarker>(
            *currentPosition_, ArtLibrary::create(QStringLiteral("mcMarker")), look);
        destinationMarker_->on<MarkerEvent>(
            MapMarker::DRAG_END, [this](MarkerEvent& e) { draggedDestinationMarker(e); });
    } else {
        destinationMarker_->setPoint(*currentPosition_);
    }
    if (!_map->hasOverlay(destinationMarker_.get())) _map->addOverlay(destinationMarker_.get());
}

// The click brings back only the row's text, so the point is found again by comparing addresses; a
// text that matches none changes nothing but the flag.
void MapManagerForHomeDialog::destinationChoosen(ListEvent& event) {
    main.hasListPickingOpened = false;
    // Equal address texts are each chosen in turn: the last of them stays.
    for (const GeocodeResult& result : std::as_const(destinationsArray))
        if (result.address == event.label) choose(result);
}

// Bookmarks compares coordinates as well as the name, so a moved pin counts as a new bookmark even
// under a saved name.
void MapManagerForHomeDialog::draggedDestinationMarker(MarkerEvent& event) {
    // The address text stays the one that was found: the user only nudged the pin.
    Globals::currentDestination = event.point();
}
