#include "app/Torvel.h"

#include "app/AppServices.h"
#include "app/LabelledGeocoder.h"
#include "app/ui/DialogManager.h"
#include "stage/ArtLibrary.h"
#include "stage/InputEvents.h"
#include "stage/Runtime.h"

namespace {
// Where the footer picture lies on the root at launch, beneath the splash.
constexpr double kFooterImgY = 680;
}  // namespace

Torvel::Torvel(AppServices& services) : services_(services) {
    setName(QStringLiteral("Torvel"));
    // Answers that share a name must reach the list picker as different texts.
    services_.makeGeocoder = LabelledGeocoder::labelling(std::move(services_.makeGeocoder));
    Runtime& runtime = Runtime::current();
    // The screens build their look when attached, and the list pickers attach
    // themselves to the root while they are built, so the root is on the stage first.
    runtime.stage().addChild(this);
    runtime.stage().setScaleMode(Stage::ScaleMode::ExactFit);

    footerImg_ = ArtLibrary::create(QStringLiteral("FooterImg"));
    footerimg_mc = footerImg_.get();
    footerimg_mc->setName(QStringLiteral("footerimg_mc"));
    footerimg_mc->setPosition(0, kFooterImgY);
    addChild(footerimg_mc);

    dialogManager_ = std::make_unique<DialogManager>(*this);

    // The Back key is the phone's; elsewhere the platform keeps its own keys.
    Application& app = runtime.application();
    if (app.isArm()) {
        // Subscribed before any picker or overlay, so these always run first.
        keyDown_ = app.on<KeyEvent>(KeyEvent::KEY_DOWN, [this](KeyEvent& e) { preventClosing(e); });
        keyUp_ = app.on<KeyEvent>(KeyEvent::KEY_UP, [this](KeyEvent& e) { ignoreEvent(e); });
    }
}

Torvel::~Torvel() {
    if (Runtime* runtime = Runtime::currentOrNull()) {
        if (keyDown_) runtime->application().removeEventListener(keyDown_);
        if (keyUp_) runtime->application().removeEventListener(keyUp_);
    }
}

void Torvel::preventClosing(KeyEvent& event) {
    if (event.keyCode() != Application::BACK) return;
    // Only when nothing is open may Back take the user back to the main screen.
    const bool handled =
        dialogManager_->isThereAnyListPickingOpened() || dialogManager_->canGoBackToNavigation();
    if (!handled) return;  // the platform leaves the application
    event.preventDefault();
    event.stopPropagation();
    dialogManager_->listPickerClosedByBackButton();
}

void Torvel::ignoreEvent(KeyEvent& event) {
    if (event.keyCode() != Application::BACK) return;
    event.preventDefault();
    event.stopPropagation();
}
