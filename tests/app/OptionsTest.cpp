// The Options screen with its settings file: what it shows and publishes at
// start and at each showing, its lists, Save, and when a choice takes effect.
#include <QStringList>
#include <ostream>

#include "OptionsTestFixture.h"
#include "app/Globals.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Bookmarks.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Options.h"
#include "stage/Application.h"
#include "stage/TextField.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/ListPicker.h"
#include "widgets/Title.h"

namespace {

// Drives the screen through the fixture and checks each result in up to three places: the labels
// on the screen, the static values in Options that the screen publishes, and the row in the
// settings file. A choice moves from the combo box to the published values and the row when Save
// is pressed, except for the language, which is published at the next start. The row is written
// here as a list of four numbers: radius index, ringtone index, vibration flag, language index.
// Tests that need a particular row store it before launch(), because the published values are
// checked straight after the launch.
const QStringList kEnglishFooter{"Check", "Options", "Bookmarks", "Credits", "Quit"};
// "Check" is the same in both languages, so it is the other four captions that tell an Italian
// footer from an English one.
const QStringList kItalianFooter{"Check", "Opzioni", "Preferiti", "Crediti", "Esci"};

// What the screen shows, top to bottom.
QStringList shownTexts(Options& o) {
    // The order here is a contract with the lists of expected texts below, which are compared
    // position by position. A control added to the screen has to go into this list and into both
    // expected lists at the same place, and it may move kLanguageComboText.
    return {o.title().field()->text(), o.radiusLabel().field()->text(),
            o.radiusCombo().label(),   o.leadLabel().field()->text(),
            o.leadCombo().label(),     o.languageLabel().field()->text(),
            o.languageCombo().label(), o.ringtoneLabel().field()->text(),
            o.ringtoneCombo().label(), o.testButton().label(),
            o.saveButton().label()};
}

// Labels and boxes alternate after the title, so "500m", "1 min", "English" and "Good Morning" are
// the defaults shown by the four boxes.
const QStringList kEnglishFreshTexts{"Options",      "Set radius",
                                     "500m",         "Wake me before arrival",
                                     "1 min",        "Select language (restart required)",
                                     "English",      "Select ringtone",
                                     "Good Morning", "Test",
                                     "Save"};
// Counted from zero in the list above: 0 is the title, 1 to 4 are the radius and lead pairs, 5 is
// the language label and 6 its box, "English". A text inserted before it shifts this number.
constexpr int kLanguageComboText = 6;

// The published values are checked before the splash has passed, so they have to be ready from
// launch() alone and may not wait for the screen to be shown.
TEST_F(OptionsFixture, FreshInstallShowsAndPublishesTheDefaults) {
    launch();
    EXPECT_EQ(Options::SELECTED_RADIUS, 500);
    EXPECT_EQ(Options::ZOOM_LEVEL_TO_USE, 14);
    EXPECT_EQ(Options::SELECTED_RINGTONE, 6);
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, 60);
    EXPECT_EQ(Options::SELECTED_LANGUAGE, Options::ENG);
    passSplash();
    goToOptions();
    EXPECT_EQ(shownTexts(options()), kEnglishFreshTexts);
    EXPECT_TRUE(options().storeReadable());
    // The row of defaults is in the file although nothing was saved: index 4 is 500m, 6 is Good
    // Morning, then vibration 0 and language 0.
    EXPECT_EQ(storedSettings(), QList<int>({4, 6, 0, 0}));
}

