#pragma once
// The root of the application: the top display container, on the stage for the
// life of the process. It fits the design surface to the screen, creates the
// screen manager (which builds and owns every screen) and, on the phone,
// handles the Back key: close what is open, else go back to the main screen,
// else leave the key to the platform. Screens place their list pickers and
// confirmation overlays on it, above everything else.
// The shell or a test fixture creates one, after the Runtime; `services` must
// outlive it. Its geocoder factory is wrapped, once, so that every geocoder a
// screen makes labels answers that share a name (LabelledGeocoder).
#include <memory>

#include "stage/Art.h"
#include "stage/DisplayContainer.h"
#include "stage/EventDispatcher.h"

struct AppServices;
class DialogManager;
class KeyEvent;

class Torvel final : public DisplayContainer {
public:
    explicit Torvel(AppServices& services);
    ~Torvel() override;

    AppServices& services() const { return services_; }
    DialogManager& dialogManager() const { return *dialogManager_; }

    // The footer picture beneath the splash; the screen manager slides it away
    // and takes it off the root when the splash ends.
    Art* footerimg_mc = nullptr;

    // Application key handlers, subscribed on the phone only.
    void preventClosing(KeyEvent& event);
    void ignoreEvent(KeyEvent& event);

private:
    AppServices& services_;
    std::unique_ptr<Art> footerImg_;
    std::unique_ptr<DialogManager> dialogManager_;
    ListenerId keyDown_ = 0;
    ListenerId keyUp_ = 0;
};
