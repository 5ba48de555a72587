// The wake-me lead time on the Options screen: each choice saved and read at
// the next start, what a stored value the screen cannot use gives (and says
// once in the log), the layout of four boxes in every language, and the strict
// rule, under which the box is not there and the screen is laid out as before.
#include <QRectF>
#include <ostream>

#include "OptionsTestFixture.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Options.h"
#include "support/LogCapture.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/Title.h"

namespace {

const QString kCreateLead = QStringLiteral("CREATE TABLE lead (id INT, seconds INT)");
const QString kLeadLogLine = QStringLiteral("options: the wake-me lead time");

int leadLogLines(const LogCapture& log) {
    int lines = 0;
    for (const QString& line : log.lines()) lines += line.contains(kLeadLogLine) ? 1 : 0;
    return lines;
}

// --- Each choice: saved, published at once, and read at the next start ------

struct LeadChoiceCase {
    const char* label;
    int seconds;
};

void PrintTo(const LeadChoiceCase& c, std::ostream* os) {
    *os << c.label;
}

class LeadChoiceTest : public OptionsFixture,
                       public ::testing::WithParamInterface<LeadChoiceCase> {};

TEST_P(LeadChoiceTest, IsSavedPublishedAndReadAtTheNextStart) {
    const LeadChoiceCase& c = GetParam();
    storeSettings({7, 2, 1, 0});
    launch();
    passSplash();
    goToOptions();
    choose(options().leadCombo(), c.label);
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, 60) << "published before Save";
    save();
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, c.seconds);
    EXPECT_EQ(storedLead(), c.seconds);
    EXPECT_EQ(storedSettings(), QList<int>({7, 2, 1, 0}));

    restart();
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, c.seconds);
    passSplash();
    goToOptions();
    EXPECT_EQ(options().leadCombo().label(), c.label);
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, c.seconds);
}

INSTANTIATE_TEST_SUITE_P(Choices, LeadChoiceTest,
                         ::testing::Values(LeadChoiceCase{"0 min", 0}, LeadChoiceCase{"1 min", 60},
                                           LeadChoiceCase{"2 min", 120},
                                           LeadChoiceCase{"5 min", 300}),
                         [](const auto& testInfo) {
                             return "Seconds" + std::to_string(testInfo.param.seconds);
                         });

// --- What the file holds, and what the screen makes of it --------------------

struct StoredLeadCase {
    const char* name;
    QStringList setup;  // on a settings file that holds a row 0
    QString shown;
    int seconds;
    // A fragment of the one log line that says why the default is used; empty
    // when the stored value is used and nothing is said.
    QString why;
    // What the file holds after a Save that changed nothing on the screen.
    std::optional<int> savedAs;
};