// Three boxes are changed and the screen is left by the footer instead of Save. The new labels may
// live only until the next showing, which has to set the boxes again from the values in force.
TEST_F(OptionsFixture, ChoiceLeftWithoutSavingIsDroppedAtTheNextShowing) {
    launch();
    passSplash();
    goToOptions();
    choose(options().radiusCombo(), "10km");
    choose(options().ringtoneCombo(), "Train");
    choose(options().leadCombo(), "5 min");
    EXPECT_EQ(options().radiusCombo().label(), "10km");
    // The box already reads 10km here while the published radius is still 500, so picking a row
    // alone must not publish anything.
    EXPECT_EQ(Options::SELECTED_RADIUS, 500);
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, 60);

    pressFooter(manager().menu().home_btn);
    EXPECT_EQ(manager().currentDialog(), &manager().home());
    EXPECT_EQ(Options::SELECTED_RADIUS, 500);
    EXPECT_EQ(Options::ZOOM_LEVEL_TO_USE, 14);
    EXPECT_EQ(Options::SELECTED_RINGTONE, 6);
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, 60);

    goToOptions();
    EXPECT_EQ(options().radiusCombo().label(), "500m");
    EXPECT_EQ(options().ringtoneCombo().label(), "Good Morning");
    EXPECT_EQ(options().leadCombo().label(), "1 min");
    EXPECT_EQ(Options::SELECTED_RADIUS, 500);
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, 60);
    // The lead time has no stored value until a Save, unlike the other settings, whose row of
    // defaults is already there. Both checks together show that leaving the screen wrote nothing.
    EXPECT_EQ(storedLead(), std::nullopt);
    EXPECT_EQ(storedSettings(), QList<int>({4, 6, 0, 0}));
}

// Follows one saved language through three stages: the same run after Save, a second showing in
// that run, and the run after a restart.
TEST_F(OptionsFixture, SavedLanguageChangesTheTextsOnlyAfterARestart) {
    launch();
    passSplash();
    goToOptions();
    choose(options().languageCombo(), "Italian");
    save();
    EXPECT_EQ(manager().currentDialog(), &manager().home());
    // The last number is now 1, the index of Italian, while the two checks below show the running
    // program still in English.
    EXPECT_EQ(storedSettings(), QList<int>({4, 6, 0, 1}));
    EXPECT_EQ(Options::SELECTED_LANGUAGE, Options::ENG);
    EXPECT_EQ(footerCaptions(), kEnglishFooter);

    goToOptions();
    QStringList expected = kEnglishFreshTexts;
    // Just the box follows the saved choice. The other texts, its own label included, stay English
    // until the restart.
    expected[kLanguageComboText] = "Italian";
    EXPECT_EQ(shownTexts(options()), expected);

    restart();
    EXPECT_EQ(Options::SELECTED_LANGUAGE, Options::ITA);
    passSplash();
    // Titles are collected screen by screen in the order they are visited, because the comparison
    // below depends on that order. "Home" and "Check" read the same in both languages, so
    // "Opzioni" and "Preferiti" carry the proof.
    QStringList titles{manager().home().title().field()->text()};
    Event toCheck(Home::LOAD_CHECK_DIALOG);
    manager().home().dispatchEvent(toCheck);
    advance(1000);
    titles << manager().check().title().field()->text();
    goToOptions();
    titles << options().title().field()->text();
    pressFooter(manager().menu().bookmarks_btn);
    titles << manager().bookmarks().title().field()->text();
    EXPECT_EQ(titles, QStringList({"Home", "Check", "Opzioni", "Preferiti"}));
    EXPECT_EQ(footerCaptions(), kItalianFooter);

    goToOptions();
    EXPECT_EQ(shownTexts(options()),
              QStringList({"Opzioni", "Imposta raggio", "500m", "Svegliami prima dell'arrivo",
                           "1 min", "Seleziona Lingua (necessita riavvio)", "Italian",
                           "Seleziona suoneria", "Good Morning", "Prova", "Salva"}));
}

