// The destination map behind Home: one answer chosen at once, several offered
// in the list picker in the service's order, equal address texts, the list
// closed with Back, the draggable marker, failures and empty answers that
// change nothing, and the zoom controls.
#include <QStringList>
#include <functional>
#include <ostream>

#include "HomeFixture.h"
#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/maps/MapManagerForHomeDialog.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "map/view/MapMarker.h"
#include "map/view/MapView.h"
#include "stage/Application.h"
#include "stage/Art.h"
#include "support/LogCapture.h"
#include "widgets/Button.h"
#include "widgets/ListPicker.h"

namespace {

// Each test raises Home, types an address, presses Find and then reads the outcome in several
// places at once: the destination in Globals, the controller's marker, the map's centre and zoom,
// and the picker. The answers set up for the geocoder decide the path. One result is taken
// immediately, several wait for a pick, and a failure or an empty answer must leave the state as
// it was. The last part leaves searching aside and checks that each zoom gesture moves the map by
// one level.
class HomeMapTest : public HomeFixture {
public:
    // The input still holds the text of the search before, so it is emptied first. Forty
    // backspaces cover texts of up to forty characters; a longer one would leave characters that
    // mix with the new text. The final advance(0) adds no time, so callers look at the state right
    // after the answer.
    void searchAgain(const QString& text) {
        type(QString());
        for (int i = 0; i < 40; ++i) stage().editKey(Qt::Key_Backspace);
        stage().typeText(text);
        pressFind();
        advance(0);
    }
};

// Three seconds with the map up must create nothing by themselves. The overlay count is checked
// besides the controller's pointer, so a marker placed on the map but not reported would also
// fail.
TEST_F(HomeMapTest, NoMarkerAndNoDestinationBeforeTheFirstChoice) {
    openHome();
    bringMapUp();
    advance(3000);
    EXPECT_EQ(controller()->destinationMarker(), nullptr);
    EXPECT_EQ(map().overlayCount(), 0);
    EXPECT_FALSE(Globals::currentDestination.has_value());
    EXPECT_TRUE(Globals::currentDestinationName.isEmpty());
}

TEST_F(HomeMapTest, OneResultIsChosenAtOnceAndLaterOnesMoveTheSameMarker) {
    openHome();
    search(kOnePlace);
    EXPECT_FALSE(pickerIsOpen());
    EXPECT_FALSE(home().hasListPickingOpened);
    EXPECT_EQ(Globals::currentDestination, places::kSignoria.point);
    EXPECT_EQ(Globals::currentDestinationName, places::kSignoria.address);
    EXPECT_EQ(controller()->currentPosition(), places::kSignoria.point);
    EXPECT_TRUE(samePlace(map().center(), places::kSignoria.point));
    EXPECT_EQ(map().zoom(), 14.0);

    // The pointer is kept so that the second search can prove it reuses this very object.
    MapMarker* marker = controller()->destinationMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(map().hasOverlay(marker));
    EXPECT_EQ(marker->point(), places::kSignoria.point);
    EXPECT_TRUE(marker->isIcon());
    EXPECT_TRUE(marker->isDraggable());
    EXPECT_EQ(marker->iconLook().radius, 25);
    EXPECT_TRUE(marker->iconLook().shadow);

    map().setZoom(9);  // the user wandered off
    // The geocoder exists by now, so its answer is set on it directly. Tests that fill
    // geocoderAnswers do so before openHome.
    geocoder()->setAnswer(QStringLiteral("Prato"), {places::kRomaPrato});
    searchAgain(QStringLiteral("Prato"));
    EXPECT_EQ(controller()->destinationMarker(), marker);
    // Together with the equal pointer, a count of one shows that the marker was moved, not joined
    // or replaced by a second one.
    EXPECT_EQ(map().overlayCount(), 1);
    EXPECT_EQ(marker->point(), places::kRomaPrato.point);
    EXPECT_TRUE(samePlace(map().center(), places::kRomaPrato.point));
    // A choice sets the zoom as well as the centre: it was 9 a moment ago and is 14 again.
    EXPECT_EQ(map().zoom(), 14.0);
    EXPECT_EQ(Globals::currentDestinationName, places::kRomaPrato.address);
}

// Follows one list from offer to pick. While it is open, the destination and the marker must stay
// unset, and only the pick may fill both and bring Home and the footer menu back.
TEST_F(HomeMapTest, SeveralResultsAreOfferedInTheServicesOrderAndNothingIsChosenUntilAPick) {
    openHome();
    search(kThreePlaces);
    EXPECT_TRUE(home().hasListPickingOpened);
    ASSERT_TRUE(pickerIsOpen());
    const QStringList offered{places::kRomaFirenze.address, places::kRomaPrato.address,
                              places::kRomaPistoia.address};
    EXPECT_EQ(rows(), offered);
    EXPECT_EQ(controller()->destinationLabels(), offered);
    EXPECT_FALSE(home().visible()) << "the picker hides its screen";
    EXPECT_FALSE(Globals::currentDestination.has_value());
    EXPECT_EQ(controller()->destinationMarker(), nullptr);
    advance(5000);
    EXPECT_FALSE(Globals::currentDestination.has_value()) << "waiting chooses nothing";

    // The last of the three rows is picked, so code that simply took the first answer would fail.
    pick(places::kRomaPistoia.address);
    EXPECT_FALSE(home().hasListPickingOpened);
    EXPECT_FALSE(pickerIsOpen());
    EXPECT_TRUE(home().visible());
    EXPECT_EQ(Globals::currentDestination, places::kRomaPistoia.point);
    EXPECT_EQ(Globals::currentDestinationName, places::kRomaPistoia.address);
    EXPECT_TRUE(samePlace(map().center(), places::kRomaPistoia.point));
    EXPECT_EQ(map().zoom(), 14.0);
    ASSERT_NE(controller()->destinationMarker(), nullptr);
    EXPECT_EQ(controller()->destinationMarker()->point(), places::kRomaPistoia.point);
    EXPECT_EQ(manager().menu().y(), 0) << "the footer menu is back";
}

TEST_F(HomeMapTest, AHugeAnswerOffersABoundedListInTheServicesOrder) {
    QList<GeocodeResult> many;
    // The latitudes run from 43 to 43.4999 in steps of 0.0001, so no two of the 5000 answers share
    // a text or a point.
    for (int i = 0; i < 5000; ++i)
        many.append({QStringLiteral("Place %1").arg(i), GeoPoint(43 + i * 1e-4, 11)});
    geocoderAnswers.insert(QStringLiteral("Everywhere"), many);
    openHome();
    search(QStringLiteral("Everywhere"));
    ASSERT_TRUE(pickerIsOpen());
    const QStringList offered = rows();
    // The list must be cut to exactly the limit. This is an assertion that stops the test, as the
    // loop below takes its length from the same list and would pass on an empty one.
    ASSERT_EQ(offered.size(), MapManagerForHomeDialog::kMaxListedAnswers);
    // The rows kept are the first ones, in number order. A list sorted by text would put "Place
    // 10" before "Place 2" and fail here.
    for (int i = 0; i < offered.size(); ++i)
        EXPECT_EQ(offered[i], QStringLiteral("Place %1").arg(i));
    pick(QStringLiteral("Place 1"));  // a row in view
    EXPECT_EQ(Globals::currentDestinationName, QStringLiteral("Place 1"));
}

// A pick by text cannot tell two equal addresses apart, and the rule is that the later answer
// wins: 43.7983, 11.2191 and not 43.7764, 11.2479.
TEST_F(HomeMapTest, OfTwoEqualAddressTextsThePickChoosesTheSecond) {
    const GeocodeResult station{QStringLiteral("Stazione, Firenze"), GeoPoint(43.7764, 11.2479)};
    const GeocodeResult otherStation{station.address, GeoPoint(43.7983, 11.2191)};
    // A different place sits between the two equal ones, so the result does not depend on their
    // being neighbours.
    geocoderAnswers.insert(QStringLiteral("Stazione"), {station, places::kRomaPrato, otherStation});
    openHome();
    search(QStringLiteral("Stazione"));
    // Equal texts are not merged; both stations keep a row of their own.
    ASSERT_EQ(rows().size(), 3);
    pick(station.address);
    EXPECT_EQ(Globals::currentDestination, otherStation.point);
    EXPECT_EQ(controller()->destinationMarker()->point(), otherStation.point);
    EXPECT_TRUE(samePlace(map().center(), otherStation.point));
}

TEST_F(HomeMapTest, BackClosesTheListWithoutAChoice) {
    LaunchOptions phone;
    phone.arch = QStringLiteral("ARM");
    openHome(phone);
    // Gives Back something to preserve: opening and closing the second search's list must leave
    // Signoria as the destination.
    search(kOnePlace);  // a destination from before
    searchAgain(kThreePlaces);
    ASSERT_TRUE(pickerIsOpen());
    advance(1000);

    // A true result means the application handled the key itself. It must spend it on the picker
    // alone, so Home is still the current screen afterwards.
    EXPECT_TRUE(keyDown(Application::BACK));
    keyUp(Application::BACK);
    advance(1000);
    EXPECT_FALSE(pickerIsOpen());
    EXPECT_FALSE(home().hasListPickingOpened);
    EXPECT_EQ(manager().currentDialog(), &manager().home());
    EXPECT_TRUE(home().visible());
    EXPECT_EQ(Globals::currentDestination, places::kSignoria.point);
    EXPECT_EQ(Globals::currentDestinationName, places::kSignoria.address);
    EXPECT_EQ(controller()->destinationMarker()->point(), places::kSignoria.point);
    EXPECT_EQ(manager().menu().y(), 0);
}

// A drag changes the destination's point only. The name, the map's centre and the controller's
// current position all keep the values the search gave them.
TEST_F(HomeMapTest, DraggingTheMarkerMovesThePointButKeepsTheName) {
    openHome();
    search(kOnePlace);
    advance(2000);
    MapMarker* marker = controller()->destinationMarker();
    ASSERT_NE(marker, nullptr);
    const GeoPoint centre = map().center();
    const QPointF grip = centreOf(marker->icon());
    const QPointF shift(60, 40);
    // The expected point is worked out before the drag: the marker's place in view pixels, moved
    // by 60 and 40, then turned back into coordinates.
    const GeoPoint expected = map().fromLocal(map().toLocal(places::kSignoria.point) + shift);

    stage().pointerDown(grip);
    // The pointer first goes halfway, by 30 and 20, so the drag is followed over more than one
    // move and its steps must not add up to too much.
    stage().pointerMove(grip + shift / 2);
    stage().pointerMove(grip + shift);
    stage().pointerUp(grip + shift);

    ASSERT_TRUE(Globals::currentDestination.has_value());
    // The tolerance of a millionth of a degree is about 0.11 m of latitude, which allows for
    // rounding in the pixel conversion.
    EXPECT_NEAR(Globals::currentDestination->lat(), expected.lat(), 1e-6);
    EXPECT_NEAR(Globals::currentDestination->lng(), expected.lng(), 1e-6);
    // Guards against a drag that did nothing.
    EXPECT_NE(Globals::currentDestination, places::kSignoria.point);
    EXPECT_EQ(Globals::currentDestinationName, places::kSignoria.address);
    EXPECT_EQ(map().center(), centre) << "a drag does not centre the map again";
    EXPECT_EQ(controller()->currentPosition(), places::kSignoria.point);
}

struct NoChangeCase {
    const char* name;
    // True picks Prato from a list first; false only brings the map up, so there is no marker yet.
    bool chosenBefore;
    // Brings the answer that must change nothing.
    std::function<void(HomeMapTest&)> answer;
};

// GoogleTest calls this to print the parameter; without it a failing case would be shown as raw
// bytes.
void PrintTo(const NoChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class HomeAnswerChangingNothing : public HomeMapTest,
                                  public ::testing::WithParamInterface<NoChangeCase> {};

TEST_P(HomeAnswerChangingNothing, LeavesDestinationMarkerAndListsAsTheyWere) {
    openHome();
    if (GetParam().chosenBefore) {
        search(kThreePlaces);
        pick(places::kRomaPrato.address);
    } else {
        bringMapUp();
        advance(2000);
    }
    // The state is copied before the answer arrives, so the same comparisons serve both starting
    // points, including an unset destination and a null marker.
    const auto destination = Globals::currentDestination;
    const QString name = Globals::currentDestinationName;
    const QStringList labels = controller()->destinationLabels();
    const GeoPoint centre = map().center();
    MapMarker* marker = controller()->destinationMarker();

    // Capturing starts after the set-up, so a line found later was written while the answer was
    // handled.
    LogCapture log{LogCapture::TorvelOnly};
    GetParam().answer(*this);
    EXPECT_EQ(Globals::currentDestination, destination);
    EXPECT_EQ(Globals::currentDestinationName, name);
    EXPECT_EQ(controller()->destinationMarker(), marker);
    // The marker is null in the cases without an earlier choice. Where it exists it must stand at
    // Prato, the row picked above.
    if (marker) {
        EXPECT_EQ(marker->point(), places::kRomaPrato.point);
    }
    EXPECT_EQ(map().center(), centre);
    EXPECT_FALSE(pickerIsOpen());
    EXPECT_FALSE(home().hasListPickingOpened);
    EXPECT_TRUE(home().nextButton().visible());
    // The case's name switches these checks on, so a failure case renamed without "Failure" would
    // silently lose them. The labels are compared for failures only; an empty answer is not held
    // to keeping them.
    if (QString(GetParam().name).contains("Failure")) {
        // A line that is the word alone, not any line mentioning it.
        EXPECT_TRUE(log.lines().contains(QStringLiteral("fail")))
            << log.lines().join('\n').toStdString();
        EXPECT_EQ(controller()->destinationLabels(), labels);
    }
}

// The failure is set on a geocoder that already exists, so the map must be up first; both branches
// of the test see to that.
void failure(HomeMapTest& f) {
    f.geocoder()->setFailure(QStringLiteral("Atlantis"));
    f.searchAgain(QStringLiteral("Atlantis"));
}
void noResult(HomeMapTest& f) {
    f.searchAgain(HomeFixture::kNoPlace);
}

INSTANTIATE_TEST_SUITE_P(Answers, HomeAnswerChangingNothing,
                         ::testing::Values(NoChangeCase{"FailureBeforeAnyChoice", false, failure},
                                           NoChangeCase{"FailureAfterAChoice", true, failure},
                                           NoChangeCase{"NoResultBeforeAnyChoice", false, noResult},
                                           NoChangeCase{"NoResultAfterAChoice", true, noResult}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ZoomCase {
    const char* name;
    std::function<void(HomeMapTest&)> gesture;
    double zoomAfter;
};

void PrintTo(const ZoomCase& c, std::ostream* os) {
    *os << c.name;
}

class HomeZoom : public HomeMapTest, public ::testing::WithParamInterface<ZoomCase> {};

// Somewhere on the map clear of the zoom art and the marker.
const QPointF kOpenMap(120, 470);

// The zoom has two values: zoom() is the target and changes with the gesture, while displayZoom()
// is what is drawn and follows within a second.
TEST_P(HomeZoom, GoesOneLevelAnimated) {
    openHome();
    bringMapUp();
    advance(3000);
    // Every expected level below counts from 13, so another starting level would make the case
    // meaningless.
    ASSERT_EQ(map().zoom(), 13.0);
    GetParam().gesture(*this);
    EXPECT_EQ(map().zoom(), GetParam().zoomAfter) << "heading there";
    EXPECT_EQ(map().displayZoom(), 13.0) << "animated, not at once";
    advance(1000);
    EXPECT_EQ(map().displayZoom(), GetParam().zoomAfter);
}

// A pinch moves one whole level whatever its factor: 0.8 goes from 13 to 12 and 1.25 goes to 14. A
// scale of exactly 1 counts as zooming in.
INSTANTIATE_TEST_SUITE_P(
    Gestures, HomeZoom,
    ::testing::Values(
        ZoomCase{"ZoomInArt", [](HomeMapTest& f) { f.tap(&f.home().zoomInArt()); }, 14},
        ZoomCase{"ZoomOutArt", [](HomeMapTest& f) { f.tap(&f.home().zoomOutArt()); }, 12},
        ZoomCase{"DoubleClick",
                 [](HomeMapTest& f) {
                     // Two taps at the same point, 100 ms apart, must count as one double click
                     // and give one level, not two.
                     f.tapAt(kOpenMap);
                     f.advance(100);
                     f.tapAt(kOpenMap);
                 },
                 14},
        ZoomCase{"PinchFingersCloser", [](HomeMapTest& f) { f.stage().pinch(kOpenMap, 0.8, 0.8); },
                 12},
        ZoomCase{"PinchFingersApart", [](HomeMapTest& f) { f.stage().pinch(kOpenMap, 1.25, 1.25); },
                 14},
        ZoomCase{"PinchAtScaleOne", [](HomeMapTest& f) { f.stage().pinch(kOpenMap, 1.0, 1.0); },
                 14}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
