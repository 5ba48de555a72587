// Start-up: what the root and the screen manager put on the stage, in which
// order, and the settings and language that the first screen publishes.
#include <QStringList>

#include "AppFixture.h"
#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Bookmarks.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Options.h"
#include "app/ui/dialogs/Splash.h"

namespace {

class StartupTest : public AppFixture {};

// Every attachment to and removal from the root, as "+Name" / "-Name", with the
// object's visibility and opacity at that moment.
struct RootTrace {
    QStringList entries;
    void record(const QString& sign, Event& e) {
        auto* object = dynamic_cast<DisplayObject*>(e.target());
        if (!object || !object->parent() || object->parent()->name() != QStringLiteral("Torvel"))
            return;
        if (!dynamic_cast<Dialog*>(object) && !dynamic_cast<FooterMenu*>(object)) return;
        entries << QStringLiteral("%1%2%3").arg(
            sign, object->name(), object->visible() ? QString() : QStringLiteral(" (hidden)"));
    }
};

TEST_F(StartupTest, ScreensReachTheRootInTheirStartUpOrder) {
    RootTrace trace;
    stage().addEventListener(Event::ADDED, [&](Event& e) { trace.record(QStringLiteral("+"), e); });
    stage().addEventListener(Event::REMOVED,
                             [&](Event& e) { trace.record(QStringLiteral("-"), e); });

    launch();

    // Bookmarks goes on and off unseen before anything else, then the splash
    // and the parked footer menu on top of it.
    EXPECT_EQ(trace.entries, QStringList({"+Bookmarks (hidden)", "-Bookmarks (hidden)", "+Splash",
                                          "+FooterMenu"}));
    EXPECT_TRUE(manager().bookmarks().visible());
    EXPECT_FALSE(manager().bookmarks().isOnStage());
}

TEST_F(StartupTest, RootHoldsFooterPictureSplashAndParkedMenuWithNoCurrentScreen) {
    Globals::isNavigationActive =
        true;  // whatever a previous run left: a process starts with no trip
    launch();

    EXPECT_EQ(root().parent(), &stage());
    EXPECT_EQ(stage().scaleMode(), Stage::ScaleMode::ExactFit);
    ASSERT_EQ(root().numChildren(), 3);
    EXPECT_EQ(root().childAt(0), root().footerimg_mc);
    EXPECT_EQ(root().childAt(1), &manager().splash());
    EXPECT_EQ(root().childAt(2), &manager().menu());
    EXPECT_DOUBLE_EQ(manager().splash().alpha(), 0.0);
    EXPECT_DOUBLE_EQ(manager().menu().y(), stage().stageHeight());
    EXPECT_EQ(manager().currentDialog(), nullptr);
    EXPECT_FALSE(Globals::isNavigationActive);
    EXPECT_EQ(FooterMenu::CURRENT_STATE, FooterMenu::SHOW_HOME);
}

TEST_F(StartupTest, FreshInstallPublishesTheStoredDefaults) {
    launch();
    EXPECT_EQ(Options::SELECTED_RADIUS, 500);
    EXPECT_EQ(Options::SELECTED_RINGTONE, 6);
    EXPECT_EQ(Options::ZOOM_LEVEL_TO_USE, 14);
    EXPECT_EQ(Options::SELECTED_LANGUAGE, Options::ENG);
}

TEST_F(StartupTest, FooterPictureIsVisibleBeneathTheSplashAtTheBottom) {
    launch();
    const QRectF picture = root().footerimg_mc->boundsIn(nullptr);
    EXPECT_DOUBLE_EQ(picture.bottom(), stage().stageHeight());
    EXPECT_TRUE(root().footerimg_mc->visible());
}

}  // namespace
