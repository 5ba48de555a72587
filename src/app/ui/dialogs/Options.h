#pragma once
// The Options screen: radius, ringtone and interface language. Its class also
// holds the effective settings that the rest of Torvel reads, published from
// the settings store when the screen is built (first of all the screens, so
// every later constructor finds the language set). The screen manager owns the
// one instance; the screen owns its settings store.
#include <QString>
#include <memory>

#include "app/ui/dialogs/Dialog.h"

class Torvel;
class Title;
class SqlConnectionManager;

class Options final : public Dialog {
public:
    // The effective settings: one copy per process, read directly.
    static int SELECTED_RADIUS;        // metres
    static int SELECTED_RINGTONE;      // 0 to 6: media/N.mp3
    static int ZOOM_LEVEL_TO_USE;      // map zoom level that goes with the radius
    static QString SELECTED_LANGUAGE;  // ENG or ITA; empty until the first Options is built
    static const QString ENG;          // "English"
    static const QString ITA;          // "Italian"

    static const QString RELOAD_HOME_DIALOG;  // "reload_home": after Save

    // `father` hosts the screen's list picker; its services name the data directory.
    explicit Options(Torvel& father);
    ~Options() override;

    // True while the screen's list picker is open.
    bool hasListPickingOpened = false;

    const Title& title() const { return *title_mc; }

    void transitionOutActions() override;

    static void resetForTest();

private:
    void setCurrentLanguage();
    void initUI();
    // Publishes radius, ringtone and zoom level from the store's row.
    void setOptionsVariables();

    Torvel& father;
    std::unique_ptr<Title> title_mc;
    std::unique_ptr<SqlConnectionManager> dbManager;
};
