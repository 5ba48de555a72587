#include "widgets/ComboBox.h"

#include "stage/InputEvents.h"
#include "stage/TextField.h"

namespace {
// The arrow keeps this distance from the right end, whatever the width.
constexpr double kArrowFromRight = 55;
}  // namespace

ComboBox::ComboBox(QString text, double width)
    : ArtControl(QStringLiteral("ComboBox")),
      text_(std::move(text)),
      width_(width),
      up_(part(QStringLiteral("up"))),
      down_(part(QStringLiteral("down"))),
      hit_(part(QStringLiteral("hit"))),
      arrow_(part(QStringLiteral("arrow"))),
      field_(textPart(QStringLiteral("field"))) {
    if (hit_) hit_->setAlpha(0);
}

// The stored text is the choice, readable before the look is built.
QString ComboBox::label() const {
    return text_;
}

void ComboBox::setLabel(const QString& text) {
    text_ = text;
    if (field_) field_->setText(text_);
}

void ComboBox::build() {
    if (field_) field_->setText(text_);
    setPartWidth(up_, width_);
    setPartWidth(down_, width_);
    setShown(down_, false);
    if (arrow_) arrow_->setX(width_ - kArrowFromRight);
    if (!hit_) return;
    hit_->setWidth(width_);
    hit_->addEventListener(PointerEvent::MOUSE_DOWN, [this](Event&) { setShown(down_, true); });
    hit_->addEventListener(PointerEvent::MOUSE_UP, [this](Event&) { setShown(down_, false); });
}
