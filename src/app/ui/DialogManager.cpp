#include "app/ui/DialogManager.h"

#include <algorithm>

#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/ui/dialogs/Bookmarks.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/Credits.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Options.h"
#include "app/ui/dialogs/Splash.h"
#include "core/DebugLog.h"
#include "stage/InputEvents.h"
#include "stage/Runtime.h"
#include "widgets/ListPicker.h"

namespace {
// Seconds.
constexpr double kSplashFadeInDelay = 1.0;
constexpr double kSplashFadeIn = 0.5;
constexpr double kSplashFadeOut = 0.5;
constexpr double kSplashSwitchDelay = 0.5;
constexpr double kSplashSlide = 0.6;
constexpr double kSplashMenuDelay = 3.5;
constexpr double kSplashMenuSlide = 1.0;
constexpr double kFooterImgSlide = 1.0;
constexpr double kFadeOut = 0.4;
constexpr double kSlide = 0.3;
constexpr double kMenuHide = 0.3;

Animator& animator() {
    return Runtime::current().animator();
}
Stage& stage() {
    return Runtime::current().stage();
}
}  // namespace

DialogManager::DialogManager(Torvel& root) : father(root) {
    Globals::isNavigationActive = false;

    // Options first: it publishes the language and the settings that every
    // later constructor reads.
    options_mc = std::make_unique<Options>(father);
    splashScreen_mc = std::make_unique<Splash>();
    home_mc = std::make_unique<Home>(father);
    menu_mc = std::make_unique<FooterMenu>();
    check_mc = std::make_unique<Check>(father);
    credits_mc = std::make_unique<Credits>();
    bookmarks_mc = std::make_unique<Bookmarks>(father);

    // One removal before Bookmarks is first shown runs its reset, which loads
    // its list; being added lets its controls build their look. Nothing is drawn.
    bookmarks_mc->setVisible(false);
    father.addChild(bookmarks_mc.get());
    father.removeChild(bookmarks_mc.get());
    bookmarks_mc->setVisible(true);

    subscribe();
    splashScreenTransitionIn();
}

DialogManager::~DialogManager() {
    if (Runtime* runtime = Runtime::currentOrNull())
        for (Animator::TweenId id : delayedCalls_) runtime->animator().kill(id);
}

void DialogManager::subscribe() {
    auto on = [](EventDispatcher& source, const QString& type, auto handler) {
        source.addEventListener(type, [handler](Event&) { handler(); });
    };
    on(*home_mc, Home::LOAD_CHECK_DIALOG, [this] { loadCheckDialog(); });
    on(*bookmarks_mc, Bookmarks::LOAD_CHECK_DIALOG, [this] { loadCheckDialog(); });
    on(*check_mc, Check::RELOAD_HOME_DIALOG, [this] { reloadHomeDialogFromCheckDialog(); });
    on(*options_mc, Options::RELOAD_HOME_DIALOG, [this] { reloadHomeDialogFromOptionsDialog(); });
    // Check hides the menu only for its arrival message: the log's trace of
    // the message coming and going.
    on(*check_mc, Check::HIDE_FOOTER_MENU, [this] {
        qCInfo(lcTorvel) << "screens: the footer menu hides for Check's message";
        hideMenu();
    });
    on(*bookmarks_mc, Bookmarks::HIDE_FOOTER_MENU, [this] { hideMenu(); });
    on(*check_mc, Check::SHOW_FOOTER_MENU, [this] {
        qCInfo(lcTorvel) << "screens: the footer menu returns after Check's message";
        showMenu();
    });
    on(*bookmarks_mc, Bookmarks::SHOW_FOOTER_MENU, [this] { showMenu(); });
    on(*menu_mc, FooterMenu::SHOW_HOME, [this] { showHome(); });
    on(*menu_mc, FooterMenu::SHOW_OPTIONS, [this] { showOptions(); });
    on(*menu_mc, FooterMenu::SHOW_BOOKMARKS, [this] { showBookmarks(); });
    on(*menu_mc, FooterMenu::SHOW_CREDITS, [this] { showCredits(); });
    on(*menu_mc, FooterMenu::EXIT_PROGRAM, [this] { closeProgram(); });
    // While a list picker is open the footer menu is out of the way (showListingMenu
    // and hideListingMenu); each picker reports to the screen it hides.
    for (Dialog* screen :
         {static_cast<Dialog*>(home_mc.get()), static_cast<Dialog*>(options_mc.get()),
          static_cast<Dialog*>(bookmarks_mc.get())}) {
        on(*screen, ListPicker::ON_OPEN, [this, screen] {
            qCInfo(lcTorvel).noquote() << "screens: a list opens on" << screen->name();
            hideMenu();
        });
        on(*screen, ListPicker::ON_CLOSE, [this] { showMenu(); });
    }
}