// With a trip active, Save leads back to Check instead of Home, and the new radius counts without
// a restart.
TEST_F(OptionsFixture, RadiusSavedDuringATripTakesEffectAtOnceAndReturnsToCheck) {
    launch();
    passSplash();
    Event toCheck(Home::LOAD_CHECK_DIALOG);
    manager().home().dispatchEvent(toCheck);
    advance(1000);
    // An assertion that ends the test, since the return to Check after Save would mean little if
    // the trip had not started there.
    ASSERT_EQ(manager().currentDialog(), &manager().check());
    // The flag is set by hand in place of starting a real trip. It has to be set before Save,
    // which is where the target screen differs from the other tests.
    Globals::isNavigationActive = true;

    goToOptions();
    choose(options().radiusCombo(), "50m");
    EXPECT_EQ(Options::SELECTED_RADIUS, 500);
    save();
    EXPECT_EQ(manager().currentDialog(), &manager().check());
    EXPECT_EQ(FooterMenu::CURRENT_STATE, FooterMenu::SHOW_HOME);
    EXPECT_EQ(Options::SELECTED_RADIUS, 50);
    // The zoom level is published together with the radius: 50 m gives 16, where the default 500 m
    // gave 14. The stored radius below is 0, the index of 50m, and not the distance.
    EXPECT_EQ(Options::ZOOM_LEVEL_TO_USE, 16);
    EXPECT_EQ(storedSettings(), QList<int>({0, 6, 0, 0}));
}

// --- The vibration flag: no control, written back normalised ---------------

