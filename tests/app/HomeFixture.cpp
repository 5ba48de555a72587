/*
 * Brings the application to its Home screen and replays a user's steps there through taps and
 * typed text. The accessors go from the manager to Home and on to the controller, so map() needs a
 * first press of Find. Steps that wait move the test clock themselves: bringMapUp() takes 1000 ms
 * and search() adds 1000 more for the automatic press, so a test must count from where they end.
 */
#include "HomeFixture.h"

#include "app/Torvel.h"
#include "app/maps/MapManagerForHomeDialog.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "map/view/MapView.h"
#include "stage/TextField.h"
#include "widgets/Button.h"
#include "widgets/List.h"
#include "widgets/ListDialog.h"
#include "widgets/ListItem.h"
#include "widgets/ListPicker.h"
#include "widgets/TextInput.h"

const QString HomeFixture::kOnePlace = QStringLiteral("Piazza della Signoria");
const QString HomeFixture::kThreePlaces = QStringLiteral("Via Roma");
const QString HomeFixture::kNoPlace = QStringLiteral("Nowhere street");

namespace {
// Beyond a screen switch (0.4 s out, 0.3 s in) and the splash's 2 s.
constexpr qint64 kSwitchMs = 1000;
}  // namespace

HomeFixture::HomeFixture() {
    geocoderAnswers.insert(kOnePlace, {places::kSignoria});
    geocoderAnswers.insert(kThreePlaces,
                           {places::kRomaFirenze, places::kRomaPrato, places::kRomaPistoia});
    // An empty answer, so the text can be searched but matches no place.
    geocoderAnswers.insert(kNoPlace, {});
}

void HomeFixture::openHome(const LaunchOptions& options) {
    launch(options);
    passSplash();
}

Home& HomeFixture::home() {
    return manager().home();
}

MapManagerForHomeDialog* HomeFixture::controller() {
    return home().mapController();
}

MapView& HomeFixture::map() {
    return *controller()->_map;
}

ListPicker& HomeFixture::picker() {
    return home().listing();
}

void HomeFixture::type(const QString& text) {
    tap(home().destinationInput().field());
    stage().typeText(text);
}

void HomeFixture::pressFind() {
    tap(&home().findButton());
}

void HomeFixture::pressNext() {
    tap(&home().nextButton());
}

void HomeFixture::bringMapUp() {
    pressFind();
    // The two advances cannot be merged: the tile request is made at the end of the first, and its
    // answer is due only on a later turn.
    advance(1000);  // the map view is attached and asks for its first tiles
    advance(0);     // which the scripted source answers at the next turn
}

void HomeFixture::search(const QString& text) {
    type(text);
    bringMapUp();
    advance(1000);  // the automatic press
    advance(0);     // the geocoder's answer
}

QStringList HomeFixture::rows() {
    QStringList texts;
    const List* list = picker().dialog()->list();
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->label();
    return texts;
}

bool HomeFixture::pickerIsOpen() {
    // Being on the root is not enough; the dialog inside must be visible too.
    return picker().parent() == &root() && picker().dialog()->visible();
}

void HomeFixture::pick(const QString& row) {
    const List* list = picker().dialog()->list();
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->label() != row) continue;
        tap(list->item(i));
        advance(kSwitchMs);  // the backdrop fades out
        // Stops at the first row with exactly this label, so a duplicate further down is not
        // tapped.
        return;
    }
    ADD_FAILURE() << "no row " << row.toStdString();
}

void HomeFixture::goToOptions() {
    pressFooter(manager().menu().options_btn);
}

void HomeFixture::backToHome() {
    pressFooter(manager().menu().home_btn);
}
