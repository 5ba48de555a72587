// Torvel's entry point: reads the deployment settings, registers the bundled
// font, builds the platform runtime and the window, and starts the application.
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/AppServices.h"
#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/InterfaceTexts.h"
#include "app/ui/dialogs/Bookmarks.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/Credits.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Options.h"
#include "core/DebugLog.h"
#include "map/geocoding/AddressGeocoder.h"
#include "map/position/PositionSensor.h"
#include "map/position/ReplayPositionSensor.h"
#include "map/services/MapServiceFactory.h"
#include "map/services/MapServiceSettings.h"
#include "map/tiles/TileSource.h"
#include "shell/ArrivalNotifier.h"
#include "shell/DemoScene.h"
#include "shell/DesktopTripAlerts.h"
#include "shell/LoggedSoundOutput.h"
#include "shell/RealClock.h"
#include "shell/ShellOptions.h"
#include "shell/StageWindow.h"
#include "stage/ArtLibrary.h"
#include "stage/BundledFonts.h"
#include "stage/Renderer.h"
#include "stage/Runtime.h"
#include "stage/sound/QtSoundOutput.h"
#include "stage/sound/SilentSoundOutput.h"
#include "storage/DatabaseLocation.h"
#include "widgets/ArtControl.h"
#include "widgets/ListPicker.h"

