#pragma once
// A two-state check box with a caption to the left of the box. The art draws
// the selected box in its normal and pressed looks (up, down) and lays the
// not-selected overlays (uup, udown) over it. A release over the touch area
// flips the state, even when the press began elsewhere; owners read selected().
#include <QString>

#include "widgets/ArtControl.h"

class CheckBox : public ArtControl {
public:
    explicit CheckBox(QString caption = QStringLiteral("All day"), bool selected = false);

    bool selected() const { return selected_; }
    void setSelected(bool selected);

protected:
    void build() override;

private:
    void pressed();
    void released();

    QString caption_;
    bool selected_;
    DisplayObject* up_;
    DisplayObject* down_;
    DisplayObject* uup_;
    DisplayObject* udown_;
    DisplayObject* hit_;
    TextField* field_;
};
