#pragma once
// A one-line text input with an optional placeholder. Whether the placeholder
// is showing is told by the text colour alone: COLOR means placeholder, so a
// typed text equal to the placeholder stays the user's text. The field is an
// input TextField owned by the art; the stage gives it focus on a press.
#include <QColor>
#include <QString>

#include "widgets/ArtControl.h"

class TextInput : public ArtControl {
public:
    static const QColor COLOR;  // the placeholder's colour, #88C4FF

    explicit TextInput(QString placeholder = {}, double width = 460);

    // The field's text: while the placeholder shows, the placeholder itself.
    QString text() const;
    QString defaultLabel() const { return placeholder_; }
    TextField* field() const { return field_; }

protected:
    void build() override;

private:
    void focusIn();
    void focusOut();

    QString placeholder_;
    double width_;
    DisplayObject* up_;
    DisplayObject* down_;
    DisplayObject* focus_;
    TextField* field_;
};
