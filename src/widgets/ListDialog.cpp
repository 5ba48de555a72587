#include "widgets/ListDialog.h"

#include <algorithm>
#include <cmath>

#include "stage/Renderer.h"
#include "stage/Runtime.h"
#include "stage/TextField.h"
#include "widgets/List.h"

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
}

void ListDialog::setItems(const QStringList& rows) {
    const double height = std::min(
        static_cast<double>(rows.size()) * List::kRowPitch + kFrameExtra - 1, kMaxFrameHeight);
    if (frame_) frame_->setHeight(height);
    const double stageHeight = Runtime::current().stage().stageHeight();
    setY(std::round((stageHeight - height) / 2));
    list_->setItems(rows);
}
