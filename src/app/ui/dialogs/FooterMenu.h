#pragma once
// The navigation bar at the bottom of every screen: Home (captioned "Check"),
// Options, Bookmarks, Credits and Quit. It remembers the current navigation
// state, highlights that button and reports a press on another one by an event
// of that state's name; it navigates nothing itself. The screen manager owns
// the one instance, places it by its vertical offset (0 shown, the stage
// height parked below the screen) and sets its state when it navigates for
// other reasons.
#include <QString>
#include <memory>

#include "stage/Art.h"
#include "stage/DisplayContainer.h"

class FooterMenu final : public DisplayContainer {
public:
    // The current navigation state, one of the four SHOW_ values; empty until
    // the first footer menu is constructed.
    static QString CURRENT_STATE;
    static const QString SHOW_HOME;       // "home"
    static const QString SHOW_OPTIONS;    // "options"
    static const QString SHOW_BOOKMARKS;  // "bookmarks"
    static const QString SHOW_CREDITS;    // "credits"
    static const QString EXIT_PROGRAM;    // "exit": an event, never a state

    // Reads the interface language, so it is built after the Options screen.
    FooterMenu();
    ~FooterMenu() override;

    // Highlights only the button of `state` (none for another text) and makes
    // it current. Dispatches nothing.
    void setCurrentStage(const QString& state);

    // The five buttons of the art, each holding bg_mc (the highlight) and
    // button_mc with label_txt (the caption).
    ArtGroup* home_btn = nullptr;
    ArtGroup* options_btn = nullptr;
    ArtGroup* bookmarks_btn = nullptr;
    ArtGroup* credits_btn = nullptr;
    ArtGroup* exit_btn = nullptr;

    static void resetForTest() { CURRENT_STATE.clear(); }

private:
    void initUI();
    void deselectAllButtons();
    void highlight(ArtGroup* button);
    void showHome();
    void showOptions();
    void showBookmarks();
    void showCredits();
    void exitProgram();
    // A press on a navigation button: nothing when it is already current.
    void select(ArtGroup* button, const QString& state);
    ArtGroup* buttonOf(const QString& state) const;

    std::unique_ptr<Art> art_;
};
