/*
 * Puts a row's text into its art and switches the pressed look from pointer events on the touch
 * area; reset() lets the list drop that look once a press becomes a drag.
 */
#include "widgets/ListItem.h"

#include "stage/InputEvents.h"
#include "stage/TextField.h"

ListItem::ListItem(QString text)
    : ArtControl(QStringLiteral("ListItem")),
      label_(std::move(text)),
      down_(part(QStringLiteral("down"))),
      hit_(part(QStringLiteral("hit"))),
      field_(textPart(QStringLiteral("field"))) {
    // Made transparent, not hidden, since build() listens for presses on it.
    if (hit_) hit_->setAlpha(0);
}

void ListItem::reset() {
    setShown(down_, false);
}

void ListItem::build() {
    if (field_) {
        // Long place names end in an ellipsis rather than running under the arrow.
        field_->setElideRight(true);
        field_->setText(label_);
    }
    setShown(down_, false);
    if (!hit_) return;
    hit_->addEventListener(PointerEvent::MOUSE_DOWN, [this](Event&) { setShown(down_, true); });
    hit_->addEventListener(PointerEvent::MOUSE_UP, [this](Event&) { setShown(down_, false); });
}
