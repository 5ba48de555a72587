#pragma once
// The Home screen: the user types an address, finds it on the map and goes on
// to the Check screen with "Next". The screen manager owns the one instance;
// the screen owns its controls, its list picker and, once created, its map
// controller.
#include <QString>
#include <memory>

#include "app/ui/dialogs/Dialog.h"

class Torvel;
class Title;

class Home final : public Dialog {
public:
    static const QString LOAD_CHECK_DIALOG;  // "load_check": Next was pressed

    // `father` hosts the screen's list picker, above every screen.
    explicit Home(Torvel& father);
    ~Home() override;

    // True while the screen's list picker is open.
    bool hasListPickingOpened = false;

    const Title& title() const { return *title_mc; }

    void transitionOutActions() override;
    void transtionIncomplete() override;

private:
    void initUI();

    Torvel& father;
    std::unique_ptr<Title> title_mc;
};
