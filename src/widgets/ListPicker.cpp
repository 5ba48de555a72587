#include "widgets/ListPicker.h"

#include "core/DebugLog.h"
#include "stage/InputEvents.h"
#include "stage/Renderer.h"
#include "stage/Runtime.h"
#include "widgets/ListDialog.h"
#include "widgets/ListEvent.h"

const QString ListPicker::ON_OPEN = QStringLiteral("opened");
const QString ListPicker::ON_CLOSE = QStringLiteral("closed");

ListPicker::ListPicker(DisplayContainer* container, DisplayContainer* screenToHide)
    : ArtControl(QStringLiteral("ListPicker")),
      myContainer_(container),
      containerToHide_(screenToHide),
      dialog_(std::make_unique<ListDialog>()),
      block_(part(QStringLiteral("block"))) {
    replacePlaceholder(part(QStringLiteral("dlg")), dialog_.get());
    // The backdrop's fade repaints the whole screen every frame: the rows on
    // top of it are then one blit instead of their art and texts again.
    dialog_->setCacheAsBitmap(true);
}

ListPicker::~ListPicker() {
    if (keyListener_)
        if (Runtime* rt = Runtime::currentOrNull())
            rt->application().removeEventListener(keyListener_);
}

void ListPicker::build() {
    if (block_) {
        const Stage& stage = Runtime::current().stage();
        block_->setAlpha(0);
        block_->setVisible(false);
        block_->setWidth(stage.stageWidth());
        block_->setHeight(stage.stageHeight());
    }
    dialog_->setVisible(false);
    dialog_->addEventListener(ListEvent::CLICK, [this](Event&) { doListClick(); });
    dialog_->addEventListener(ListEvent::RENDERED, [this](Event& e) { doListRendered(e); });
    // The owner's single attach only prepares the picker; show() keeps it attached.
    if (!opening_ && parent()) parent()->removeChild(this);
}

void ListPicker::prepare(QSizeF device, const QStringList& rows) {
    // Open, it has been drawn already; not built, the backdrop has no size yet.
    if (!block_ || parent() || !isBuilt()) return;
    Stage& stage = Runtime::current().stage();
    const double alpha = block_->alpha();
    const bool shown = block_->visible();
    block_->setAlpha(1);
    block_->setVisible(true);
    Renderer::prepare(*block_, stage, device);
    block_->setVisible(shown);
    block_->setAlpha(alpha);
    dialog_->prepare(device);
    if (rows.isEmpty()) return;
    // The rows take their final form (their mask, their places) only on the
    // stage: the picker joins it hidden, is filled and drawn, and leaves. Its
    // list keeps the rows, and the dialog the image of them.
    const bool visible = this->visible();
    setVisible(false);
    preparing_ = true;
    opening_ = true;
    myContainer_->addChild(this);
    opening_ = false;
    dialog_->setItems(rows);
    dialog_->setAlpha(1);
    dialog_->setVisible(true);
    Renderer::prepare(*dialog_, stage, device);
    dialog_->setVisible(false);
    myContainer_->removeChild(this);
    preparing_ = false;
    setVisible(visible);
}

void ListPicker::show(const QStringList& rows) {
    // With no rows the list never reports itself drawn: the screen would stay hidden.
    if (rows.isEmpty()) {
        qCWarning(lcTorvel) << "widgets: refused to open a list picker without rows";
        return;
    }
    opening_ = true;
    myContainer_->addChild(this);
    opening_ = false;
    containerToHide_->setVisible(false);
    dialog_->setItems(rows);
    Application& app = Runtime::current().application();
    if (app.isArm() && !keyListener_)
        keyListener_ = app.on<KeyEvent>(KeyEvent::KEY_UP, [this](KeyEvent& e) { handleKeys(e); });
    announce(ON_OPEN);
}

void ListPicker::doListRendered(Event& e) {
    e.stopImmediatePropagation();
    if (preparing_) return;
    myContainer_->addChild(this);
    containerToHide_->setVisible(false);
    dialog_->setAlpha(1);
    dialog_->setVisible(true);
    if (!block_) return;
    block_->setAlpha(0);
    block_->setVisible(true);
    TweenOptions fade;
    fade.ease = Ease::QuadOut;
    Runtime::current().animator().to(block_, kFadeSeconds, {{Prop::Alpha, 1.0}}, std::move(fade));
}

void ListPicker::doListClick() {
    close();
}

void ListPicker::handleKeys(KeyEvent& e) {
    if (e.keyCode() != Application::BACK) return;
    close();
    e.preventDefault();
    e.stopPropagation();
}

void ListPicker::close() {
    dialog_->setVisible(false);
    auto finished = [this] {
        containerToHide_->setVisible(true);
        if (parent() == myContainer_) myContainer_->removeChild(this);
    };
    if (block_) {
        TweenOptions fade;
        fade.ease = Ease::QuadOut;
        fade.onComplete = finished;
        Runtime::current().animator().fadeOut(block_, kFadeSeconds, std::move(fade));
    } else {
        finished();
    }
    if (keyListener_) {
        Runtime::current().application().removeEventListener(keyListener_);
        keyListener_ = 0;
    }
    announce(ON_CLOSE);
}

void ListPicker::announce(const QString& type) {
    Event fromPicker(type, true);
    dispatchEvent(fromPicker);
    // The screen is not the picker's ancestor; its own listeners hear the news directly.
    Event onScreen(type, false);
    containerToHide_->dispatchEvent(onScreen);
}
