/*
 * Keeps the drawings in step with selected_ through a press and a release. pressed() changes only
 * what is shown; released() settles the drawings and then flips selected_. build() connects both
 * to the touch area, and setSelected() changes the state from code.
 */
#include "widgets/CheckBox.h"

#include "stage/InputEvents.h"
#include "stage/TextField.h"

CheckBox::CheckBox(QString caption, bool selected)
    : ArtControl(QStringLiteral("CheckBox")),
      caption_(std::move(caption)),
      selected_(selected),
      up_(part(QStringLiteral("up"))),
      down_(part(QStringLiteral("down"))),
      uup_(part(QStringLiteral("uup"))),
      udown_(part(QStringLiteral("udown"))),
      hit_(part(QStringLiteral("hit"))),
      field_(textPart(QStringLiteral("field"))) {}

void CheckBox::setSelected(bool selected) {
    selected_ = selected;
    setShown(uup_, !selected_);
}

void CheckBox::build() {
    if (hit_) hit_->setAlpha(0);
    if (field_) {
        TextFormat format = field_->format();
        format.font = QStringLiteral("Droid Sans");
        format.size = 28;
        format.align = TextFormat::Align::Right;
        field_->setFormat(format);
        field_->setAutoSize(TextField::AutoSize::Right);
        field_->setText(caption_);
    }
    setShown(uup_, !selected_);
    setShown(udown_, false);
    setShown(down_, false);
    // Without a touch area the box still shows its state, but only setSelected() can change it.
    if (!hit_) return;
    hit_->addEventListener(PointerEvent::MOUSE_DOWN, [this](Event&) { pressed(); });
    hit_->addEventListener(PointerEvent::MOUSE_UP, [this](Event&) { released(); });
}

void CheckBox::pressed() {
    if (!selected_) {
        setShown(uup_, false);
        setShown(udown_, true);
    }
    setShown(down_, true);
    setShown(up_, false);
}

// Branches on the state before the flip: from false, uup_ is hidden and selected_ ends true; from
// true, uup_ is shown again and selected_ ends false.
void CheckBox::released() {
    if (!selected_) {
        setShown(udown_, false);
        // A press that began elsewhere never hid the normal overlay.
        setShown(uup_, false);
    } else {
        setShown(uup_, true);
    }
    setShown(up_, true);
    setShown(down_, false);
    selected_ = !selected_;
}
