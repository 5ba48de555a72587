#pragma once
// The Check screen: runs a trip, shows the remaining distance, the elapsed
// time and the trip map, and raises the arrival alarm with its confirmation
// overlay. The screen manager owns the one instance; the screen owns its
// controls, its overlay and, once created, its trip map controller.
#include <QString>
#include <memory>

#include "app/ui/dialogs/Dialog.h"

class Torvel;
class Title;
class Confirm;

class Check final : public Dialog {
public:
    static const QString RELOAD_HOME_DIALOG;  // "go_back": Abort was pressed
    static const QString HIDE_FOOTER_MENU;    // "hide_footer": the overlay is coming in
    static const QString SHOW_FOOTER_MENU;    // "show_footer": the overlay has gone

    // `father` hosts the arrival overlay, above every screen.
    explicit Check(Torvel& father);
    ~Check() override;

    // True while the arrival overlay is up.
    bool hasListPickingOpened = false;

    const Title& title() const { return *title_mc; }

    void transitionOutActions() override;
    void transtionIncomplete() override;

private:
    Torvel& father;
    std::unique_ptr<Title> title_mc;
    std::unique_ptr<Confirm> confirmDialog_mc;
};
