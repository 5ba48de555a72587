/*
 * Turns a press on one of five art buttons into an event for whoever listens. The constructor
 * finds the buttons in the art and wires them, then captions them in the selected language. The
 * four navigation handlers share one path that moves the highlight, records the state and
 * dispatches. The exit handler goes its own way, because leaving is not a state. The state is
 * static, so it can be read without an instance and outlives one.
 */
#include "app/ui/dialogs/FooterMenu.h"

#include "app/ui/InterfaceTexts.h"
#include "app/ui/dialogs/Options.h"
#include "core/DebugLog.h"
#include "stage/ArtLibrary.h"
#include "stage/InputEvents.h"
#include "stage/Runtime.h"
#include "stage/TextField.h"

QString FooterMenu::CURRENT_STATE;
const QString FooterMenu::SHOW_HOME = QStringLiteral("home");
const QString FooterMenu::SHOW_OPTIONS = QStringLiteral("options");
const QString FooterMenu::SHOW_BOOKMARKS = QStringLiteral("bookmarks");
const QString FooterMenu::SHOW_CREDITS = QStringLiteral("credits");
const QString FooterMenu::EXIT_PROGRAM = QStringLiteral("exit");

namespace {
// Null for a missing button as well as for one without the part, so callers need a single check.
DisplayObject* highlightOf(ArtGroup* button) {
    return button ? button->childByName(QStringLiteral("bg_mc")) : nullptr;
}

// Looks two levels down. A missing or differently typed part makes the cast yield null, which ends
// the search without a caption.
TextField* captionOf(ArtGroup* button) {
    if (!button) return nullptr;
    auto* face = dynamic_cast<DisplayContainer*>(button->childByName(QStringLiteral("button_mc")));
    return face ? dynamic_cast<TextField*>(face->childByName(QStringLiteral("label_txt")))
                : nullptr;
}
}  // namespace

// The art is placed by its own height: 90 high on a stage of 800, it would start at 710.
FooterMenu::FooterMenu() : art_(ArtLibrary::create(QStringLiteral("FooterMenu"))) {
    setName(QStringLiteral("FooterMenu"));
    // The bar is drawn at the bottom of the design surface when the offset is 0.
    art_->setY(Runtime::current().stage().stageHeight() - art_->height());
    addChild(art_.get());

    home_btn = art_->groupPart(QStringLiteral("home_btn"));
    options_btn = art_->groupPart(QStringLiteral("options_btn"));
    bookmarks_btn = art_->groupPart(QStringLiteral("bookmarks_btn"));
    credits_btn = art_->groupPart(QStringLiteral("credits_btn"));
    exit_btn = art_->groupPart(QStringLiteral("exit_btn"));

    // A press acts when the finger goes down, not at its release.
    const std::pair<ArtGroup*, void (FooterMenu::*)()> presses[] = {
        {home_btn, &FooterMenu::showHome},           {options_btn, &FooterMenu::showOptions},
        {bookmarks_btn, &FooterMenu::showBookmarks}, {credits_btn, &FooterMenu::showCredits},
        {exit_btn, &FooterMenu::exitProgram},
    };
    // A missing button costs only its own function; the rest are still wired. The listener keeps a
    // copy of the handler pointer, since the table is gone once the constructor returns.
    for (const auto& [button, handler] : presses) {
        if (!button) {
            qCWarning(lcTorvel) << "footer menu: a button is missing from the art";
            continue;
        }
        button->addEventListener(PointerEvent::MOUSE_DOWN,
                                 [this, h = handler](Event&) { (this->*h)(); });
    }

    deselectAllButtons();
    // A press on a caption must reach its button.
    for (ArtGroup* button : {home_btn, options_btn, bookmarks_btn, credits_btn, exit_btn})
        if (TextField* caption = captionOf(button)) caption->setMouseEnabled(false);

    setCacheAsBitmap(true);
    initUI();
}

FooterMenu::~FooterMenu() = default;

void FooterMenu::initUI() {
    const InterfaceTexts texts(Options::SELECTED_LANGUAGE);
    // Five captions side by side: each must stay short.
    const std::pair<ArtGroup*, QString> captions[] = {
        //: Leads to the main screen (and to the running trip); a name kept in Italian too.
        {home_btn, texts.translate("FooterMenu", "Check")},
        {options_btn, texts.translate("FooterMenu", "Options")},
        {bookmarks_btn, texts.translate("FooterMenu", "Bookmarks")},
        {credits_btn, texts.translate("FooterMenu", "Credits")},
        //: Leaves the application.
        {exit_btn, texts.translate("FooterMenu", "Quit")},
    };
    for (const auto& [button, text] : captions)
        if (TextField* caption = captionOf(button)) caption->setText(text);
    // Sets the state without an event, so building the menu starts no navigation. It also replaces
    // whatever an earlier instance left in the static.
    setCurrentStage(SHOW_HOME);
}

// Clears all five rather than just the current one, since a highlight on the exit button is not
// reflected in the state.
void FooterMenu::deselectAllButtons() {
    for (ArtGroup* button : {home_btn, options_btn, bookmarks_btn, credits_btn, exit_btn})
        if (DisplayObject* bg = highlightOf(button)) bg->setAlpha(0);
}

void FooterMenu::highlight(ArtGroup* button) {
    if (DisplayObject* bg = highlightOf(button)) bg->setAlpha(1);
}

// The exit text also falls through to null, which the highlight step ignores.
ArtGroup* FooterMenu::buttonOf(const QString& state) const {
    if (state == SHOW_HOME) return home_btn;
    if (state == SHOW_OPTIONS) return options_btn;
    if (state == SHOW_BOOKMARKS) return bookmarks_btn;
    if (state == SHOW_CREDITS) return credits_btn;
    return nullptr;
}

void FooterMenu::setCurrentStage(const QString& state) {
    deselectAllButtons();
    CURRENT_STATE = state;
    highlight(buttonOf(state));
}

// With "home" current, a press on Options lights that button, stores "options" and dispatches
// "options"; pressing it again stops at the first check.
void FooterMenu::select(ArtGroup* button, const QString& state) {
    if (CURRENT_STATE == state) return;
    deselectAllButtons();
    highlight(button);
    // Recorded before the dispatch, so listeners already read the new state and a state they set
    // themselves is not overwritten afterwards.
    CURRENT_STATE = state;
    Event e(state);
    dispatchEvent(e);
}

void FooterMenu::showHome() {
    select(home_btn, SHOW_HOME);
}
void FooterMenu::showOptions() {
    select(options_btn, SHOW_OPTIONS);
}
void FooterMenu::showBookmarks() {
    select(bookmarks_btn, SHOW_BOOKMARKS);
}
void FooterMenu::showCredits() {
    select(credits_btn, SHOW_CREDITS);
}

// Leaves the current state untouched and has no check for a repeat, so each press dispatches
// again.
void FooterMenu::exitProgram() {
    deselectAllButtons();
    highlight(exit_btn);
    Event e(EXIT_PROGRAM);
    dispatchEvent(e);
}
