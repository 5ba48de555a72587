#pragma once
// The screen manager: builds every screen once, at start-up, and keeps them for
// the life of the process; runs the splash; moves from one screen to the next
// (the leaving screen fades out, every running animation is finished, the next
// screen is put directly beneath the footer menu and slides in from the right);
// slides the footer menu out of view and back; ends the application on Quit.
// Screens never switch themselves: they dispatch named events and the manager
// decides what comes next. The root (Torvel) owns the one instance.
#include <functional>
#include <memory>
#include <vector>

#include "stage/Animator.h"
#include "stage/EventDispatcher.h"

class DisplayObject;
class Torvel;
class Dialog;
class Splash;
class Home;
class Check;
class Options;
class Bookmarks;
class Credits;
class FooterMenu;

class DialogManager {
public:
    // `father` is already on the stage.
    explicit DialogManager(Torvel& father);
    ~DialogManager();
    DialogManager(const DialogManager&) = delete;
    DialogManager& operator=(const DialogManager&) = delete;

    // For the root's Back key handling.
    bool isThereAnyListPickingOpened() const;
    void listPickerClosedByBackButton();
    // Outside the "home" state, starts the way back to the main screen and answers true.
    bool canGoBackToNavigation();

    // Navigation requests.
    void showHome();
    void showOptions();
    void showBookmarks();
    void showCredits();
    void loadCheckDialog();
    void reloadHomeDialogFromCheckDialog();
    void reloadHomeDialogFromOptionsDialog();

    // Footer menu slides.
    void showMenu(double seconds = 0.6);
    void hideMenu();

    void closeProgram();

    Splash& splash() const { return *splashScreen_mc; }
    Home& home() const { return *home_mc; }
    Check& check() const { return *check_mc; }
    Options& options() const { return *options_mc; }
    Bookmarks& bookmarks() const { return *bookmarks_mc; }
    Credits& credits() const { return *credits_mc; }
    FooterMenu& menu() const { return *menu_mc; }
    // The screens not shown at start, in the order their caches are best
    // drawn ahead while idle (last first), so that each first appearance is a
    // blit: the confirmations, then the screens the footer menu leads to.
    std::vector<DisplayObject*> screensToWarm() const;
    // None until the first switch; from then on the screen last switched to.
    Dialog* currentDialog() const { return currentDialog_mc; }

    // Told after a screen's leaving hook and after its arrival hook, for the
    // debug log of a deployment and for whoever drives the application from
    // outside (screenshots, tests).
    std::function<void(Dialog&)> onLeaving;
    std::function<void(Dialog&)> onArrived;

private:
    void subscribe();
    void splashScreenTransitionIn();
    void splashScreenTransitionOut();
    void switchDialogFromSplash();
    void removeFooterImg();
    // Steps common to every navigation request.
    void request(Dialog* next, bool footerToHome);
    Dialog* homeOrCheck() const;
    void transitionOutEffect(Dialog* next);
    void switchDialogs(Dialog* leaving, Dialog* next, double slideSeconds);
    void switchDialogsComplete();

    Torvel& father;
    std::unique_ptr<Options> options_mc;
    std::unique_ptr<Splash> splashScreen_mc;
    std::unique_ptr<Home> home_mc;
    std::unique_ptr<FooterMenu> menu_mc;
    std::unique_ptr<Check> check_mc;
    std::unique_ptr<Credits> credits_mc;
    std::unique_ptr<Bookmarks> bookmarks_mc;
    Dialog* currentDialog_mc = nullptr;

    ListenerId splashTap_ = 0;
    // The splash's delayed calls, cancelled if the manager goes first.
    std::vector<Animator::TweenId> delayedCalls_;
};
