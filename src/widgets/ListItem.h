#pragma once
// One row of the scrolling list: its text and a pressed look, shown from a
// press on its touch area until a release over it or reset(). The List owns
// its rows and decides what a tap or a drag means.
#include <QString>

#include "widgets/ArtControl.h"

class ListItem : public ArtControl {
public:
    explicit ListItem(QString text);

    QString label() const { return label_; }
    // Hides the pressed look.
    void reset();

protected:
    void build() override;

private:
    QString label_;
    DisplayObject* down_;
    DisplayObject* hit_;
    TextField* field_;
};
