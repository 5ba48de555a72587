// What the Check screen tells the desktop around it (TripAlerts): the start of
// a trip, the arrival and the end of the trip, and the notification's own OK,
// which must do what the overlay's OK does.
#include <QStringList>
#include <memory>

#include "CheckFixture.h"
#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/TripAlerts.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Options.h"
#include "widgets/Button.h"

namespace {
// Stands in for the desktop and writes each alert down as a line of text, in the order the calls
// come. The fixture below hands it to the screen's services before a test opens Check, and the
// tests then move the scripted position, tap buttons or call acknowledge, and compare the whole
// list. Comparing the whole list also catches an alert that is repeated or out of order.
class RecordingTripAlerts final : public TripAlerts {
public:
    void tripStarted(const QString& destination) override { calls << "started " + destination; }
    void destinationReached(const QString& destination, const QString& summary) override {
        calls << "reached " + destination + " / " + summary;
    }
    void tripEnded() override { calls << QStringLiteral("ended"); }

    QStringList calls;
};

class CheckTripAlertsTest : public CheckFixture {
public:
    // The member initialisers run before this body, so alerts already exists here although it is
    // declared further down.
    CheckTripAlertsTest() { services.tripAlerts = alerts; }

    bool overlayIsUp() { return check().confirmDialog().parent() == &root(); }
    // Needs an open Check screen. The first check sees 2000 m, outside the radius, and the second
    // sees 100 m, inside it, which sets off the alarm.
    void arrive() {
        reportAt(2000);
        nextCheck();
        reportAt(100);
        nextCheck();
    }
    // Looks at the latest play only; the empty test comes first because back() on an empty list is
    // undefined.
    bool ringing() { return !sound.plays().empty() && sound.plays().back().playing(); }

    std::shared_ptr<RecordingTripAlerts> alerts = std::make_shared<RecordingTripAlerts>();
    const QString started = QStringLiteral("started Firenze Santa Maria Novella");
    const QString reached =
        QStringLiteral("reached Firenze Santa Maria Novella / Destination has been reached!");
};

TEST_F(CheckTripAlertsTest, ATripStartsWhenCheckWatchesAndEndsAtTheOverlaysOk) {
    openCheck();
    EXPECT_EQ(alerts->calls, QStringList{started});
    arrive();
    EXPECT_EQ(alerts->calls, (QStringList{started, reached})) << "the trip goes on until OK";
    advance(1000);
    tap(&check().confirmDialog().okButton());
    EXPECT_EQ(alerts->calls, (QStringList{started, reached, QStringLiteral("ended")}));
}

TEST_F(CheckTripAlertsTest, TheArrivalTextFollowsTheInterfacesLanguage) {
    LaunchOptions italian;
    italian.language = 1;
    openCheck(italian);
    arrive();
    // Asserted, not just expected, because the next line indexes the second entry.
    ASSERT_EQ(alerts->calls.size(), 2);
    EXPECT_EQ(alerts->calls[1],
              QStringLiteral("reached Firenze Santa Maria Novella / Destinazione raggiunta!"));
}

TEST_F(CheckTripAlertsTest, AbortEndsTheTripWithoutAnArrival) {
    openCheck();
    tap(&check().abortButton());
    EXPECT_EQ(alerts->calls, (QStringList{started, QStringLiteral("ended")}));
}

TEST_F(CheckTripAlertsTest, TheNotificationsOkIsTheOverlaysOk) {
    openCheck();
    // Opening the screen has to fill in this callback; it is checked before the test calls it.
    ASSERT_TRUE(alerts->acknowledge);
    alerts->acknowledge();
    EXPECT_TRUE(Globals::isNavigationActive) << "no alarm yet: nothing to acknowledge";

    arrive();
    advance(1000);
    ASSERT_TRUE(overlayIsUp());
    ASSERT_TRUE(ringing());
    alerts->acknowledge();
    // The sound and the trip stop within the call itself, while the overlay is given another
    // second to go.
    EXPECT_FALSE(ringing());
    EXPECT_FALSE(Globals::isNavigationActive);
    advance(1000);
    EXPECT_FALSE(overlayIsUp());
    EXPECT_FALSE(check().hasListPickingOpened);
    EXPECT_DOUBLE_EQ(check().alpha(), 1.0);
    // A second press, after the trip is over, changes nothing.
    alerts->acknowledge();
    EXPECT_EQ(alerts->calls, (QStringList{started, reached, QStringLiteral("ended")}));
}
TEST_F(CheckTripAlertsTest, TheNotificationsOkBehindAnotherScreenEndsTheAlarmThere) {
    openCheck();
    reportAt(2000);
    nextCheck();
    goToOptions();
    // The trip keeps running behind Options, so this check raises the alarm while Check is not the
    // current dialog.
    reportAt(100);
    nextCheck();
    ASSERT_TRUE(ringing());
    alerts->acknowledge();
    EXPECT_FALSE(ringing());
    EXPECT_FALSE(Globals::isNavigationActive);
    advance(1000);
    EXPECT_EQ(manager().currentDialog(), &manager().options())
        << "the traveller stays where they are";
    EXPECT_FALSE(overlayIsUp());
    EXPECT_DOUBLE_EQ(manager().menu().y(), 0.0) << "the footer menu stays";
    EXPECT_EQ(alerts->calls, (QStringList{started, reached, QStringLiteral("ended")}));
}
}  // namespace
