// The confirmation overlay: on the phone, while it is on the stage and not yet
// confirmed, any key-down confirms it and is swallowed, and a Back key-up is
// swallowed; after the confirmation it is deaf to keys until its next showing.
// Off the phone only its OK button confirms.
#include <ostream>

#include "AppFixture.h"
#include "app/ui/dialogs/Confirm.h"
#include "stage/ArtLibrary.h"
#include "stage/TextField.h"
#include "widgets/Button.h"

namespace {

// The fixture keeps ownership of the overlay and the stage only gets a raw pointer, so hide()
// leaves the object alive and show() can put the same instance up again. Confirmations are counted
// through REMOVE_DIALOG, which is how a confirmation becomes visible to a test.
class ConfirmFixture : public AppFixture {
public:
    std::unique_ptr<Confirm> overlay;
    int confirmations = 0;

    void build(const QString& arch) {
        // The override goes in before the overlay is constructed, so construction and later
        // showings see the same architecture. The tests use ARM for the phone and X86_64 for
        // everything else.
        application().setCpuArchitectureOverride(arch);
        overlay = std::make_unique<Confirm>();
        overlay->addEventListener(Confirm::REMOVE_DIALOG, [this](Event&) { ++confirmations; });
    }
    void show() { stage().addChild(overlay.get()); }
    void hide() { stage().removeChild(overlay.get()); }
};

struct KeyCase {
    const char* name;
    int key;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfirmKeyTest : public ConfirmFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ConfirmKeyTest, AnyKeyDownConfirmsOncePerShowing) {
    const int key = GetParam().key;
    build(QStringLiteral("ARM"));

    EXPECT_FALSE(keyDown(key)) << "not listening before it is shown";
    EXPECT_EQ(confirmations, 0);

    show();
    EXPECT_FALSE(keyUp(Qt::Key_A));
    // A letter's key-up passes through while the Back key-up is swallowed, and neither counts as a
    // confirmation.
    EXPECT_TRUE(keyUp(Application::BACK));
    EXPECT_EQ(confirmations, 0) << "a key-up confirms nothing";

    EXPECT_TRUE(keyDown(key));
    EXPECT_EQ(confirmations, 1);

    // Still on the stage, as while its owner slides it out: deaf now.
    EXPECT_FALSE(keyDown(key));
    EXPECT_FALSE(keyUp(Application::BACK));
    EXPECT_EQ(confirmations, 1);

    hide();
    // The overlay went deaf while still on the stage, so it takes leaving and returning to make it
    // listen again. The count then goes from 1 to 2.
    show();
    EXPECT_TRUE(keyDown(key)) << "a second showing listens again";
    EXPECT_EQ(confirmations, 2);
    EXPECT_FALSE(keyDown(key));
}

INSTANTIATE_TEST_SUITE_P(Keys, ConfirmKeyTest,
                         ::testing::Values(KeyCase{"Back", Application::BACK},
                                           KeyCase{"Letter", Qt::Key_A},
                                           KeyCase{"Enter", Qt::Key_Return},
                                           KeyCase{"Escape", Qt::Key_Escape}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class ConfirmTest : public ConfirmFixture {};

TEST_F(ConfirmTest, ShowingTwiceWithoutConfirmingSubscribesOnce) {
    build(QStringLiteral("ARM"));
    show();
    // Hidden without a confirmation, the first showing must leave no listener behind. A leftover
    // one could make a single key-down count twice, or swallow the second key-down below.
    hide();
    show();
    EXPECT_TRUE(keyDown(Qt::Key_A));
    EXPECT_EQ(confirmations, 1);
    EXPECT_FALSE(keyDown(Qt::Key_A));
}

TEST_F(ConfirmTest, OkButtonConfirmsAndStopsTheKeys) {
    build(QStringLiteral("ARM"));
    show();
    tap(&overlay->okButton());
    EXPECT_EQ(confirmations, 1);
    EXPECT_FALSE(keyDown(Application::BACK));
    EXPECT_EQ(confirmations, 1);
}

TEST_F(ConfirmTest, OffThePhoneOnlyTheOkButtonConfirms) {
    build(QStringLiteral("X86_64"));
    show();
    // The casts give both elements one type, which the braced list needs for its element type to
    // be deduced.
    for (int key : {int(Application::BACK), int(Qt::Key_A)}) {
        EXPECT_FALSE(keyDown(key));
        EXPECT_FALSE(keyUp(key));
    }
    EXPECT_EQ(confirmations, 0);
    tap(&overlay->okButton());
    EXPECT_EQ(confirmations, 1);
}

TEST_F(ConfirmTest, OkButtonSitsNearTheBottomInsideTheScreen) {
    build(QStringLiteral("X86_64"));
    show();
    const QRectF ok = overlay->okButton().boundsIn(nullptr);
    EXPECT_GT(ok.top(), stage().stageHeight() / 2.0);
    EXPECT_LE(ok.bottom(), stage().stageHeight());
    EXPECT_NEAR(ok.center().x(), stage().stageWidth() / 2.0, 1.0);
    EXPECT_EQ(overlay->okButton().label(), QStringLiteral("OK"));
}

TEST_F(ConfirmTest, BackgroundIsStretchedOverTheStageOnEveryShowing) {
    // The art directory is read before the second Runtime exists and set again after it, so
    // Confirm is built from the same art under the new runtime.
    const QString art = ArtLibrary::directory();
    Runtime shorter(480, 640);  // current while it lives, with art of its own
    ArtLibrary::setDirectory(art);
    // Declared after the runtime, so it is destroyed first, and it is taken off that stage before
    // either goes away.
    Confirm confirm;
    shorter.stage().addChild(&confirm);
    const QRectF bg = confirm.bg_mc->boundsIn(nullptr);
    EXPECT_DOUBLE_EQ(bg.width(), 480.0);
    EXPECT_DOUBLE_EQ(bg.height(), 640.0);
    shorter.stage().removeChild(&confirm);
}

}  // namespace