// --- Back key support -------------------------------------------------------

bool DialogManager::isThereAnyListPickingOpened() const {
    return home_mc->hasListPickingOpened || check_mc->hasListPickingOpened ||
           options_mc->hasListPickingOpened || bookmarks_mc->hasListPickingOpened;
}

void DialogManager::listPickerClosedByBackButton() {
    // Check's flag belongs to its arrival overlay, which Back confirms rather than closes.
    home_mc->hasListPickingOpened = false;
    options_mc->hasListPickingOpened = false;
    bookmarks_mc->hasListPickingOpened = false;
}

bool DialogManager::canGoBackToNavigation() {
    if (FooterMenu::CURRENT_STATE == FooterMenu::SHOW_HOME) return false;
    menu_mc->setCurrentStage(FooterMenu::SHOW_HOME);
    showHome();
    return true;
}

// --- Splash -----------------------------------------------------------------

void DialogManager::splashScreenTransitionIn() {
    splashScreen_mc->setAlpha(0);
    father.addChild(splashScreen_mc.get());
    // Parked one screen lower: out of view and out of reach until the first switch.
    menu_mc->setY(stage().stageHeight());
    father.addChild(menu_mc.get());
    animator().to(splashScreen_mc.get(), kSplashFadeIn, {{Prop::Alpha, 1.0}},
                  {kSplashFadeInDelay, Ease::Linear, {}});
    // At once: a tap during the first, transparent second counts too.
    splashTap_ = splashScreen_mc->addEventListener(PointerEvent::CLICK,
                                                   [this](Event&) { splashScreenTransitionOut(); });
}

void DialogManager::splashScreenTransitionOut() {
    splashScreen_mc->removeEventListener(splashTap_);
    splashTap_ = 0;
    animator().killTweensOf(splashScreen_mc.get());
    animator().fadeOut(splashScreen_mc.get(), kSplashFadeOut,
                       {0, Ease::SineIn, [this] { switchDialogFromSplash(); }});
}

void DialogManager::switchDialogFromSplash() {
    delayedCalls_.push_back(animator().delayedCall(kSplashSwitchDelay, [this] {
        switchDialogs(splashScreen_mc.get(), home_mc.get(), kSplashSlide);
    }));
    // The switch finishes everything pending, so in practice the menu comes in
    // together with Home rather than after this delay.
    delayedCalls_.push_back(
        animator().delayedCall(kSplashMenuDelay, [this] { showMenu(kSplashMenuSlide); }));
    // Down to the height of everything on the stage, which with the parked menu
    // is below the screen's bottom edge.
    const double contentHeight = stage().localBounds().height();
    animator().to(father.footerimg_mc, kFooterImgSlide, {{Prop::Y, contentHeight}},
                  {0, Ease::SineIn, [this] { removeFooterImg(); }});
}

void DialogManager::removeFooterImg() {
    if (father.footerimg_mc && father.footerimg_mc->parent() == &father)
        father.removeChild(father.footerimg_mc);
}

// --- Navigation -------------------------------------------------------------

Dialog* DialogManager::homeOrCheck() const {
    if (Globals::isNavigationActive) return check_mc.get();
    return home_mc.get();
}

