// Find on the Home screen: the first press brings the map up behind a busy
// indicator, the press made automatically a second after the map is ready,
// presses while it loads, texts that are not searched, and the map view that
// leaves and comes back with the screen.
#include <QString>
#include <functional>
#include <ostream>

#include "HomeFixture.h"
#include "app/AppServices.h"
#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/maps/MapManagerForHomeDialog.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Options.h"
#include "map/view/MapMarker.h"
#include "map/view/MapView.h"
#include "stage/Art.h"
#include "stage/TextField.h"
#include "widgets/Button.h"
#include "widgets/CircleLoader.h"
#include "widgets/ListPicker.h"
#include "widgets/TextInput.h"

namespace {

// Finds are driven by real taps and keys on a hand-stepped clock, and each test compares the map
// view, the controller and the geocoder's request list after a step. Clearing tilesAnswerAtOnce
// holds the tiles back until answerAll, which fixes the moment the map becomes ready; the
// automatic press is timed from there. The geocoder exists only from that moment, and searched()
// is also empty without one. Later tests take the same map through screen changes, ready or still
// loading, and one runs with no tile source.
class HomeFindTest : public HomeFixture {
public:
    // True when every child of Home but its ground lies above the map view.
    bool mapIsBeneathEverything() {
        // Index 1 leaves exactly one child, the ground, below the map. The count above 2 makes
        // sure something does lie over it, so a Home holding just ground and map does not pass.
        const int at = home().childIndex(&map());
        return at == 1 && home().numChildren() > 2;
    }
};

TEST_F(HomeFindTest, FirstPressWithAnAddressBringsTheMapUpAndSearchesItOnceReady) {
    openHome();
    // Tiles are held back so that the loading state lasts until answerAll below and can be looked
    // at step by step.
    tilesAnswerAtOnce = false;
    type(kOnePlace);

    // Find acts on the press, before the finger is lifted.
    stage().pointerDown(centreOf(&home().findButton()));
    // The controller is null until the first press, so finding one before pointerUp shows that the
    // press alone made it.
    ASSERT_NE(controller(), nullptr);
    stage().pointerUp(centreOf(&home().findButton()));
    EXPECT_TRUE(home().isMapLoading());
    EXPECT_EQ(home().busyIndicator().parent(), &home());
    // The last child is drawn on top, so the indicator covers everything else on Home.
    EXPECT_EQ(home().childIndex(&home().busyIndicator()), home().numChildren() - 1);
    // 240 is the middle of the 480 wide map.
    EXPECT_EQ(home().busyIndicator().x(), 240);
    EXPECT_EQ(home().busyIndicator().y(), 400);
    EXPECT_TRUE(home().mapFrame().visible());
    EXPECT_EQ(map().parent(), nullptr) << "the map waits a second";
    EXPECT_FALSE(home().zoomInArt().visible());
    EXPECT_FALSE(home().zoomOutArt().visible());
    EXPECT_FALSE(home().nextButton().visible());

    advance(500);  // the picture gives way to the map's frame
    EXPECT_FALSE(home().initialBackground().visible());
    EXPECT_DOUBLE_EQ(home().mapFrame().alpha(), 1.0);

    // 500 + 500 ms completes the second counted from the press, and the view is attached now, not
    // earlier.
    advance(500);
    ASSERT_EQ(map().parent(), &home());
    EXPECT_TRUE(mapIsBeneathEverything());
    EXPECT_EQ(map().x(), 0);
    EXPECT_EQ(map().y(), 160);
    EXPECT_EQ(map().viewWidth(), 480);
    EXPECT_EQ(map().viewHeight(), 420);
    // Attached and loading, but hidden until its tiles have come.
    EXPECT_FALSE(map().visible());
    EXPECT_TRUE(map().sensor());
    // An assertion that stops the test, because tileSources[0] is used from here on.
    ASSERT_EQ(tileSources.size(), 1u);
    EXPECT_GT(tileSources[0]->pendingCount(), 0) << "attaching the view starts loading";
    EXPECT_EQ(geocoder(), nullptr);

    tileSources[0]->answerAll();  // the map is ready
    // The clock stands still during answerAll, so this is the exact time of ready, from which the
    // automatic press is measured.
    const qint64 readyAt = now();
    EXPECT_FALSE(home().isMapLoading());
    EXPECT_EQ(home().busyIndicator().parent(), nullptr);
    EXPECT_TRUE(map().visible());
    EXPECT_TRUE(home().zoomInArt().visible());
    EXPECT_TRUE(home().zoomOutArt().visible());
    // Order among the last three children matters: the zoom pictures must lie above the cloud
    // strip, or it would cover them.
    const int n = home().numChildren();
    EXPECT_EQ(home().childAt(n - 3), &home().cloudStrip());
    EXPECT_EQ(home().childAt(n - 2), &home().zoomOutArt());
    EXPECT_EQ(home().childAt(n - 1), &home().zoomInArt());
    EXPECT_EQ(home().cloudStrip().y(), 160);
    // This is the starting centre, not the typed place at 43.7696, 11.2558: nothing has been
    // searched yet. The tolerance is there because the centre is kept in Mercator units.
    EXPECT_NEAR(map().center().lat(), 43.767838, 1e-9);
    EXPECT_NEAR(map().center().lng(), 11.253262, 1e-9);
    EXPECT_EQ(map().zoom(), 13.0);
    EXPECT_TRUE(map().continuousZoom());
    ASSERT_NE(geocoder(), nullptr);

    advance(500);
    EXPECT_DOUBLE_EQ(home().cloudStrip().alpha(), 1.0);
    EXPECT_LT(map().alpha(), 1.0) << "the map takes two seconds to fade in";
    EXPECT_TRUE(searched().isEmpty()) << "the automatic press comes a second after ready";

    // 500 ms have passed since ready, so this advances the remaining 500 and lands on the
    // automatic press.
    advance(readyAt + 1000 - now());
    EXPECT_EQ(searched(), QStringList{kOnePlace});
    EXPECT_TRUE(home().nextButton().visible());
    advance(1000);
    EXPECT_DOUBLE_EQ(map().alpha(), 1.0);
    // The name is the address the geocoder answered, "Piazza della Signoria, Firenze", not the
    // shorter text that was typed.
    EXPECT_EQ(Globals::currentDestinationName, places::kSignoria.address);
}

// A way to leave the address field before the first press. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct UnsearchedCase {
    const char* name;
    std::function<void(HomeFixture&)> leaveTheInput;
};

