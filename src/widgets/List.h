#pragma once
// The scrolling list of the list picker: rows at a fixed pitch in a row
// container, clipped by a mask to at most kMaxVisibleHeight, and dragged
// vertically when they do not fit. A tap on a row dispatches a bubbling
// ListEvent::CLICK with the row's text, unless the gesture became a drag.
// The list owns its rows, row container and mask. Rows are counted as they are
// attached, so setItems renders (and dispatches ListEvent::RENDERED) only while
// the list is on the stage; an attach keeps rows that were rendered, scrolled
// back to the top, and discards the others. Filled again on the stage with the
// texts it shows, the list keeps its rows (and the looks drawn of them) and
// dispatches RENDERED at once. During a drag it listens on the Runtime's stage for pointer
// moves and the release, wherever they happen.
#include <QStringList>
#include <memory>
#include <vector>

#include "stage/DisplayContainer.h"

class ListItem;
class PointerEvent;
class Shape;
class Stage;

class List : public DisplayContainer {
public:
    static constexpr double kRowPitch = 97;
    static constexpr double kMaxVisibleHeight = 625;
    static constexpr double kMaskWidth = 435;
    static constexpr double kMaskCornerRadius = 4;
    static constexpr double kDragThreshold = 10;

    List();
    ~List() override;

    // Replaces the rows, top to bottom in the given order, and scrolls to the top.
    void setItems(const QStringList& texts);

    DisplayContainer* elements() const { return elements_.get(); }
    Shape* masking() const { return masking_.get(); }
    // The mask's height once the current rows are all attached, else 0.
    double visibleHeight() const { return visibleHeight_; }
    int count() const { return static_cast<int>(rows_.size()); }
    ListItem* item(int index) const;  // in the order given to setItems
    // True when the rows overflow the visible area and can be dragged.
    bool isDraggable() const;
    // The lowest offset of the row container: its bottom edge at the bottom of the visible area.
    double dragTop() const;

private:
    void rebuild();
    // True when the rendered rows show exactly these texts, in this order.
    bool holds(const QStringList& texts) const;
    void retireRows();
    void doItemAdded();
    void doItemDown(ListItem* row, const PointerEvent& e);
    void doMouseMove(const PointerEvent& e);
    void doMouseUp();
    void doItemClick(ListItem* row);

    std::unique_ptr<DisplayContainer> elements_;
    std::unique_ptr<Shape> masking_;
    std::vector<std::unique_ptr<ListItem>> rows_;
    // The previous generation stays alive one round: a choice may refill the list
    // while a row's pointer event is still travelling up the tree.
    std::unique_ptr<DisplayContainer> retiredElements_;
    std::unique_ptr<Shape> retiredMasking_;
    std::vector<std::unique_ptr<ListItem>> retiredRows_;

    int total_ = 0;
    bool awaiting_ = false;  // rows filled in that have not all reached the stage
    int created_ = 0;
    double visibleHeight_ = 0;
    bool moved_ = false;
    ListItem* candidate_ = nullptr;
    double initialYBeforeDrag_ = 0;  // press height, in the list's coordinates
    double elementsYBeforeDrag_ = 0;
    Stage* followed_ = nullptr;
    quint64 moveListener_ = 0;
    quint64 upListener_ = 0;
};
