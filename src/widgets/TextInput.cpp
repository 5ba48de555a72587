#include "widgets/TextInput.h"

#include "stage/InputEvents.h"
#include "stage/TextField.h"

const QColor TextInput::COLOR = QColor(0x88, 0xC4, 0xFF);

namespace {
const QColor kTypedColor(0x00, 0x5B, 0xB5);
// The frame sits inside the plate, the text inside the frame.
constexpr double kFrameInset = 6;
constexpr double kTextInset = 28;
}  // namespace

TextInput::TextInput(QString placeholder, double width)
    : ArtControl(QStringLiteral("TextInput")),
      placeholder_(std::move(placeholder)),
      width_(width),
      up_(part(QStringLiteral("up"))),
      down_(part(QStringLiteral("down"))),
      focus_(part(QStringLiteral("focus"))),
      field_(textPart(QStringLiteral("field"))) {
    if (!field_) return;
    // Readable before the first attach: owners may ask for text() while building a screen.
    field_->setType(TextField::Type::Input);
    field_->setTextColor(COLOR);
    field_->setText(placeholder_);
    field_->setPlaceholderShown(!placeholder_.isEmpty());
}

QString TextInput::text() const {
    return field_ ? field_->text() : QString();
}

void TextInput::build() {
    setPartWidth(up_, width_ - kFrameInset);
    setPartWidth(down_, width_);
    setShown(down_, false);
    setPartWidth(focus_, width_);
    setShown(focus_, false);
    if (!field_) return;
    field_->setWidth(width_ - kTextInset);
    field_->setText(placeholder_);
    field_->setPlaceholderShown(!placeholder_.isEmpty());
    field_->addEventListener(FocusEvent::FOCUS_IN, [this](Event&) { focusIn(); });
    field_->addEventListener(FocusEvent::FOCUS_OUT, [this](Event&) { focusOut(); });
    // An input method may compose into the field before it has the focus.
    field_->addEventListener(TextField::PLACEHOLDER_CLEARED,
                             [this](Event&) { field_->setTextColor(kTypedColor); });
}

void TextInput::focusIn() {
    setShown(focus_, true);
    field_->clearPlaceholder();
    field_->setTextColor(kTypedColor);
}

void TextInput::focusOut() {
    setShown(focus_, false);
    if (!placeholder_.isEmpty() && field_->text().isEmpty()) {
        field_->setText(placeholder_);
        field_->setTextColor(COLOR);
        field_->setPlaceholderShown(true);
    }
}
