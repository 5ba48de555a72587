#pragma once
// A bar of two or three buttons near the bottom of a screen: OK, Cancel and an
// optional option button. A release over OK or Cancel (wherever the press
// began) and a click on the option button become FooterEvents dispatched from
// the bar. The bar owns its buttons and builds itself on its first attach: with
// two buttons each is kTwoButtonWidth wide at the places the art marks; with an
// option, all three are kThreeButtonWidth wide, the option at the right end and
// Cancel just left of it.
#include <QString>
#include <memory>

#include "widgets/ArtControl.h"

class Button;

class Footer : public ArtControl {
public:
    static constexpr double kTwoButtonWidth = 224;
    static constexpr double kThreeButtonWidth = 146;

    explicit Footer(QString ok = QStringLiteral("Ok"), QString cancel = QStringLiteral("Cancel"),
                    QString option = {});
    ~Footer() override;

    Button* okButton() const { return ok_.get(); }
    Button* cancelButton() const { return cancel_.get(); }
    Button* optionButton() const { return option_.get(); }  // null without an option text

protected:
    void build() override;

private:
    void fire(const QString& type);

    QString okText_;
    QString cancelText_;
    QString optionText_;
    std::unique_ptr<Button> ok_;
    std::unique_ptr<Button> cancel_;
    std::unique_ptr<Button> option_;
    DisplayObject* cancelPlace_;
    double gap_ = 8;  // between neighbouring buttons, as the art spaces OK and Cancel
};
