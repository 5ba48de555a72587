#include "widgets/List.h"

#include <algorithm>
#include <cmath>

#include "stage/InputEvents.h"
#include "stage/Runtime.h"
#include "stage/Shape.h"
#include "widgets/ListEvent.h"
#include "widgets/ListItem.h"

namespace {
double rowsHeight(int rows) {
    return rows * List::kRowPitch - 1;
}
}  // namespace

List::List() {
    setName(QStringLiteral("list"));
    rebuild();
    addEventListener(Event::ADDED_TO_STAGE, [this](Event&) { rebuild(); });
}

List::~List() {
    // The stage may already be gone when the runtime ends before the list.
    Runtime* rt = Runtime::currentOrNull();
    if (followed_ && (!rt || &rt->stage() != followed_)) followed_ = nullptr;
    doMouseUp();
}

void List::rebuild() {
    doMouseUp();
    candidate_ = nullptr;
    moved_ = false;
    // Rows drawn on the stage before stay, with their looks (and the images
    // the dialog holds of them): a list filled again with the same texts
    // shows them as they were, from the top.
    if (!awaiting_ && !rows_.empty()) {
        elements_->setY(0);
        for (const auto& row : rows_) row->reset();
        return;
    }
    awaiting_ = false;
    removeChildren();
    retireRows();
    retiredElements_ = std::move(elements_);
    retiredMasking_ = std::move(masking_);
    elements_ = std::make_unique<DisplayContainer>();
    elements_->setName(QStringLiteral("elements"));
    masking_ = std::make_unique<Shape>();
    masking_->setName(QStringLiteral("masking"));
    addChild(elements_.get());
    addChild(masking_.get());
    elements_->setMask(masking_.get());
    total_ = created_ = 0;
    visibleHeight_ = 0;
}

void List::retireRows() {
    retiredRows_ = std::move(rows_);
    rows_.clear();
}

ListItem* List::item(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return rows_[static_cast<size_t>(index)].get();
}

bool List::isDraggable() const {
    return rowsHeight(count()) > kMaxVisibleHeight;
}

double List::dragTop() const {
    return std::min(0.0, -(elements_->height() - kMaxVisibleHeight));
}

bool List::holds(const QStringList& texts) const {
    if (awaiting_ || rows_.empty() || texts.size() != count()) return false;
    for (int i = 0; i < count(); ++i) {
        const ListItem* row = rows_[static_cast<size_t>(i)].get();
        if (row->label() != texts[i] || row->parent() != elements_.get()) return false;
    }
    return true;
}

void List::setItems(const QStringList& texts) {
    doMouseUp();
    candidate_ = nullptr;
    // A drag on the last filling must not swallow the first tap on this one.
    moved_ = false;
    if (isOnStage() && holds(texts)) {
        // The same rows again: kept as they are, from the top, already drawn.
        elements_->setY(0);
        for (const auto& row : rows_) row->reset();
        ListEvent rendered(ListEvent::RENDERED);
        dispatchEvent(rendered);
        return;
    }
    created_ = 0;
    total_ = static_cast<int>(texts.size());
    visibleHeight_ = 0;
    elements_->removeChildren();
    elements_->setY(0);
    retireRows();
    awaiting_ = total_ > 0;

    const bool draggable = rowsHeight(total_) > kMaxVisibleHeight;
    for (int i = 0; i < total_; ++i) {
        auto row = std::make_unique<ListItem>(texts[i]);
        ListItem* raw = row.get();
        raw->setY(i * kRowPitch);
        raw->addEventListener(Event::ADDED_TO_STAGE, [this](Event&) { doItemAdded(); });
        raw->addEventListener(PointerEvent::CLICK, [this, raw](Event&) { doItemClick(raw); });
        if (draggable)
            raw->on<PointerEvent>(PointerEvent::MOUSE_DOWN,
                                  [this, raw](PointerEvent& e) { doItemDown(raw, e); });
        rows_.push_back(std::move(row));
        // Earlier rows are drawn over later ones.
        elements_->addChildAt(raw, 0);
    }
}

void List::doItemAdded() {
    // A kept row coming back with its list is not a new one.
    if (!awaiting_ || ++created_ != total_) return;
    awaiting_ = false;
    visibleHeight_ = std::min(rowsHeight(elements_->numChildren()), kMaxVisibleHeight);
    masking_->clear();
    masking_->beginFill(Qt::white);
    masking_->drawRoundRect(0, 0, kMaskWidth, visibleHeight_,
                            {0, 0, kMaskCornerRadius, kMaskCornerRadius});
    masking_->endFill();
    ListEvent rendered(ListEvent::RENDERED);
    dispatchEvent(rendered);
}

void List::doItemDown(ListItem* row, const PointerEvent& e) {
    moved_ = false;
    candidate_ = row;
    initialYBeforeDrag_ = globalToLocal(e.stagePosition()).y();
    elementsYBeforeDrag_ = elements_->y();
    if (followed_) return;
    followed_ = &Runtime::current().stage();
    moveListener_ = followed_->on<PointerEvent>(PointerEvent::MOUSE_MOVE,
                                                [this](PointerEvent& m) { doMouseMove(m); });
    upListener_ =
        followed_->addEventListener(PointerEvent::MOUSE_UP, [this](Event&) { doMouseUp(); });
}

void List::doMouseMove(const PointerEvent& e) {
    const double dy = globalToLocal(e.stagePosition()).y() - initialYBeforeDrag_;
    // Once a drag, the rows follow every move until the release.
    if (!moved_ && std::abs(dy) <= kDragThreshold) return;
    moved_ = true;
    if (candidate_) candidate_->reset();
    elements_->setY(std::clamp(elementsYBeforeDrag_ + dy, dragTop(), 0.0));
}

void List::doMouseUp() {
    if (!followed_) return;
    followed_->removeEventListener(moveListener_);
    followed_->removeEventListener(upListener_);
    followed_ = nullptr;
}

void List::doItemClick(ListItem* row) {
    if (moved_) return;
    ListEvent click(ListEvent::CLICK, row->label());
    dispatchEvent(click);
}