struct VibrationCase {
    // The flag as it stands in the file before the start. It can be any integer, and savedAs is
    // what a Save makes of it.
    int stored;
    int savedAs;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the type. Without it a failure would print the case as raw bytes.
void PrintTo(const VibrationCase& c, std::ostream* os) {
    *os << "stored " << c.stored;
}

// The flag has no box to read it from, so the stored row is the one place where these cases can
// see it.
class VibrationTest : public OptionsFixture, public ::testing::WithParamInterface<VibrationCase> {};

TEST_P(VibrationTest, IsWrittenBackAsOneForAnyValueButZero) {
    storeSettings({4, 6, GetParam().stored, 0});
    launch();
    passSplash();
    goToOptions();
    // Another setting is changed so that the Save is a real one: the ringtone goes from 6 to 1,
    // and the flag has to come through beside it, for example {4, 6, 5, 0} becomes {4, 1, 1, 0}.
    choose(options().ringtoneCombo(), "Train");
    save();
    EXPECT_EQ(storedSettings(), QList<int>({4, 1, GetParam().savedAs, 0}));
}

// Zero stays zero, and 5 and -3 both become 1, so the sign does not matter. These cases have no
// name generator and are numbered from 0 in the test names.
INSTANTIATE_TEST_SUITE_P(Values, VibrationTest,
                         ::testing::Values(VibrationCase{0, 0}, VibrationCase{1, 1},
                                           VibrationCase{5, 1}, VibrationCase{-3, 1}));

// --- The four lists ----------------------------------------------------------

struct ListCase {
    const char* name;
    // A pointer to the accessor, not to a box, since the table of cases is built before any screen
    // exists.
    ComboBox& (Options::*combo)() const;
    QStringList rows;
    QString shownAtStart;
    // Has to differ from shownAtStart, or a pick that did nothing would pass as well.
    QString picked;
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class ListTest : public OptionsFixture, public ::testing::WithParamInterface<ListCase> {
public:
    // Applies the accessor of the case to the running screen, so it is for use after launch().
    ComboBox& combo() { return (options().*GetParam().combo)(); }
};

TEST_P(ListTest, OpensWithItsTableAndAPickReplacesTheLabel) {
    const ListCase& c = GetParam();
    launch();
    passSplash();
    goToOptions();
    openList(combo());
    EXPECT_TRUE(options().hasListPickingOpened);
    // Ends the test if no list came up, because reading its rows and picking from it need an open
    // one.
    ASSERT_TRUE(listIsOpen());
    // The screen hides while its list is open and has to be visible again once the list closes,
    // whether by a pick or by Back.
    EXPECT_FALSE(options().visible());
    EXPECT_EQ(listRows(), c.rows);

    pick(c.picked);
    EXPECT_FALSE(options().hasListPickingOpened);
    EXPECT_FALSE(listIsOpen());
    EXPECT_TRUE(options().visible());
    EXPECT_EQ(combo().label(), c.picked);
    EXPECT_EQ(manager().currentDialog(), &options());
}

TEST_P(ListTest, BackClosesTheListAndKeepsTheLabel) {
    const ListCase& c = GetParam();
    launch({.arch = QStringLiteral("ARM")});
    passSplash();
    goToOptions();
    openList(combo());
    ASSERT_TRUE(listIsOpen());
    keyDown(Application::BACK);
    keyUp(Application::BACK);
    advance(1000);
    EXPECT_FALSE(options().hasListPickingOpened);
    EXPECT_FALSE(listIsOpen());
    EXPECT_TRUE(options().visible());
    // Back is a cancel: the label is the one from the start, and the screen itself stays the
    // current dialog instead of being left.
    EXPECT_EQ(combo().label(), c.shownAtStart);
    EXPECT_EQ(manager().currentDialog(), &options());

    // The list still works afterwards.
    choose(combo(), c.picked);
    EXPECT_EQ(combo().label(), c.picked);
}

// The position of a label is the index kept in the settings file, so the order matters as much as
// the texts: 0 is 50m, 4 the default 500m and 12 the last, 10km.
const QStringList kRadiusLabels{"50m",   "100m", "200m", "300m", "500m", "700m", "1km",
                                "1.5km", "2km",  "3km",  "5km",  "7km",  "10km"};
// Stored by position too: 1 is Train and 6 is Good Morning, the default.
const QStringList kRingtones{"Car Horn",    "Train",        "Cuckoo Clock", "Comical Piano",
                             "Alarm Clock", "Double Bells", "Good Morning"};

INSTANTIATE_TEST_SUITE_P(
    Combos, ListTest,
    ::testing::Values(
        ListCase{"Radius", &Options::radiusCombo, kRadiusLabels, "500m", "10km"},
        ListCase{
            "Lead", &Options::leadCombo, {"0 min", "1 min", "2 min", "5 min"}, "1 min", "0 min"},
        ListCase{"Language",
                 &Options::languageCombo,
                 {"English", "Italian", "German", "French", "Spanish"},
                 "English",
                 "Italian"},
        ListCase{"Ringtone", &Options::ringtoneCombo, kRingtones, "Good Morning", "Car Horn"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- The radius table: stored index -> label -> metres -> zoom level ---------

struct RadiusCase {
    int index;
    const char* label;
    int metres;
    int zoom;
};

void PrintTo(const RadiusCase& c, std::ostream* os) {
    *os << c.label;
}

// Checks the whole chain for each row without opening the screen, so the boxes must have their
// labels from launch() on.
class RadiusTableTest : public OptionsFixture, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(RadiusTableTest, StoredIndexGivesLabelMetresAndZoom) {
    const RadiusCase& c = GetParam();
    storeSettings({c.index, 6, 0, 0});
    launch();
    EXPECT_EQ(options().radiusCombo().label(), c.label);
    // These two lines test the tables themselves, one from index to label and one from label to
    // metres. The checks around them test what the screen made of the same index.
    EXPECT_EQ(options().radiusArray.value(c.index), c.label);
    EXPECT_EQ(options().radiusToValueArray.value(c.label), c.metres);
    EXPECT_EQ(Options::SELECTED_RADIUS, c.metres);
    EXPECT_EQ(Options::ZOOM_LEVEL_TO_USE, c.zoom);
}

// Neighbouring radii can share a zoom level, as 300 and 500 m do at 14, so zoom cannot be turned
// back into a radius. The tests are named by index because a test name cannot hold the dot in
// "1.5km".
INSTANTIATE_TEST_SUITE_P(
    Rows, RadiusTableTest,
    ::testing::Values(RadiusCase{0, "50m", 50, 16}, RadiusCase{1, "100m", 100, 15},
                      RadiusCase{2, "200m", 200, 15}, RadiusCase{3, "300m", 300, 14},
                      RadiusCase{4, "500m", 500, 14}, RadiusCase{5, "700m", 700, 13},
                      RadiusCase{6, "1km", 1000, 13}, RadiusCase{7, "1.5km", 1500, 12},
                      RadiusCase{8, "2km", 2000, 12}, RadiusCase{9, "3km", 3000, 11},
                      RadiusCase{10, "5km", 5000, 10}, RadiusCase{11, "7km", 7000, 9},
                      RadiusCase{12, "10km", 10000, 9}),
    [](const auto& testInfo) { return "Index" + std::to_string(testInfo.param.index); });

// --- Stored indices outside their tables -------------------------------------

struct OutOfRangeCase {
    const char* name;
    // Radius, ringtone, vibration, language: not the order of the combos below, where language
    // comes before ringtone.
    QList<int> stored;
    QStringList combos;  // radius, language, ringtone
    int metres;
    int ringtone;
    QString language;
    // The row after a Save with no change on the screen. An index outside its table is replaced by
    // the default and the rest is kept: {13, 2, 0, 1} becomes {4, 2, 0, 1}.
    QList<int> savedAs;
};

void PrintTo(const OutOfRangeCase& c, std::ostream* os) {
    *os << c.name;
}

class OutOfRangeTest : public OptionsFixture, public ::testing::WithParamInterface<OutOfRangeCase> {
public:
    QStringList combos() {
        return {options().radiusCombo().label(), options().languageCombo().label(),
                options().ringtoneCombo().label()};
    }
};

TEST_P(OutOfRangeTest, FallsBackToTheDefaultAndLeavesTheFileUntilSave) {
    const OutOfRangeCase& c = GetParam();
    storeSettings(c.stored);
    launch();
    EXPECT_EQ(combos(), c.combos);
    EXPECT_EQ(Options::SELECTED_RADIUS, c.metres);
    // The expected zoom is worked out from the metres by the program's own function, so this
    // checks that the two agree. The actual levels are pinned in RadiusTableTest.
    EXPECT_EQ(Options::ZOOM_LEVEL_TO_USE, Options::zoomLevelFor(c.metres));
    EXPECT_EQ(Options::SELECTED_RINGTONE, c.ringtone);
    EXPECT_EQ(Options::SELECTED_LANGUAGE, c.language);

    passSplash();
    goToOptions();
    EXPECT_EQ(combos(), c.combos);
    // Starting and showing the screen must not repair the row. The bad index stays in the file
    // until the Save below.
    EXPECT_EQ(storedSettings(), c.stored);

    save();
    EXPECT_EQ(storedSettings(), c.savedAs);
    EXPECT_EQ(Options::SELECTED_RADIUS, c.metres);
}

// The fallback is the default and not the nearest valid index: radius 13 gives 4 rather than 12,
// ringtone -2 gives 6 rather than 0, and language 5 gives 0 rather than 4. Each index is judged
// alone, so a bad radius leaves a stored Italian in force.
INSTANTIATE_TEST_SUITE_P(Indices, OutOfRangeTest,
                         ::testing::Values(OutOfRangeCase{"RadiusPastTheEnd",
                                                          {13, 2, 0, 1},
                                                          {"500m", "Italian", "Cuckoo Clock"},
                                                          500,
                                                          2,
                                                          "Italian",
                                                          {4, 2, 0, 1}},
                                           OutOfRangeCase{"NegativeRadius",
                                                          {-1, 2, 0, 0},
                                                          {"500m", "English", "Cuckoo Clock"},
                                                          500,
                                                          2,
                                                          "English",
                                                          {4, 2, 0, 0}},
                                           OutOfRangeCase{"RingtonePastTheEnd",
                                                          {0, 7, 1, 0},
                                                          {"50m", "English", "Good Morning"},
                                                          50,
                                                          6,
                                                          "English",
                                                          {0, 6, 1, 0}},
                                           OutOfRangeCase{"NegativeRingtone",
                                                          {12, -2, 0, 1},
                                                          {"10km", "Italian", "Good Morning"},
                                                          10000,
                                                          6,
                                                          "Italian",
                                                          {12, 6, 0, 1}},
                                           OutOfRangeCase{"LanguagePastTheEnd",
                                                          {3, 0, 0, 5},
                                                          {"300m", "English", "Car Horn"},
                                                          300,
                                                          0,
                                                          "English",
                                                          {3, 0, 0, 0}},
                                           OutOfRangeCase{"EverythingOutside",
                                                          {99, 99, 0, 99},
                                                          {"500m", "English", "Good Morning"},
                                                          500,
                                                          6,
                                                          "English",
                                                          {4, 6, 0, 0}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
