/*
 * Turns a tap on OK or, on ARM, a key press into one REMOVE_DIALOG event for the owner. Each entry
 * to the stage resizes the background and subscribes to the application's keys. Both ways of
 * confirming meet in onOkClick, which drops the key listeners before it dispatches, so the next
 * showing has to subscribe again.
 */
#include "app/ui/dialogs/Confirm.h"

#include "app/ui/InterfaceTexts.h"
#include "app/ui/dialogs/Options.h"
#include "stage/InputEvents.h"
#include "stage/Runtime.h"
#include "stage/TextField.h"
#include "widgets/Button.h"

const QString Confirm::REMOVE_DIALOG = QStringLiteral("remove");

namespace {
// Centred near the bottom, below the message.
constexpr double kOkX = 143;
constexpr double kOkY = 600;
}  // namespace

// Its own bg_mc is the background, stretched to the stage when shown.
Confirm::Confirm() : Dialog(false) {
    setName(QStringLiteral("Confirm"));
    art_ = addArt(QStringLiteral("Confirm"));
    bg_mc = art_->part(QStringLiteral("bg_mc"));
    label_txt = art_->textPart(QStringLiteral("label_txt"));

    const InterfaceTexts texts(Options::SELECTED_LANGUAGE);
    //: Button: acknowledges the message; "OK" in Italian too.
    ok_btn = std::make_unique<Button>(texts.translate("Confirm", "OK"));
    ok_btn->setPosition(kOkX, kOkY);
    addChild(ok_btn.get());
    ok_btn->addEventListener(PointerEvent::MOUSE_UP, [this](Event&) { onOkClick(); });

    // The target test passes over events that concern a child, not the overlay itself.
    addEventListener(Event::ADDED_TO_STAGE, [this](Event& e) {
        if (e.target() == this) initUi();
    });

    //: The arrival alarm's message.
    if (label_txt) label_txt->setText(texts.translate("Confirm", "Destination has been reached!"));
}

// The key listeners sit on the application and capture `this`, so they must not outlive the
// overlay.
Confirm::~Confirm() {
    unsubscribeKeys();
}

void Confirm::initUi() {
    Runtime& runtime = Runtime::current();
    if (bg_mc) {
        bg_mc->setWidth(runtime.stage().stageWidth());
        bg_mc->setHeight(runtime.stage().stageHeight());
    }
    Application& app = runtime.application();
    // Elsewhere no key is listened to and the button alone confirms.
    if (!app.isArm()) return;
    // A non-zero id means still subscribed: being shown again without a confirmation adds no
    // second listener.
    if (!keyDown_)
        keyDown_ = app.on<KeyEvent>(KeyEvent::KEY_DOWN, [this](KeyEvent& e) { onBackClick(e); });
    if (!keyUp_)
        keyUp_ = app.on<KeyEvent>(KeyEvent::KEY_UP,
                                  [this](KeyEvent& e) { stopBackEventPropagation(e); });
}

void Confirm::onBackClick(KeyEvent& event) {
    // Whatever the key: the message only needs acknowledging.
    event.preventDefault();
    event.stopPropagation();
    onOkClick();
}

void Confirm::stopBackEventPropagation(KeyEvent& event) {
    if (event.keyCode() != Application::BACK) return;
    event.preventDefault();
    event.stopPropagation();
}

void Confirm::onOkClick() {
    // Before the dispatch, so that further key presses while the owner slides the overlay out
    // don't confirm again.
    unsubscribeKeys();
    Event e(REMOVE_DIALOG);
    dispatchEvent(e);
}

void Confirm::unsubscribeKeys() {
    // The destructor comes here too, possibly when no runtime is left to unsubscribe from.
    Runtime* runtime = Runtime::currentOrNull();
    if (!runtime) return;
    if (keyDown_) runtime->application().removeEventListener(keyDown_);
    if (keyUp_) runtime->application().removeEventListener(keyUp_);
    // Zero lets initUi subscribe again and makes a repeated call do nothing.
    keyDown_ = keyUp_ = 0;
}
