/*
 * Dresses the button's art and swaps its two looks on pointer events. The constructor finds the
 * parts; build() applies the stored style, width and caption once, on the first attach, and adds
 * the press and release listeners. A part may be null, and the others are still set up.
 */
#include "widgets/Button.h"

#include "stage/InputEvents.h"
#include "stage/TextField.h"

const QString Button::REGULAR = QStringLiteral("regular");
const QString Button::TRIGGER = QStringLiteral("trigger");

Button::Button(QString caption, double width, QString style)
    : ArtControl(QStringLiteral("Button")),
      caption_(std::move(caption)),
      width_(width),
      style_(std::move(style)),
      up_(part(QStringLiteral("up"))),
      down_(part(QStringLiteral("down"))),
      hit_(part(QStringLiteral("hit"))),
      field_(textPart(QStringLiteral("field"))) {
    // The touch area is drawn opaque so that it can be seen in the art; it must not hide the looks.
    if (hit_) hit_->setAlpha(0);
}

// width_ stays as constructed and build() applies that one, so a width given before the first
// attach does not last.
void Button::setWidth(double width) {
    if (!acceptFinite("width", width)) return;
    setPartWidth(hit_, width);
    setPartWidth(up_, width);
    setPartWidth(down_, width);
    setPartWidth(field_, width);
}

void Button::setLabel(const QString& caption) {
    caption_ = caption;
    if (field_) field_->setText(caption_);
}

void Button::build() {
    if (style_ == TRIGGER && field_) {
        TextFormat format = field_->format();
        format.font = QStringLiteral("Droid Sans");
        format.size = 28;
        format.align = TextFormat::Align::Left;
        field_->setFormat(format);
        // The shift is relative to where the field already lies, so it must run only once: a
        // second run would add another 8 and -4.
        field_->setPosition(field_->x() + 8, field_->y() - 4);
    }
    setWidth(width_);
    if (field_) field_->setText(caption_);
    setShown(down_, false);
    addEventListener(PointerEvent::MOUSE_DOWN, [this](Event&) {
        setShown(down_, true);
        setShown(up_, false);
    });
    addEventListener(PointerEvent::MOUSE_UP, [this](Event&) {
        setShown(up_, true);
        setShown(down_, false);
    });
}
