/*
 * Runs the application inside a test, with scripted tiles, geocoding and position behind its
 * services. The constructor prepares the Runtime and the service factories, launch() builds the
 * application from them, and the tap helpers then drive it through the stage. Each factory hands
 * its double to the caller and keeps a raw pointer for the test to script.
 */
#include "AppFixture.h"

#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/InterfaceTexts.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Options.h"
#include "app/ui/dialogs/Splash.h"
#include "stage/ArtLibrary.h"
#include "storage/SqlConnectionManager.h"

namespace {
// The stored settings of a fresh install, with the language index replaced.
QList<int> storedSettings(int language) {
    return {4, 6, 0, language};
}
}  // namespace

AppFixture::AppFixture() {
    resetClassLevelValues();
    // The catalogues as the build compiled them.
    InterfaceTexts::setDirectory(QStringLiteral(TORVEL_BUILD_DATA "/translations"));
    runtime_ = std::make_unique<Runtime>();
    ArtLibrary::setDirectory(QStringLiteral(TORVEL_TEST_DATA "/../../assets/art"));
    runtime_->application().onExit = [this](int code) { exits.push_back(code); };
    runtime_->setSoundOutput(&sound);
    services.dataDirectory = dataDir.path();
    services.mediaDirectory = QStringLiteral(TORVEL_BUILD_DATA "/media");
    services.makeTileSource = [this] {
        auto source = std::make_unique<ScriptedTileSource>(tilesAnswerAtOnce);
        // Noted before ownership moves to the caller, so the pointer is good only while the
        // application keeps the source.
        tileSources.push_back(source.get());
        return std::unique_ptr<TileSource>(std::move(source));
    };
    services.makeGeocoder = [this] {
        auto geocoder = std::make_unique<ScriptedGeocoder>();
        for (auto it = geocoderAnswers.cbegin(); it != geocoderAnswers.cend(); ++it)
            geocoder->setAnswer(it.key(), it.value());
        geocoders.push_back(geocoder.get());
        return std::unique_ptr<AddressGeocoder>(std::move(geocoder));
    };
    services.makePositionSensor = [this] {
        auto sensor = std::make_unique<ScriptedPositionSensor>();
        sensors.push_back(sensor.get());
        return std::unique_ptr<PositionSensor>(std::move(sensor));
    };
}

AppFixture::~AppFixture() {
    // The application goes before the Runtime it was built on, and the class-level values last,
    // when neither can write them again.
    app_.reset();
    runtime_.reset();
    resetClassLevelValues();
}

void AppFixture::resetClassLevelValues() {
    Globals::resetForTest();
    Options::resetForTest();
    FooterMenu::resetForTest();
}

void AppFixture::launch(const LaunchOptions& options) {
    ASSERT_TRUE(dataDir.isValid());
    application().setCpuArchitectureOverride(options.arch);
    if (options.language != 0) {
        // The store lives only in this block, so it is destroyed before the application starts on
        // the same directory.
        SqlConnectionManager store(dataDir.path());
        store.openDatabaseConnection();
        store.inserResults(storedSettings(options.language));
    }
    app_ = std::make_unique<Torvel>(services);
    // Hooked after construction, so screens reported while the constructor runs are not recorded.
    manager().onLeaving = [this](Dialog& d) { left.push_back(&d); };
    manager().onArrived = [this](Dialog& d) { arrived.push_back(&d); };
}

void AppFixture::restart(const QString& arch) {
    app_.reset();
    runtime_.reset();
    resetClassLevelValues();
    // These lists point into the old run, so they are emptied with it; exits is kept and gathers
    // codes across restarts.
    left.clear();
    arrived.clear();
    tileSources.clear();
    geocoders.clear();
    sensors.clear();
    // The services need no second set-up: their factories capture the fixture, not the old
    // Runtime.
    runtime_ = std::make_unique<Runtime>();
    ArtLibrary::setDirectory(QStringLiteral(TORVEL_TEST_DATA "/../../assets/art"));
    runtime_->application().onExit = [this](int code) { exits.push_back(code); };
    runtime_->setSoundOutput(&sound);
    // Language 0 writes nothing: the stored settings stay as the last run left them.
    launch({.arch = arch});
}

DialogManager& AppFixture::manager() {
    // Needs a completed launch(), as app_ is null before it.
    return app_->dialogManager();
}

void AppFixture::passSplash() {
    tap(&manager().splash());
    advance(2000);
}

QPointF AppFixture::centreOf(const DisplayObject* object) const {
    return object->boundsIn(nullptr).center();
}

void AppFixture::tap(const DisplayObject* object) {
    // Only the point reaches the stage, so an object covering the centre may take the press
    // instead.
    tapAt(centreOf(object));
}

void AppFixture::pressFooter(const DisplayObject* button) {
    tap(button);
    advance(1000);  // longer than any screen switch
}

void AppFixture::tapAt(QPointF at) {
    // No move comes between press and release, so a list sees a tap, not a drag.
    stage().pointerDown(at);
    stage().pointerUp(at);
}
