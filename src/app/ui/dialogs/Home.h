#pragma once
// The Home screen: the user types an address, finds it on the map and goes on
// to the Check screen with "Next". The first press of Find brings the map up
// (a busy indicator turns until it is ready); from then on Find sends the text
// to the destination map controller, which sets the destination and uses this
// screen's list picker for ambiguous answers. The screen manager owns the one
// instance; the screen owns its controls, its art, its list picker and, once
// created, its map controller, whose map view it attaches while it is shown.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/ui/dialogs/Dialog.h"
#include "stage/Animator.h"

struct AppServices;
class Torvel;
class Title;
class Label;
class TextInput;
class Button;
class CircleLoader;
class ListPicker;
class MapManagerForHomeDialog;

class Home final : public Dialog {
public:
    static const QString LOAD_CHECK_DIALOG;  // "load_check": Next was pressed

    // Where the map lies on the screen: a full-width band below the controls.
    static constexpr double kMapX = 0;
    static constexpr double kMapY = 160;
    static constexpr double kMapWidth = 480;
    static constexpr double kMapHeight = 420;
    // Waits after the first press before attaching the map, and after the map
    // is ready before the automatic Find.
    static constexpr double kMapDelaySeconds = 1.0;
    static constexpr double kFadeSeconds = 0.5;

    // `father` hosts the screen's list picker, above every screen.
    explicit Home(Torvel& father);
    ~Home() override;

    // True while the screen's list picker is open; the map controller sets and
    // clears it, the Back key handling clears it too.
    bool hasListPickingOpened = false;

    // The picker that offers ambiguous answers; the map controller opens it.
    ListPicker& listing() const { return *listing_; }
    AppServices& services() const;

    // Called by the map controller, once, when its map view is ready.
    void onMapLoaded();

    void transitionOutActions() override;
    void transtionIncomplete() override;

    // For tests and tools that drive the screen from outside.
    const Title& title() const { return *title_mc; }
    const Label& prompt() const { return *destinationLabel; }
    TextInput& destinationInput() const { return *destination_txt; }
    Button& findButton() const { return *findDestination_btn; }
    Button& nextButton() const { return *goToNextStep_btn; }
    const CircleLoader& busyIndicator() const { return *loader; }
    Art& zoomInArt() const { return *zoomIn_mc; }
    Art& zoomOutArt() const { return *zoomOut_mc; }
    const Art& cloudStrip() const { return *nuvoleMappa_mc; }
    const Art& initialBackground() const { return *background_mc; }
    const Art& mapFrame() const { return *mapBorder_mc; }
    // None until the first press of Find.
    MapManagerForHomeDialog* mapController() const { return mapManager.get(); }
    bool isMapLoading() const { return isLoading; }

private:
    void initUI();
    void findDestinationOnMap();
    void initMap();
    void hideInitialBackground();
    void addMapToStage();
    void goToNextStep();
    void later(std::function<void()> action);

    Torvel& father;
    bool isLoading = false;

    Art* background_mc = nullptr;
    Art* mapBorder_mc = nullptr;
    std::unique_ptr<Art> zoomIn_mc;
    std::unique_ptr<Art> zoomOut_mc;
    std::unique_ptr<Art> nuvoleMappa_mc;

    std::unique_ptr<Title> title_mc;
    std::unique_ptr<Label> destinationLabel;
    std::unique_ptr<TextInput> destination_txt;
    std::unique_ptr<Button> findDestination_btn;
    std::unique_ptr<Button> goToNextStep_btn;
    std::unique_ptr<CircleLoader> loader;
    std::unique_ptr<ListPicker> listing_;
    // After the picker, which it listens to, so it goes first.
    std::unique_ptr<MapManagerForHomeDialog> mapManager;

    // The screen's delayed calls, cancelled should the screen go first.
    std::vector<Animator::TweenId> delayedCalls_;
};