// GoogleTest finds this by argument lookup; without it a failing case would be printed as raw
// bytes.
void PrintTo(const UnsearchedCase& c, std::ostream* os) {
    *os << c.name;
}

class HomeFirstPressWithoutAddress : public HomeFixture,
                                     public ::testing::WithParamInterface<UnsearchedCase> {};

TEST_P(HomeFirstPressWithoutAddress, BringsTheMapUpAndSearchesNothing) {
    openHome();
    GetParam().leaveTheInput(*this);
    bringMapUp();
    ASSERT_FALSE(home().isMapLoading());
    // Three seconds go well past the automatic press, so the empty list below covers that press
    // too.
    advance(3000);
    // Needed before the check on searched(), which would be empty without a geocoder whatever Find
    // did.
    ASSERT_NE(geocoder(), nullptr);
    EXPECT_TRUE(searched().isEmpty());
    EXPECT_FALSE(home().nextButton().visible());
    pressFind();  // and neither does a press of the user's
    advance(0);
    EXPECT_TRUE(searched().isEmpty());
    EXPECT_FALSE(home().nextButton().visible());
    EXPECT_FALSE(Globals::currentDestination.has_value());
}

// Three routes to a field with nothing to search: never focused, focused with no text, and text
// taken away again. The lambdas stand outside the fixture, so they can use only its public
// methods.
INSTANTIATE_TEST_SUITE_P(Inputs, HomeFirstPressWithoutAddress,
                         ::testing::Values(UnsearchedCase{"Untouched", [](HomeFixture&) {}},
                                           UnsearchedCase{
                                               "FocusedAndLeftEmpty",
                                               [](HomeFixture& f) { f.type(QString()); }},
                                           UnsearchedCase{"TypedThenErased",
                                                          [](HomeFixture& f) {
                                                              f.type(QStringLiteral("ab"));
                                                              f.stage().editKey(Qt::Key_Backspace);
                                                              f.stage().editKey(Qt::Key_Backspace);
                                                          }}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(HomeFindTest, PressesWhileTheMapLoadsAreIgnored) {
    openHome();
    tilesAnswerAtOnce = false;
    pressFind();
    // Kept to show that the later presses reuse this controller instead of making another.
    MapManagerForHomeDialog* first = controller();
    // Typed after the first press, yet found in the end: the automatic press reads the field when
    // it is made, not when loading began.
    type(kOnePlace);
    pressFind();
    advance(1000);
    pressFind();
    advance(5000);
    pressFind();
    EXPECT_EQ(controller(), first);
    EXPECT_EQ(tileSources.size(), 1u);
    EXPECT_TRUE(home().isMapLoading());
    EXPECT_FALSE(home().nextButton().visible());

    tileSources[0]->answerAll();
    // 999 ms and then 1 pin the automatic press to exactly one second after ready.
    advance(999);
    EXPECT_TRUE(searched().isEmpty()) << "no press made while loading was kept for later";
    advance(1);
    EXPECT_EQ(searched(), QStringList{kOnePlace});
}

TEST_F(HomeFindTest, APressInTheSecondAfterReadySearchesAndTheAutomaticPressSearchesAgain) {
    openHome();
    bringMapUp();
    ASSERT_FALSE(home().isMapLoading());
    // 300 ms here and 700 below add up to the second after ready, so the user's press falls inside
    // the wait and the automatic one at its end.
    advance(300);
    type(kNoPlace);
    pressFind();
    EXPECT_EQ(searched(), QStringList{kNoPlace});
    // The geocoder has no answer for this text, and still Next appears: it does not depend on a
    // place being found.
    EXPECT_TRUE(home().nextButton().visible());
    advance(700);
    EXPECT_EQ(searched(), (QStringList{kNoPlace, kNoPlace}));
    advance(5000);
    EXPECT_EQ(searched().size(), 2) << "the automatic press is made once";
}

// Enter in the address field, from a keyboard or an on-screen one, is Find:
// the first brings the map up, a later one searches, an empty field is not
// searched, and the keyboard goes with the focus.
TEST_F(HomeFindTest, EnterInTheFieldIsFind) {
    openHome();
    type(kNoPlace);
    stage().enterKey();
    ASSERT_NE(controller(), nullptr);
    EXPECT_EQ(stage().focus(), nullptr);
    advance(1000);
    advance(0);
    advance(2000);
    EXPECT_EQ(searched(), QStringList{kNoPlace}) << "the automatic press";

    // Enter took the focus away, so the field must be tapped again. The space is then added to the
    // text already there.
    tap(home().destinationInput().field());
    stage().typeText(QStringLiteral(" "));
    stage().enterKey();
    EXPECT_EQ(searched(), (QStringList{kNoPlace, kNoPlace + QStringLiteral(" ")}));
}

// The language number is the one given to the launch options, and the placeholder must be the
// label Home shows in that language.
struct PlaceholderCase {
    const char* name;
    int language;
    QString placeholder;
};

void PrintTo(const PlaceholderCase& c, std::ostream* os) {
    *os << c.name;
}

class HomeTypedPlaceholder : public HomeFixture,
                             public ::testing::WithParamInterface<PlaceholderCase> {};

TEST_P(HomeTypedPlaceholder, IsNotSearchedButOtherTextsAre) {
    LaunchOptions options;
    options.language = GetParam().language;
    openHome(options);
    bringMapUp();
    // Lets the automatic press pass while the field is untouched, so that only the presses below
    // can search.
    advance(2000);
    type(GetParam().placeholder);
    // Ties the case to the real label; were the label reworded, the test would otherwise be typing
    // an ordinary address.
    ASSERT_EQ(home().destinationInput().text(), home().destinationInput().defaultLabel());
    pressFind();
    EXPECT_TRUE(searched().isEmpty());
    EXPECT_FALSE(home().nextButton().visible());

    type(QStringLiteral(" "));  // one more character is a text like any other
    pressFind();
    // The added space reaches the geocoder, so the text is not trimmed on the way.
    EXPECT_EQ(searched(), QStringList{GetParam().placeholder + QStringLiteral(" ")});
    EXPECT_TRUE(home().nextButton().visible());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, HomeTypedPlaceholder,
    ::testing::Values(PlaceholderCase{"English", 0, QStringLiteral("Address...")},
                      PlaceholderCase{"Italian", 1, QStringLiteral("Indirizzo...")},
                      PlaceholderCase{"Spanish", 4, QStringLiteral("Dirección...")}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(HomeFindTest, LeavingInTheSecondAfterTheFirstPressStillAttachesTheMap) {
    openHome();
    pressFind();
    // 300 ms into the one second wait, with the view not attached yet.
    advance(300);
    goToOptions();
    ASSERT_EQ(manager().currentDialog(), &manager().options());
    // Unlike a map already up, which is detached when Home leaves, this one stays a child of the
    // absent Home.
    EXPECT_EQ(map().parent(), &home()) << "the pending attach ran when the screens switched";
    EXPECT_FALSE(home().isOnStage());
    EXPECT_FALSE(home().isMapLoading()) << "the view began loading before Home left";

    backToHome();
    ASSERT_EQ(manager().currentDialog(), &manager().home());
    EXPECT_TRUE(map().isOnStage());
    EXPECT_TRUE(mapIsBeneathEverything());
    EXPECT_EQ(home().busyIndicator().parent(), nullptr);
}

TEST_F(HomeFindTest, OptionsAndBackShowTheSameMapMarkerTextAndNext) {
    openHome();
    search(kOnePlace);
    MapManagerForHomeDialog* before = controller();
    const GeoPoint centre = map().center();
    const double zoom = map().displayZoom();
    MapMarker* marker = controller()->destinationMarker();
    ASSERT_NE(marker, nullptr);

    goToOptions();
    EXPECT_EQ(map().parent(), nullptr) << "detached while Home is away";
    backToHome();

    EXPECT_EQ(controller(), before);
    EXPECT_EQ(map().parent(), &home());
    EXPECT_TRUE(mapIsBeneathEverything());
    // Compared exactly, without samePlace: the view is the same one and must not have been centred
    // anew.
    EXPECT_EQ(map().center(), centre);
    EXPECT_EQ(map().displayZoom(), zoom);
    EXPECT_EQ(controller()->destinationMarker(), marker);
    EXPECT_TRUE(map().hasOverlay(marker));
    EXPECT_EQ(marker->point(), places::kSignoria.point);
    EXPECT_EQ(home().destinationInput().text(), kOnePlace);
    EXPECT_TRUE(home().nextButton().visible());
    EXPECT_TRUE(home().zoomInArt().visible());
    // Still one tile source and one geocoder, so coming back did not build the map again.
    EXPECT_EQ(tileSources.size(), 1u);
    EXPECT_EQ(geocoders.size(), 1u);
}

TEST_F(HomeFindTest, TheMapBecomingReadyBehindAnotherScreenStillRunsTheAutomaticSearch) {
    openHome();
    tilesAnswerAtOnce = false;
    type(kThreePlaces);
    pressFind();
    advance(1000);
    goToOptions();
    ASSERT_EQ(map().parent(), nullptr);
    ASSERT_TRUE(home().isMapLoading());

    // The tiles answer while the view is on no screen, and becoming ready must work there too.
    tileSources[0]->answerAll();
    EXPECT_FALSE(home().isMapLoading());
    EXPECT_EQ(home().busyIndicator().parent(), nullptr);
    advance(1000);
    advance(0);
    EXPECT_EQ(searched(), QStringList{kThreePlaces});
    EXPECT_TRUE(home().hasListPickingOpened);
    EXPECT_TRUE(pickerIsOpen());
    EXPECT_EQ(root().childAt(root().numChildren() - 1), &picker()) << "above the other screen";
    EXPECT_EQ(manager().currentDialog(), &manager().options());
    EXPECT_TRUE(manager().options().isOnStage());
    advance(1000);
    // A y equal to the stage height puts the menu just below the visible area.
    EXPECT_EQ(manager().menu().y(), stage().stageHeight()) << "the footer menu makes way";

    pick(places::kRomaPrato.address);
    EXPECT_EQ(Globals::currentDestination, places::kRomaPrato.point);
    EXPECT_FALSE(home().hasListPickingOpened);
    EXPECT_EQ(manager().currentDialog(), &manager().options());
    backToHome();
    EXPECT_TRUE(home().visible());
    EXPECT_TRUE(map().isOnStage());
    // The destination above is the picked point itself and compares exactly; the map's centre has
    // been through Mercator units and needs the tolerance.
    EXPECT_TRUE(samePlace(map().center(), places::kRomaPrato.point));
}

TEST_F(HomeFindTest, NextAsksForTheCheckScreenAndTheMapLeavesWithHome) {
    openHome();
    search(kOnePlace);
    ASSERT_TRUE(home().nextButton().visible());
    std::vector<QString> dispatched;
    home().addEventListener(Home::LOAD_CHECK_DIALOG,
                            [&](Event& e) { dispatched.push_back(e.type()); });
    // Press and release are sent apart so that the event can be seen before the finger lifts.
    stage().pointerDown(centreOf(&home().nextButton()));
    EXPECT_EQ(dispatched, std::vector<QString>{QStringLiteral("load_check")})
        << "Next acts on the press";
    stage().pointerUp(centreOf(&home().nextButton()));
    advance(1000);
    EXPECT_EQ(manager().currentDialog(), &manager().check());
    EXPECT_EQ(map().parent(), nullptr);
    EXPECT_EQ(Globals::currentDestination, places::kSignoria.point);
}

TEST_F(HomeFindTest, WithoutAMapServiceHomeKeepsLoading) {
    // With no tile source nothing ever answers, so the map never becomes ready and no geocoder is
    // made.
    services.makeTileSource = nullptr;
    openHome();
    type(kOnePlace);
    pressFind();
    advance(10000);
    EXPECT_TRUE(home().isMapLoading());
    EXPECT_FALSE(map().isReady());
    EXPECT_FALSE(map().visible());
    EXPECT_EQ(geocoder(), nullptr);
    pressFind();
    EXPECT_FALSE(home().nextButton().visible());

    goToOptions();
    backToHome();
    EXPECT_EQ(home().busyIndicator().parent(), &home()) << "still turning whenever Home shows";
    EXPECT_TRUE(home().isMapLoading());
    EXPECT_TRUE(map().isOnStage());
}

}  // namespace
