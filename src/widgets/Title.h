#pragma once
// The title bar at the top of a screen: a strip stretched to the width and the
// title text in bold, growing to the right. The screen owns it; it rebuilds its
// look at every attach (each showing of its screen), with the same result.
#include <QString>

#include "widgets/ArtControl.h"

class Title : public ArtControl {
public:
    explicit Title(QString text = {}, double width = 480);

    TextField* field() const { return field_; }

protected:
    void build() override;

private:
    QString text_;
    double width_;
    DisplayObject* bar_;
    TextField* field_;
};