void PrintTo(const StoredLeadCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredLeadTest : public OptionsFixture,
                       public ::testing::WithParamInterface<StoredLeadCase> {};

TEST_P(StoredLeadTest, IsShownOrFallsBackToOneMinuteAndSaysSoOnce) {
    const StoredLeadCase& c = GetParam();
    storeSettings({4, 6, 0, 0});
    writeSettingsFile(c.setup);
    LogCapture log{LogCapture::TorvelOnly};
    launch();
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, c.seconds);
    passSplash();
    goToOptions();
    EXPECT_EQ(options().leadCombo().label(), c.shown);
    pressFooter(manager().menu().home_btn);
    goToOptions();
    EXPECT_EQ(options().leadCombo().label(), c.shown);
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, c.seconds);

    if (c.why.isEmpty()) {
        EXPECT_EQ(leadLogLines(log), 0) << qPrintable(log.lines().join('\n'));
    } else {
        EXPECT_EQ(leadLogLines(log), 1) << qPrintable(log.lines().join('\n'));
        EXPECT_TRUE(log.contains(c.why)) << qPrintable(log.lines().join('\n'));
    }

    save();
    EXPECT_EQ(storedLead(), c.savedAs);
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, c.seconds);
    EXPECT_EQ(storedSettings(), QList<int>({4, 6, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredLeadTest,
    ::testing::Values(
        StoredLeadCase{"NoTable", {}, "1 min", 60, "is not stored yet", 60},
        StoredLeadCase{"NoRowZero",
                       {kCreateLead, "INSERT INTO lead VALUES (2, 300)"},
                       "1 min",
                       60,
                       "is not stored yet",
                       60},
        StoredLeadCase{"None", {kCreateLead, "INSERT INTO lead VALUES (0, 0)"}, "0 min", 0, {}, 0},
        StoredLeadCase{"FiveMinutes",
                       {kCreateLead, "INSERT INTO lead VALUES (0, 300)"},
                       "5 min",
                       300,
                       {},
                       300},
        StoredLeadCase{"NotAChoice",
                       {kCreateLead, "INSERT INTO lead VALUES (0, 90)"},
                       "1 min",
                       60,
                       "of 90 s is not one of the choices",
                       60},
        StoredLeadCase{"Negative",
                       {kCreateLead, "INSERT INTO lead VALUES (0, -60)"},
                       "1 min",
                       60,
                       "of -60 s is not one of the choices",
                       60},
        StoredLeadCase{"NotAnInteger",
                       {kCreateLead, "INSERT INTO lead VALUES (0, 'soon')"},
                       "1 min",
                       60,
                       "could not be read",
                       60},
        // Not the store's table: never written, so it still cannot be read.
        StoredLeadCase{
            "TableOfAnotherShape",
            {"CREATE TABLE lead (id INT, seconds TEXT)", "INSERT INTO lead VALUES (0, '120')"},
            "1 min",
            60,
            "could not be read",
            std::nullopt}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A lead table that takes no change (as a file that another version froze
// might): the choice still holds for the run, and the log says the file did not take it.
TEST_F(OptionsFixture, ALeadTimeTheFileRefusesHoldsForTheRun) {
    storeSettings({4, 6, 0, 0});
    writeSettingsFile({kCreateLead, "INSERT INTO lead VALUES (0, 120)",
                       "CREATE TRIGGER frozen BEFORE UPDATE ON lead "
                       "BEGIN SELECT RAISE(ABORT, 'frozen'); END"});
    LogCapture log{LogCapture::TorvelOnly};
    launch();
    passSplash();
    goToOptions();
    EXPECT_EQ(options().leadCombo().label(), "2 min");
    choose(options().leadCombo(), "5 min");
    save();
    EXPECT_TRUE(
        log.contains(QStringLiteral("options: the settings file did not take the new lead")))
        << qPrintable(log.lines().join('\n'));
    EXPECT_EQ(storedLead(), 120);
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, 300);

    goToOptions();
    EXPECT_EQ(options().leadCombo().label(), "5 min");
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, 300);
}

// --- Layout ------------------------------------------------------------------

// The screen's controls from top to bottom, as the user sees them.
QList<const DisplayObject*> controlsTopToBottom(Options& o, bool withLead) {
    QList<const DisplayObject*> controls{&o.title(), &o.radiusLabel(), &o.radiusCombo()};
    if (withLead) controls << &o.leadLabel() << &o.leadCombo();
    controls << &o.languageLabel() << &o.languageCombo() << &o.ringtoneLabel() << &o.ringtoneCombo()
             << &o.testButton() << &o.saveButton();
    return controls;
}

class OptionsLayoutTest : public OptionsFixture, public ::testing::WithParamInterface<int> {};

TEST_P(OptionsLayoutTest, FourBoxesTestAndSaveFollowEachOtherWithoutOverlapping) {
    launch({.language = GetParam()});
    passSplash();
    goToOptions();
    const QList<const DisplayObject*> controls = controlsTopToBottom(options(), true);
    for (int i = 1; i < controls.size(); ++i) {
        const QRectF above = controls[i - 1]->boundsIn(nullptr);
        const QRectF below = controls[i]->boundsIn(nullptr);
        EXPECT_GE(below.top(), above.bottom()) << "control " << i << " overlaps the one above";
        EXPECT_LE(below.right(), 480) << "control " << i;
    }
    // Test on the right below the ringtone box, Save at the bottom above the footer menu.
    const QRectF test = options().testButton().boundsIn(nullptr);
    const QRectF save = options().saveButton().boundsIn(nullptr);
    const QRectF ringtone = options().ringtoneCombo().boundsIn(nullptr);
    EXPECT_DOUBLE_EQ(test.right(), ringtone.right());
    EXPECT_DOUBLE_EQ(save.right(), ringtone.right());
    EXPECT_LE(save.bottom(), manager().menu().boundsIn(nullptr).top());
}

INSTANTIATE_TEST_SUITE_P(Languages, OptionsLayoutTest, ::testing::Values(0, 1, 2, 3, 4),
                         [](const auto& testInfo) {
                             return "Language" + std::to_string(testInfo.param);
                         });

// --- The strict rule ---------------------------------------------------------

struct Placed {
    const char* what;
    const DisplayObject* object;
    double x;
    double y;
};

TEST_F(OptionsFixture, UnderTheStrictRuleTheBoxIsNotThereAndTheScreenIsAsBefore) {
    storeSettings({4, 6, 0, 0});
    writeSettingsFile({kCreateLead, "INSERT INTO lead VALUES (0, 300)"});
    services.arrivalRule = ArrivalRule::Strict;
    launch();
    passSplash();
    goToOptions();
    Options& o = options();
    EXPECT_EQ(o.leadLabel().parent(), nullptr);
    EXPECT_EQ(o.leadCombo().parent(), nullptr);

    // Where the three boxes and the two buttons have always been.
    const Placed placed[] = {
        {"radius label", &o.radiusLabel(), 18, 80},
        {"radius box", &o.radiusCombo(), 14, 122},
        {"language label", &o.languageLabel(), 18, 212},
        {"language box", &o.languageCombo(), 14, 254},
        {"ringtone label", &o.ringtoneLabel(), 18, 344},
        {"ringtone box", &o.ringtoneCombo(), 14, 386},
        {"Test", &o.testButton(), 273, 468},
        {"Save", &o.saveButton(), 273, 616},
    };
    for (const Placed& p : placed) {
        EXPECT_DOUBLE_EQ(p.object->x(), p.x) << p.what;
        EXPECT_DOUBLE_EQ(p.object->y(), p.y) << p.what;
        EXPECT_EQ(p.object->parent(), &o) << p.what;
    }
    const QList<const DisplayObject*> controls = controlsTopToBottom(o, false);
    for (int i = 1; i < controls.size(); ++i)
        EXPECT_GE(controls[i]->boundsIn(nullptr).top(), controls[i - 1]->boundsIn(nullptr).bottom())
            << "control " << i;

    // The stored lead time still loads; Save leaves it as it was.
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, 300);
    choose(o.radiusCombo(), "1km");
    save();
    EXPECT_EQ(storedSettings(), QList<int>({6, 6, 0, 0}));
    EXPECT_EQ(storedLead(), 300);
}

}  // namespace
