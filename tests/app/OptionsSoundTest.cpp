// The Test button: it plays the ringtone shown in its combo box once at twice
// the file's level, stops the previous test sound first, falls silent when the
// screen is left, and shrugs off sound files that cannot be played.
#include <QTemporaryDir>
#include <functional>
#include <ostream>

#include "OptionsTestFixture.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Options.h"
#include "support/TestFiles.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"

namespace {

class OptionsSoundTest : public OptionsFixture {
public:
    void pressTest() { tap(&options().testButton()); }
    // The path is built from services.mediaDirectory at the moment of the call, so it follows a
    // test that swaps the directory. Index 6 gives "/6.mp3" below it.
    QString mediaFile(int index) {
        return services.mediaDirectory + QStringLiteral("/%1.mp3").arg(index);
    }
};

struct RingtoneCase {
    int index;
    const char* name;
};

void PrintTo(const RingtoneCase& c, std::ostream* os) {
    *os << c.name;
}

class RingtoneTest : public OptionsSoundTest, public ::testing::WithParamInterface<RingtoneCase> {};

// The ringtone is chosen through the settings row written before the launch, not through the list,
// so each case covers the way from stored index to label to file name. Index 2, for example, must
// show "Cuckoo Clock" and play 2.mp3.
TEST_P(RingtoneTest, PlaysItsOwnFileOnceAtVolumeTwo) {
    const RingtoneCase& c = GetParam();
    storeSettings({4, c.index, 0, 0});
    launch();
    passSplash();
    goToOptions();
    ASSERT_EQ(options().ringtoneCombo().label(), c.name);
    pressTest();
    // This has to be an assertion that ends the test, since front() on an empty list is undefined.
    ASSERT_EQ(sound.plays().size(), 1u);
    const SilentSoundOutput::Play& play = sound.plays().front();
    EXPECT_EQ(play.path, mediaFile(c.index));
    EXPECT_EQ(play.loops, 1);
    EXPECT_DOUBLE_EQ(play.volume, 2.0);
    EXPECT_GT(play.frames, 0);
    EXPECT_TRUE(play.playing());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RingtoneTest,
    ::testing::Values(RingtoneCase{0, "Car Horn"}, RingtoneCase{1, "Train"},
                      RingtoneCase{2, "Cuckoo Clock"}, RingtoneCase{3, "Comical Piano"},
                      RingtoneCase{4, "Alarm Clock"}, RingtoneCase{5, "Double Bells"},
                      RingtoneCase{6, "Good Morning"}),
    [](const auto& testInfo) { return "Index" + std::to_string(testInfo.param.index); });

// The press is split into its two halves at one point, so that the count can be read between them:
// nothing after the pointer goes down, one play after it comes up.
TEST_F(OptionsSoundTest, PlaysOnReleaseOnly) {
    launch();
    passSplash();
    goToOptions();
    const QPointF at = centreOf(&options().testButton());
    stage().pointerDown(at);
    EXPECT_TRUE(sound.plays().empty());
    stage().pointerUp(at);
    EXPECT_EQ(sound.plays().size(), 1u);
}

TEST_F(OptionsSoundTest, ASecondTestStopsTheFirstSound) {
    launch();
    passSplash();
    goToOptions();
    pressTest();
    choose(options().ringtoneCombo(), "Car Horn");
    pressTest();
    // plays() is a history that keeps stopped sounds, so both entries are there: the default
    // ringtone 6 first, then Car Horn, index 0. playingCount() counts only what still sounds,
    // hence 1.
    ASSERT_EQ(sound.plays().size(), 2u);
    EXPECT_EQ(sound.plays()[0].path, mediaFile(6));
    EXPECT_TRUE(sound.plays()[0].stopped);
    EXPECT_EQ(sound.plays()[1].path, mediaFile(0));
    EXPECT_TRUE(sound.plays()[1].playing());
    EXPECT_EQ(sound.playingCount(), 1);
}

// One way of leaving the screen. The action takes the running fixture as its argument because the
// cases are built before any fixture exists.
struct LeaveCase {
    const char* name;
    std::function<void(OptionsSoundTest&)> leave;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class LeaveTest : public OptionsSoundTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, LeavingTheScreenStopsTheTestSound) {
    launch();
    passSplash();
    goToOptions();
    pressTest();
    // Without a sound running at this point, the zero expected after leaving would prove nothing.
    ASSERT_EQ(sound.playingCount(), 1);
    GetParam().leave(*this);
    EXPECT_NE(manager().currentDialog(), &options());
    EXPECT_EQ(sound.playingCount(), 0);
    EXPECT_TRUE(sound.plays().front().stopped);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveTest,
    ::testing::Values(
        LeaveCase{"FooterHome",
                  [](OptionsSoundTest& f) { f.pressFooter(f.manager().menu().home_btn); }},
        LeaveCase{"FooterCredits",
                  [](OptionsSoundTest& f) { f.pressFooter(f.manager().menu().credits_btn); }},
        LeaveCase{"Save", [](OptionsSoundTest& f) { f.save(); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(OptionsSoundTest, AMissingFilePlaysNothingAndTheScreenCarriesOn) {
    QTemporaryDir empty;
    const QString media = services.mediaDirectory;
    // The application starts with an empty media directory. The real one is put back further down
    // without a restart, so the test also needs the directory to be looked up at each press rather
    // than kept from the launch.
    services.mediaDirectory = empty.path();
    launch();
    passSplash();
    goToOptions();
    pressTest();
    // The second press shows that a failed one does not upset the button or the screen.
    pressTest();
    EXPECT_TRUE(sound.plays().empty());
    EXPECT_EQ(manager().currentDialog(), &options());

    // Once the file is there, the same button plays it.
    services.mediaDirectory = media;
    pressTest();
    ASSERT_EQ(sound.plays().size(), 1u);
    EXPECT_EQ(sound.plays().front().path, mediaFile(6));
}

TEST_F(OptionsSoundTest, ABrokenFileStopsThePreviousSoundAndPlaysNothing) {
    QTemporaryDir broken;
    // The file exists and can be read, but one byte repeated 4096 times holds no sound. It is
    // named 0.mp3 because Car Horn, picked below, has index 0.
    ASSERT_TRUE(writeFile(broken.filePath(QStringLiteral("0.mp3")), QByteArray(4096, '\x5a')));
    launch();
    passSplash();
    goToOptions();
    pressTest();
    ASSERT_EQ(sound.playingCount(), 1);

    services.mediaDirectory = broken.path();
    choose(options().ringtoneCombo(), "Car Horn");
    pressTest();
    // The count stays at 1 because the broken file adds no entry, while the earlier sound must
    // have been stopped all the same.
    EXPECT_EQ(sound.plays().size(), 1u);
    EXPECT_EQ(sound.playingCount(), 0);
    EXPECT_EQ(manager().currentDialog(), &options());
}

}  // namespace
