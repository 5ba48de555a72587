#include "app/ui/dialogs/Home.h"

#include "app/Torvel.h"
#include "app/maps/MapManagerForHomeDialog.h"
#include "app/ui/InterfaceTexts.h"
#include "app/ui/dialogs/Options.h"
#include "core/DebugLog.h"
#include "map/view/MapOverlay.h"
#include "map/view/MapView.h"
#include "stage/ArtLibrary.h"
#include "stage/InputEvents.h"
#include "stage/Runtime.h"
#include "stage/TextField.h"
#include "widgets/Button.h"
#include "widgets/CircleLoader.h"
#include "widgets/Label.h"
#include "widgets/ListPicker.h"
#include "widgets/TextInput.h"
#include "widgets/Title.h"

const QString Home::LOAD_CHECK_DIALOG = QStringLiteral("load_check");

namespace {
// Layout on the 480 x 800 surface, below the title bar and above the footer menu.
constexpr QPointF kPromptAt(16, 60);
constexpr QPointF kInputAt(10, 97);
constexpr double kInputWidth = 300;
constexpr QPointF kFindAt(320, 97);
constexpr double kFindWidth = 150;
constexpr QPointF kNextAt(294, 632);
constexpr double kNextWidth = 170;
// Over the right-hand side of the map, zoom-in above zoom-out.
constexpr QPointF kZoomInAt(404, 190);
constexpr QPointF kZoomOutAt(404, 262);
}  // namespace

Home::Home(Torvel& root) : father(root) {
    setName(QStringLiteral("Home"));
    // The screen's own art, beneath the controls: the picture that stands for
    // the map until there is one, and the map's frame.
    background_mc = addArt(QStringLiteral("mcHomeBackground"));
    background_mc->setName(QStringLiteral("background_mc"));
    background_mc->setPosition(kMapX, kMapY);
    mapBorder_mc = addArt(QStringLiteral("MapBorder"));
    mapBorder_mc->setName(QStringLiteral("mapBorder_mc"));
    mapBorder_mc->setPosition(kMapX, kMapY);
    initUI();
}

Home::~Home() {
    if (Runtime* rt = Runtime::currentOrNull())
        for (Animator::TweenId id : delayedCalls_) rt->animator().kill(id);
}

AppServices& Home::services() const {
    return father.services();
}

void Home::initUI() {
    isLoading = false;
    hasListPickingOpened = false;
    zoomIn_mc = ArtLibrary::create(QStringLiteral("mcZoomIn"));
    zoomIn_mc->setName(QStringLiteral("zoomIn_mc"));
    zoomOut_mc = ArtLibrary::create(QStringLiteral("mcZoomOut"));
    zoomOut_mc->setName(QStringLiteral("zoomOut_mc"));
    nuvoleMappa_mc = ArtLibrary::create(QStringLiteral("mcNuvoleMappa"));
    nuvoleMappa_mc->setName(QStringLiteral("nuvoleMappa_mc"));

    // Decoration over the map: the map must still take the finger beneath it.
    setSubtreeMouseEnabled(nuvoleMappa_mc.get(), false);
    setSubtreeMouseEnabled(mapBorder_mc, false);
    setSubtreeMouseEnabled(background_mc, false);
    mapBorder_mc->setVisible(false);
    mapBorder_mc->setAlpha(0);
    loader = std::make_unique<CircleLoader>();

    // The texts are the language's at construction; a new language needs a restart.
    const InterfaceTexts texts(Options::SELECTED_LANGUAGE);
    //: The screen's title, a name kept in Italian too.
    title_mc = std::make_unique<Title>(texts.translate("Home", "Home"));
    addChild(title_mc.get());

    //: Above the address field.
    destinationLabel = std::make_unique<Label>(texts.translate("Home", "Write destination"));
    destinationLabel->setPosition(kPromptAt.x(), kPromptAt.y());
    //: Placeholder of the address field, until the user types.
    destination_txt =
        std::make_unique<TextInput>(texts.translate("Home", "Address..."), kInputWidth);
    destination_txt->setPosition(kInputAt.x(), kInputAt.y());
    // Enter in the field, from a keyboard or an on-screen one, is Find.
    destination_txt->addEventListener(TextField::ENTER, [this](Event&) { findDestinationOnMap(); });
    if (TextField* field = destination_txt->field()) field->setEnterKeyType(Qt::EnterKeySearch);
    //: Button: looks the typed address up on the map.
    findDestination_btn = std::make_unique<Button>(texts.translate("Home", "Find"), kFindWidth);
    findDestination_btn->setPosition(kFindAt.x(), kFindAt.y());
    //: Button: goes on to the trip screen with the chosen destination.
    goToNextStep_btn = std::make_unique<Button>(texts.translate("Home", "Next"), kNextWidth);
    goToNextStep_btn->setPosition(kNextAt.x(), kNextAt.y());
    goToNextStep_btn->setVisible(false);
    // Both act as soon as the finger goes down.
    findDestination_btn->addEventListener(PointerEvent::MOUSE_DOWN,
                                          [this](Event&) { findDestinationOnMap(); });
    goToNextStep_btn->addEventListener(PointerEvent::MOUSE_DOWN,
                                       [this](Event&) { goToNextStep(); });
    addChild(destinationLabel.get());
    addChild(destination_txt.get());
    addChild(findDestination_btn.get());
    addChild(goToNextStep_btn.get());

    // The picker prepares itself on this one attach and leaves the root again.
    listing_ = std::make_unique<ListPicker>(&father, this);
    father.addChild(listing_.get());
}

