#pragma once
// A combo box look-alike: a frame with the shown choice and a drop-down arrow.
// It only shows a pressed look; the owning screen listens for a click on it,
// opens a list picker and writes the chosen text back with setLabel. The shown
// text is the owner's only record of the choice.
#include <QString>

#include "widgets/ArtControl.h"

class ComboBox : public ArtControl {
public:
    explicit ComboBox(QString text, double width = 451);

    QString label() const;
    void setLabel(const QString& text);

protected:
    void build() override;

private:
    QString text_;
    double width_;
    DisplayObject* up_;
    DisplayObject* down_;
    DisplayObject* hit_;
    DisplayObject* arrow_;
    TextField* field_;
};
