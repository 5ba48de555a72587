#pragma once
// The frame of the list picker around its List: the frame's height follows the
// number of rows (up to the list's cap) and the dialog centres itself
// vertically on the stage. The dialog owns the List; its title line is left
// empty and shown again at every attach.
#include <QSizeF>
#include <QStringList>
#include <memory>

#include "widgets/ArtControl.h"

class List;

class ListDialog : public ArtControl {
public:
    static constexpr double kFrameExtra = 85;  // frame height beyond the rows' pitch
    static constexpr double kMaxFrameHeight = 711;

    ListDialog();
    ~ListDialog() override;

    // Sizes the frame, centres the dialog and fills the list.
    void setItems(const QStringList& rows);

    // Draws the frame's picture at its full height (a list of seven rows or
    // more) for a device of this size, while the dialog is not shown, so
    // that the first frame of a long list does not rasterise it; draws a row
    // and the rows' text, so that the first opening does not load their font.
    void prepare(QSizeF device);

    List* list() const { return list_.get(); }
    double frameHeight() const;

protected:
    void build() override;

private:
    void prepareRow(QSizeF device);

    std::unique_ptr<List> list_;
    DisplayObject* frame_;
    TextField* field_;
};