void DialogManager::showHome() {
    request(homeOrCheck(), false);
}
void DialogManager::showOptions() {
    request(options_mc.get(), false);
}
void DialogManager::showBookmarks() {
    request(bookmarks_mc.get(), false);
}
void DialogManager::showCredits() {
    request(credits_mc.get(), false);
}
void DialogManager::loadCheckDialog() {
    request(check_mc.get(), true);
}
void DialogManager::reloadHomeDialogFromCheckDialog() {
    request(home_mc.get(), false);
}
void DialogManager::reloadHomeDialogFromOptionsDialog() {
    request(homeOrCheck(), true);
}

void DialogManager::request(Dialog* next, bool footerToHome) {
    if (!currentDialog_mc) {
        // Cannot happen through the interface: the footer menu is out of reach
        // until the first switch sets the current screen.
        qCWarning(lcTorvel) << "screens: a navigation request before the first screen was ignored";
        return;
    }
    stage().setQuality(Stage::Quality::Low);
    if (footerToHome) menu_mc->setCurrentStage(FooterMenu::SHOW_HOME);
    currentDialog_mc->transitionOutActions();
    if (onLeaving) onLeaving(*currentDialog_mc);
    transitionOutEffect(next);
}

void DialogManager::transitionOutEffect(Dialog* next) {
    Dialog* leaving = currentDialog_mc;
    // A second request during this fade-out replaces it, and its switch with it.
    animator().fadeOut(leaving, kFadeOut, {0, Ease::SineIn, [this, leaving, next] {
                                               switchDialogs(leaving, next, kSlide);
                                           }});
}

void DialogManager::switchDialogs(Dialog* leaving, Dialog* next, double slideSeconds) {
    animator().finishAll();
    const double stageWidth = stage().stageWidth();
    if (leaving == next) {
        // The screen asked for is the one that has just faded out. Inserting it
        // and then removing it would leave no screen at all, so it goes through
        // a whole leave and return instead: off the root (its removal runs, as
        // its leaving hook already has), back at the same place beneath the
        // footer menu, and in again from the right like any next screen, so its
        // arrival hook sees it exactly as after an ordinary switch.
        int at = father.childIndex(next);
        if (at >= 0)
            father.removeChild(next);
        else
            at = father.numChildren() - 1;
        father.addChildAt(next, std::clamp(at, 0, father.numChildren()));
    } else {
        father.addChildAt(next, std::max(0, father.numChildren() - 2));
    }
    next->setAlpha(1);
    next->setVisible(true);
    next->setX(stageWidth);
    if (leaving && leaving != next) father.removeChild(leaving);
    animator().to(next, slideSeconds, {{Prop::X, 0.0}},
                  {0, Ease::SineOut, [this] { switchDialogsComplete(); }});
    currentDialog_mc = next;
    qCDebug(lcTorvel).noquote() << "screens: switching to" << next->name();
}

void DialogManager::switchDialogsComplete() {
    stage().setQuality(Stage::Quality::High);
    currentDialog_mc->transtionIncomplete();
    if (onArrived) onArrived(*currentDialog_mc);
}

// --- Footer menu ------------------------------------------------------------

void DialogManager::showMenu(double seconds) {
    animator().killTweensOf(menu_mc.get());
    animator().to(menu_mc.get(), seconds, {{Prop::Y, 0.0}}, {0, Ease::SineIn, {}});
}

void DialogManager::hideMenu() {
    animator().to(menu_mc.get(), kMenuHide, {{Prop::Y, double(stage().stageHeight())}},
                  {0, Ease::SineIn, {}});
}

void DialogManager::closeProgram() {
    Runtime::current().application().exit();
}

std::vector<DisplayObject*> DialogManager::screensToWarm() const {
    return {&bookmarks().confirmDialog(),
            &check().confirmDialog(),
            &home(),
            &options(),
            &bookmarks(),
            &credits(),
            &check()};
}
