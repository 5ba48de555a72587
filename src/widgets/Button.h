#pragma once
// A push button: normal and pressed looks, a touch area over the whole width
// and a caption. It shows its pressed look from a press on it until a release
// over it (a release elsewhere leaves it pressed) and raises no event of its
// own: owners listen on the button for PointerEvent::MOUSE_DOWN, MOUSE_UP or
// CLICK, as each needs.
#include <QString>

#include "widgets/ArtControl.h"

class Button : public ArtControl {
public:
    static const QString REGULAR;  // "regular": the caption as the art sets it
    static const QString TRIGGER;  // "trigger": a larger, left-aligned caption

    explicit Button(QString caption = {}, double width = 193, QString style = Button::REGULAR);

    // Gives the touch area, both looks and the caption that width.
    void setWidth(double width) override;

    void setLabel(const QString& caption);
    QString label() const { return caption_; }

protected:
    void build() override;

private:
    QString caption_;
    double width_;
    QString style_;
    DisplayObject* up_;
    DisplayObject* down_;
    DisplayObject* hit_;
    TextField* field_;
};
