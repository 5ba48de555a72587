#pragma once
// Builds the whole application on a fresh Runtime with a hand-driven clock:
// art from the source tree, databases in a temporary directory, exits recorded
// instead of performed. Tests move time with advance(), touch objects with
// tap() and press keys with keyDown()/keyUp(). Every class-level value is reset
// before and after each test, since each one stands for a fresh process.
#include <gtest/gtest.h>

#include <QHash>
#include <QPointF>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/AppServices.h"
#include "doubles/ScriptedGeocoder.h"
#include "doubles/ScriptedPositionSensor.h"
#include "doubles/ScriptedTileSource.h"
#include "stage/Runtime.h"
#include "stage/sound/SilentSoundOutput.h"

class Torvel;
class DialogManager;
class Dialog;
class DisplayObject;

struct LaunchOptions {
    // What the application object reports; "ARM" turns on the phone behaviour.
    QString arch = QStringLiteral("X86_64");
    // Stored language index (0 English, 1 Italian), written before start-up.
    int language = 0;
};

// Public, so that tables of cases can hold actions on the fixture.
class AppFixture : public ::testing::Test {
public:
    AppFixture();
    ~AppFixture() override;

    // Builds the application as the platform does at launch.
    void launch(const LaunchOptions& options = {});
    // Taps the splash and waits until Home and the footer menu have arrived.
    void passSplash();
    // Ends the running application and starts a new process on the same data
    // directory: a fresh Runtime and clock, every class-level value reset, the
    // stored files kept. The recorded screens and doubles of the old run are dropped.
    void restart(const QString& arch = QStringLiteral("X86_64"));

    Runtime& runtime() { return *runtime_; }
    Stage& stage() { return runtime_->stage(); }
    Application& application() { return runtime_->application(); }
    Torvel& root() { return *app_; }
    DialogManager& manager();

    void advance(qint64 ms) { runtime_->scheduler().advance(ms); }
    qint64 now() const { return runtime_->scheduler().now(); }

    // A press and a release at the centre of `object`, in stage coordinates.
    void tap(const DisplayObject* object);
    void tapAt(QPointF at);
    QPointF centreOf(const DisplayObject* object) const;
    // Taps a footer menu button and waits until the screen it leads to has arrived.
    void pressFooter(const DisplayObject* button);
    // True when a handler cancelled the key's default action.
    bool keyDown(int keyCode) { return application().deliverKeyDown(keyCode); }
    bool keyUp(int keyCode) { return application().deliverKeyUp(keyCode); }

    // Screens and their hooks as the manager reported them, oldest first.
    std::vector<Dialog*> left;
    std::vector<Dialog*> arrived;
    // Exit codes, in the order the application asked to exit.
    std::vector<int> exits;

    QTemporaryDir dataDir;
    AppServices services;

    // The outside world, scripted: every tile source, geocoder and sensor the
    // application asked for, in the order it asked, and every sound it played.
    std::vector<ScriptedTileSource*> tileSources;
    std::vector<ScriptedGeocoder*> geocoders;
    std::vector<ScriptedPositionSensor*> sensors;
    SilentSoundOutput sound;
    // Whether new tile sources answer at once (the map becomes ready at the
    // next turn) or hold their requests until answerAll().
    bool tilesAnswerAtOnce = true;
    // Answers used by every geocoder made from now on.
    QHash<QString, QList<GeocodeResult>> geocoderAnswers;

private:
    static void resetClassLevelValues();

    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<Torvel> app_;
};
