/*
 * Stretches the bar and styles the title text by setting values outright, so running again adds
 * nothing up.
 */
#include "widgets/Title.h"

#include "stage/TextField.h"

Title::Title(QString text, double width)
    : ArtControl(QStringLiteral("Title"), Build::OnEveryAttach),
      text_(std::move(text)),
      width_(width),
      bar_(part(QStringLiteral("bar"))),
      field_(textPart(QStringLiteral("field"))) {}

void Title::build() {
    setPartWidth(bar_, width_);
    if (!field_) return;
    TextFormat format = field_->format();
    format.font = QStringLiteral("Droid Sans");
    format.size = 21;
    format.bold = true;
    field_->setFormat(format);
    field_->setAutoSize(TextField::AutoSize::Left);
    // An empty title keeps what the field holds; otherwise this replaces, at every attach, a text
    // set through field().
    if (!text_.isEmpty()) field_->setText(text_);
}