void Home::findDestinationOnMap() {
    if (isLoading) return;
    if (!mapManager) {
        initMap();
        return;
    }
    const QString text = destination_txt->text();
    if (text == destination_txt->defaultLabel() || text.isEmpty()) return;
    // The text as typed, whichever keyboard or input method typed it.
    qCInfo(lcTorvel).noquote() << "home: searching for" << QStringLiteral("\"%1\"").arg(text);
    goToNextStep_btn->setVisible(true);
    mapManager->findOnMapGeoLocation(text);
}

void Home::initMap() {
    isLoading = true;
    mapManager =
        std::make_unique<MapManagerForHomeDialog>(*this, kMapX, kMapY, kMapWidth, kMapHeight);

    zoomIn_mc->addEventListener(PointerEvent::CLICK, [this](Event& e) { mapManager->zoomIn(e); });
    zoomOut_mc->addEventListener(PointerEvent::CLICK, [this](Event& e) { mapManager->zoomOut(e); });
    zoomIn_mc->setPosition(kZoomInAt.x(), kZoomInAt.y());
    zoomOut_mc->setPosition(kZoomOutAt.x(), kZoomOutAt.y());
    zoomIn_mc->setVisible(false);
    zoomOut_mc->setVisible(false);
    addChild(zoomIn_mc.get());
    addChild(zoomOut_mc.get());

    const Stage& stage = Runtime::current().stage();
    loader->setPosition(stage.stageWidth() / 2.0, stage.stageHeight() / 2.0);
    hideInitialBackground();
    addChild(loader.get());
    later([this] { addMapToStage(); });
}

void Home::hideInitialBackground() {
    Animator& animator = Runtime::current().animator();
    animator.fadeOut(background_mc, kFadeSeconds);
    mapBorder_mc->setVisible(true);
    animator.to(mapBorder_mc, kFadeSeconds, {{Prop::Alpha, 1.0}});
}

void Home::addMapToStage() {
    MapView* map = mapManager->_map.get();
    // Nothing is ever put beneath the map, so once attached it is in its place.
    if (map->parent() == this) return;
    // Beneath all of the screen's own content (only the screen's ground lies lower).
    addChildAt(map, childIndex(background_mc));
}

void Home::onMapLoaded() {
    isLoading = false;
    mapManager->_map->setVisible(true);
    zoomIn_mc->setVisible(true);
    zoomOut_mc->setVisible(true);
    if (loader->parent() == this) removeChild(loader.get());

    addChild(nuvoleMappa_mc.get());
    addChild(zoomOut_mc.get());
    addChild(zoomIn_mc.get());
    nuvoleMappa_mc->setPosition(kMapX, kMapY);
    nuvoleMappa_mc->setAlpha(0);
    Runtime::current().animator().to(nuvoleMappa_mc.get(), kFadeSeconds, {{Prop::Alpha, 1.0}});

    // An address typed before the first press is searched without another one.
    later([this] { findDestinationOnMap(); });
}

void Home::goToNextStep() {
    Event e(LOAD_CHECK_DIALOG);
    dispatchEvent(e);
}

void Home::transitionOutActions() {
    if (!mapManager) return;
    MapView* map = mapManager->_map.get();
    if (map->parent() == this) removeChild(map);
}

void Home::transtionIncomplete() {
    if (mapManager) addMapToStage();
}

void Home::later(std::function<void()> action) {
    delayedCalls_.push_back(
        Runtime::current().animator().delayedCall(kMapDelaySeconds, std::move(action)));
}
