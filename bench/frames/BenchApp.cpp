/*
 * Drives the whole application without a window: the constructor wires scripted services into a
 * Torvel, and callers then inject taps, advance the clock and have changes painted into device_.
 * Nothing moves by itself, since time passes only through frame() and settle(), both of which hand
 * the painting to render(). The figures of the last frame are members that the next one
 * overwrites, so callers read them before going on.
 */
#include "BenchApp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Options.h"
#include "doubles/ScriptedGeocoder.h"
#include "doubles/ScriptedPositionSensor.h"
#include "doubles/ScriptedTileSource.h"
#include "stage/ArtLibrary.h"
#include "stage/Renderer.h"
#include "widgets/ArtControl.h"
#include "widgets/ListPicker.h"

namespace {
// Every run stands for a fresh process.
void resetClassLevelValues() {
    Globals::resetForTest();
    Options::resetForTest();
    FooterMenu::resetForTest();
}
}  // namespace

void BenchApp::registerFonts(const QString& shareDir) {
    const QDir fonts(shareDir + QStringLiteral("/fonts"));
    // A font that fails to load is reported on stderr and skipped; the run goes on without it.
    for (const QString& f : fonts.entryList({QStringLiteral("*.ttf")}))
        if (QFontDatabase::addApplicationFont(fonts.absoluteFilePath(f)) < 0)
            std::fprintf(stderr, "font: cannot load %s\n", qPrintable(f));
    QFont::insertSubstitution(QStringLiteral("Droid Sans"), QStringLiteral("Open Sans"));
}

BenchApp::BenchApp(const QString& shareDir, QSize device)
    : device_(device, QImage::Format_ARGB32_Premultiplied) {
    runtime_ = std::make_unique<Runtime>();
    ArtLibrary::setDirectory(shareDir + QStringLiteral("/art"));
    runtime_->application().onExit = [](int) {};
    runtime_->setSoundOutput(&sound_);

    services_.dataDirectory = dataDir_.path();
    services_.mediaDirectory = shareDir + QStringLiteral("/media");
    services_.makeTileSource = [] { return std::make_unique<ScriptedTileSource>(true); };
    services_.makeGeocoder = [] { return std::make_unique<ScriptedGeocoder>(); };
    services_.makePositionSensor = [this] {
        auto sensor = std::make_unique<ScriptedPositionSensor>();
        // The unique_ptr handed back owns the sensor. sensor_ only observes it, and points to the
        // newest one if the factory is called again.
        sensor_ = sensor.get();
        return std::unique_ptr<PositionSensor>(std::move(sensor));
    };

    resetClassLevelValues();
    app_ = std::make_unique<Torvel>(services_);
    manager().onArrived = [this](Dialog& d) {
        if (&d == &manager().check()) checkArrivedAt_ = now();
    };
    device_.fill(Qt::white);
    render();
}

BenchApp::~BenchApp() {
    // The application goes while the runtime still exists, and the class-level values are reset
    // last, so nothing written during teardown reaches the next instance.
    app_.reset();
    runtime_.reset();
    resetClassLevelValues();
}

DialogManager& BenchApp::manager() {
    return app_->dialogManager();
}

void BenchApp::prepare(DisplayObject& object) {
    ArtControl::buildAhead(object);
    Renderer::prepare(object, runtime_->stage(), QSizeF(device_.size()));
}

void BenchApp::prepareListPicker() {
    manager().options().prepareListPicker(QSizeF(device_.size()));
}

void BenchApp::render() {
    Stage& stage = runtime_->stage();
    const QRegion region =
        stage.takeChanges(Renderer::fitTransform(stage, QSizeF(device_.size())), device_.rect());
    lastPixels_ = 0;
    // The rectangles of a QRegion never overlap, so summing their areas counts each pixel once.
    for (const QRect& r : region) lastPixels_ += qint64(r.width()) * r.height();
    if (region.isEmpty()) {
        stage.repainted();
        return;
    }
    QPainter painter(&device_);
    Renderer::render(painter, stage, QSizeF(device_.size()), region, Qt::white);
}

double BenchApp::frame(const std::function<void()>& input) {
    QElapsedTimer timer;
    timer.start();
    if (input) input();
    runtime_->scheduler().advance(kFrameMs);
    // Splits one timer in two: with 2 ms here and 5 ms after render(), the frame took 5 ms and its
    // render share is 3 ms. The cache counts are read after the clock stops.
    const qint64 beforeRender = timer.nsecsElapsed();
    render();
    const qint64 total = timer.nsecsElapsed();
    const double ms = double(total) / 1e6;
    lastRenderMs_ = double(total - beforeRender) / 1e6;
    lastCacheRedraws_ = Renderer::cacheRedrawCount(runtime_->stage());
    cacheRedraws_ += lastCacheRedraws_;
    return ms;
}

double BenchApp::wholeFrameCopyMs() {
    if (flushed_.size() != device_.size())
        flushed_ = QImage(device_.size(), QImage::Format_ARGB32_Premultiplied);
    double ms[3];
    for (double& m : ms) {
        QElapsedTimer t;
        t.start();
        QPainter p(&flushed_);
        // Source mode overwrites the old pixels instead of blending with them, which keeps this a
        // plain copy.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, device_);
        p.end();
        m = double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(std::begin(ms), std::end(ms));
    // The middle of three sorted times: 0.9, 0.4 and 0.5 ms give 0.5, so one slow copy does not
    // count.
    return ms[1];
}

void BenchApp::settle(qint64 ms) {
    for (qint64 left = ms; left > 0; left -= kFrameMs) {
        // The last step is cut to what is left: 40 ms runs as 16, 16 and 8. Zero or a negative
        // time does nothing.
        runtime_->scheduler().advance(std::min(left, kFrameMs));
        if (runtime_->stage().needsRepaint()) render();
    }
}

void BenchApp::tap(const DisplayObject* object) {
    // Taken once, before the press, so the release lands on the same point even if the press moves
    // the object.
    const QPointF at = object->boundsIn(nullptr).center();
    runtime_->stage().pointerDown(at);
    runtime_->stage().pointerUp(at);
}