namespace {
QFile* logFile = nullptr;
QMutex logMutex;

void writeToLogFile(QtMsgType, const QMessageLogContext&, const QString& message) {
    QMutexLocker lock(&logMutex);
    QTextStream(logFile) << message << '\n';
    logFile->flush();
}

// Installed files sit in <prefix>/share/torvel beside <prefix>/bin, in the build
// tree as in an installed prefix.
QString dataDirectory(const ShellOptions& options) {
    if (!options.dataDir.isEmpty()) return options.dataDir;
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../share/torvel"));
}

// Beside the program in a build tree, where a developer expects them; in the
// per-user data directory for an installed program, whose directory is not the
// user's to write even when it could be written.
QString defaultDatabaseDirectory(const QString& dataDir) {
    if (QFile::exists(dataDir + QStringLiteral("/.build-tree")))
        return QCoreApplication::applicationDirPath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void registerFonts(const QString& dataDir) {
    const auto faces = BundledFonts::registerDirectory(dataDir + QStringLiteral("/fonts"));
    if (!faces) qCWarning(lcTorvel).noquote() << faces.error();
}
}  // namespace

int main(int argc, char** argv) {
    const auto startedAt = std::chrono::steady_clock::now();
    // A peer that hangs up (gpsd, a tile server) must cost a failed write, not the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Settings are read before the display is opened: a bad option or --help
    // must give its answer on a machine without one, not an abort in Qt's
    // platform plugin.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const Result<ShellOptions> parsed =
        ShellOptions::parse(arguments, QProcessEnvironment::systemEnvironment());
    if (!parsed) {
        std::fprintf(stderr, "torvel: %s\nTry 'torvel --help' for the settings.\n",
                     qPrintable(parsed.error()));
        return 2;
    }
    const ShellOptions& options = parsed.value();
    if (options.help) {
        std::fputs(qPrintable(ShellOptions::helpText()), stdout);
        return 0;
    }
    const MapServiceSettings& mapSettings = options.services;

    StageWindow::preparePlatform();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Torvel"));
    QGuiApplication::setOrganizationName(QStringLiteral("Torvel"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TORVEL_VERSION));

    if (!options.logFile.isEmpty()) {
        logFile = new QFile(options.logFile);
        if (logFile->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            qInstallMessageHandler(writeToLogFile);
        } else {
            std::fprintf(stderr, "torvel: cannot write the log file %s\n",
                         qPrintable(options.logFile));
        }
    }

    qCInfo(lcTorvel).noquote() << "services:" << mapSettings.redacted();

    const QString dataDir = dataDirectory(options);
    registerFonts(dataDir);
    InterfaceTexts::setDirectory(dataDir + QStringLiteral("/translations"));

    Runtime runtime;
    ArtLibrary::setDirectory(dataDir + QStringLiteral("/art"));
    if (!options.arch.isEmpty()) runtime.application().setCpuArchitectureOverride(options.arch);
    runtime.application().onExit = [](int code) { QCoreApplication::exit(code); };
    // Without an audio device the alarm still shows; the log says why it is silent.
    std::unique_ptr<SoundOutput> sound;
    if (QtSoundOutput::hasDevice()) {
        sound = std::make_unique<QtSoundOutput>(runtime.scheduler());
    } else {
        qCWarning(lcTorvel) << "sound: no audio output device; ringtones are silent";
        sound = std::make_unique<SilentSoundOutput>();
    }
    LoggedSoundOutput loggedSound(*sound);
    runtime.setSoundOutput(&loggedSound);

    StageWindow window(runtime);
    window.setTitle(QStringLiteral("Torvel"));
    window.setEscapeIsBack(runtime.application().isArm());
    window.resize(options.windowSize);

    MapServiceFactory factory(
        mapSettings, {dataDir, QStandardPaths::writableLocation(QStandardPaths::CacheLocation)});
    // The id a GeoClue2 agent authorises, the same as the notifications'.
    factory.setDesktopId(ArrivalNotifier::kDesktopEntry);
    AppServices services;
    services.dataDirectory = DatabaseLocation::resolve(
        options.databaseDir, defaultDatabaseDirectory(dataDir),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    services.mediaDirectory = dataDir + QStringLiteral("/media");
    if (mapSettings.mapSource == MapServiceSettings::MapSource::Http)
        services.mapSiteAddress = mapSettings.tileUrlTemplate;
    services.mapKey = mapSettings.mapKey;
    services.makeTileSource = [&factory] { return factory.makeTileSource(); };
    services.makeGeocoder = [&factory] { return factory.makeGeocoder(); };
    services.makePositionSensor = [&factory, &options] {
        std::unique_ptr<PositionSensor> sensor = factory.makePositionSensor();
        if (auto* replay = dynamic_cast<ReplayPositionSensor*>(sensor.get());
            replay && options.replayPhaseMs > 0)
            replay->alignFirstFix(Globals::userPositionUpdateTimer, options.replayPhaseMs);
        return sensor;
    };
    if (options.replayPhaseMs > 0) {
        runtime.scheduler().setTimersOnGrid(true);
        qCInfo(lcTorvel).noquote()
            << "replay phase: checks on whole" << Globals::userPositionUpdateTimer
            << "ms of the clock, a replay's first fix" << options.replayPhaseMs << "ms before one";
    }
    services.tripAlerts = DesktopTripAlerts::forWindow(window);
    services.arrivalRule = options.arrival;
    qCInfo(lcTorvel).noquote() << "arrival rule:" << arrivalRuleName(options.arrival);

    std::unique_ptr<DisplayContainer> demo;
    std::unique_ptr<Torvel> torvel;
    if (options.demo) {
        demo = std::make_unique<DemoScene>();
        runtime.stage().addChild(demo.get());
    } else {
        // The root attaches itself to the stage, as the platform's root object is.
        torvel = std::make_unique<Torvel>(services);
    }

    if (options.exitAfterFirstFrame) {
        window.onFirstFrame = [startedAt] {
            const auto ms = std::chrono::duration<double, std::milli>(
                std::chrono::steady_clock::now() - startedAt);
            std::printf("first frame after %.1f ms\n", ms.count());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        };
    }

    // Once the first frame is up, the screens not shown yet are drawn into their
    // caches one per idle turn, so their first appearance is a blit.
    std::vector<DisplayObject*> toWarm;
    if (torvel) toWarm = torvel->dialogManager().screensToWarm();
    QTimer warmer;
    warmer.setInterval(30);
    QObject::connect(&warmer, &QTimer::timeout, [&] {
        if (toWarm.empty()) {
            // Last, the list pickers' backdrop, one image for all of them, and
            // the radius list.
            if (torvel) torvel->dialogManager().options().prepareListPicker(QSizeF(window.size()));
            warmer.stop();
            return;
        }
        ArtControl::buildAhead(*toWarm.back());
        Renderer::prepare(*toWarm.back(), runtime.stage(), QSizeF(window.size()));
        toWarm.pop_back();
    });
    if (!options.exitAfterFirstFrame) {
        auto previous = window.onFirstFrame;
        window.onFirstFrame = [&warmer, previous] {
            if (previous) previous();
            warmer.start();
        };
    }

    RealClock clock(runtime.scheduler());
    if (options.fullScreen)
        window.showFullScreen();
    else
        window.show();
    const int code = app.exec();
    // Quit ends the process at once: nothing is torn down screen by screen.
    std::fflush(stdout);
    std::_Exit(code);
}
