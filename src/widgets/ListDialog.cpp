#include "widgets/ListDialog.h"

#include <algorithm>
#include <cmath>

#include "stage/Renderer.h"
#include "stage/Runtime.h"
#include "stage/TextField.h"
#include "widgets/List.h"
#include "widgets/ListItem.h"

ListDialog::ListDialog()
    : ArtControl(QStringLiteral("ListDialog"), Build::OnEveryAttach),
      list_(std::make_unique<List>()),
      frame_(part(QStringLiteral("frame"))),
      field_(textPart(QStringLiteral("field"))) {
    replacePlaceholder(part(QStringLiteral("list")), list_.get());
}

ListDialog::~ListDialog() = default;

double ListDialog::frameHeight() const {
    return frame_ ? frame_->height() : 0;
}

void ListDialog::build() {
    if (!field_) return;
    field_->setText(QString());
    field_->setVisible(true);
}

void ListDialog::prepare(QSizeF device) {
    if (!frame_) return;
    const double height = frame_->height();
    frame_->setHeight(kMaxFrameHeight);
    Renderer::prepare(*frame_, Runtime::current().stage(), device);
    frame_->setHeight(height);
    prepareRow(device);
}

void ListDialog::prepareRow(QSizeF device) {
    // The rows' text in a field of its own, never attached: the dialog's image
    // is left as it is. Drawn at the rows' scale, it loads the rows' font at
    // that size and the glyphs the list's texts are most likely made of.
    ListItem row{QString{}};
    const auto* field = dynamic_cast<const TextField*>(row.art()->part(QStringLiteral("field")));
    if (!field) return;
    TextField sample;
    sample.setFormat(field->format());
    sample.setWidth(field->width());
    sample.setHeight(field->height());
    Stage& stage = Runtime::current().stage();
    for (const QString& glyphs :
         {QStringLiteral("0123456789 ,.-()'/"), QStringLiteral("abcdefghijklm"),
          QStringLiteral("nopqrstuvwxyz"), QStringLiteral("ABCDEFGHIJKLM"),
          QStringLiteral("NOPQRSTUVWXYZ")}) {
        sample.setText(glyphs);
        Renderer::prepare(sample, stage, device);
    }
}

void ListDialog::setItems(const QStringList& rows) {
    const double height = std::min(
        static_cast<double>(rows.size()) * List::kRowPitch + kFrameExtra - 1, kMaxFrameHeight);
    if (frame_) frame_->setHeight(height);
    const double stageHeight = Runtime::current().stage().stageHeight();
    setY(std::round((stageHeight - height) / 2));
    list_->setItems(rows);
}
