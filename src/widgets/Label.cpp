/*
 * Styles and fills the text field found in the label's art, keeping whatever else the art's own
 * format sets.
 */
#include "widgets/Label.h"

#include "stage/TextField.h"

Label::Label(QString text)
    : ArtControl(QStringLiteral("Label")),
      text_(std::move(text)),
      field_(textPart(QStringLiteral("field"))) {}

void Label::build() {
    // Art without a field leaves nothing to style.
    if (!field_) return;
    TextFormat format = field_->format();
    format.font = QStringLiteral("Droid Sans");
    format.size = 24;
    format.bold = true;
    field_->setFormat(format);
    field_->setAutoSize(TextField::AutoSize::Left);
    field_->setText(text_);
}
