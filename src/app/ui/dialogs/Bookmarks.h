#pragma once
// The Bookmarks screen: saves the current destination as a bookmark, picks a
// saved one to travel to ("Go") or to delete. The screen manager owns the one
// instance; the screen owns its controls, its list picker, its confirmation
// overlay and the bookmark store.
#include <QString>
#include <memory>

#include "app/ui/dialogs/Dialog.h"

class Torvel;
class Title;
class Confirm;
class SqlConnectionManagerBookmarks;

class Bookmarks final : public Dialog {
public:
    static const QString LOAD_CHECK_DIALOG;  // "load_check": Go, after the destination is set
    static const QString HIDE_FOOTER_MENU;   // "hide_footer": the overlay is coming in
    static const QString SHOW_FOOTER_MENU;   // "show_footer": the overlay has gone

    // `father` hosts the list picker and the overlay; its services name the data directory.
    explicit Bookmarks(Torvel& father);
    ~Bookmarks() override;

    // True while the list picker or the overlay is open.
    bool hasListPickingOpened = false;

    const Title& title() const { return *title_mc; }

    void transitionOutActions() override;

private:
    Torvel& father;
    std::unique_ptr<Title> title_mc;
    std::unique_ptr<Confirm> confirmDialog_mc;
    std::unique_ptr<SqlConnectionManagerBookmarks> sqlManager;
};
