// Frame times of the whole application at two device sizes (a 480 x 800 phone
// window and a 1080 x 1920 screen): during screen switches through the footer
// menu, and during the arrival overlay's slide over Check. A frame is the input
// of that frame (if any), one 16 ms step of the clock and a full render into an
// image. Prints the median, the 99th percentile, the worst frame and the number
// of frames over a 60 fps budget, for every pass and for the first pass alone
// (the one that draws every screen's cache for the first time), and every frame
// over budget with where it fell (frame 0 is the tap, or the check that finds
// the destination reached; a switch puts the next screen in at frame 24).
// Usage: frames_bench [--share=<build>/share/torvel] [--shots=DIR]
#include <QGuiApplication>
#include <QSize>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "BenchApp.h"
#include "FrameFigures.h"
#include "app/Globals.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Bookmarks.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/Credits.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Options.h"
#include "app/ui/dialogs/Splash.h"
#include "doubles/ScriptedPositionSensor.h"
#include "map/geometry/GeoPoint.h"
#include "widgets/Button.h"

namespace {

constexpr int kPasses = 5;
// With --shots=DIR, the last frame of each step of the first pass is kept there.
QString shotsDir;

void keepShot(const BenchApp& app, int pass, const QString& name, QSize device) {
    if (shotsDir.isEmpty() || pass != 0) return;
    app.save(QStringLiteral("%1/%2-%3x%4.png")
                 .arg(shotsDir, name)
                 .arg(device.width())
                 .arg(device.height()));
}
// A switch is a 0.4 s fade and a 0.3 s slide; the frames run on a little
// past the arrival hook.
constexpr int kSwitchFrames = 50;
// The overlay waits for Check's 0.4 s fade, then slides for 0.4 s.
constexpr int kOverlayFrames = 50;
// Firenze Santa Maria Novella.
const GeoPoint kDestination(43.776366, 11.247822);

struct Frame {
    double ms;
    int pass;
    const char* step;  // what the frames are of
    int index;         // frame of that step, from 0 (the tap, or the check that arrives)
    double renderMs;
    int cacheRedraws;
};

struct Samples {
    std::vector<Frame> frames;
    int cacheRedraws = 0;

    void add(const BenchApp& app, double ms, int pass, const char* step, int index) {
        frames.push_back({ms, pass, step, index, app.lastRenderMs(), app.lastCacheRedraws()});
    }
    std::vector<double> times(bool firstPassOnly) const {
        std::vector<double> ms;
        for (const Frame& f : frames)
            if (!firstPassOnly || f.pass == 0) ms.push_back(f.ms);
        return ms;
    }
};

void passSplash(BenchApp& app) {
    // As the shell does once its first frame is up: the screens not shown yet are
    // drawn into their caches while idle.
    for (DisplayObject* screen : std::initializer_list<DisplayObject*>{
             &app.manager().home(), &app.manager().options(), &app.manager().bookmarks(),
             &app.manager().credits(), &app.manager().check(),
             &app.manager().check().confirmDialog()})
        app.prepare(*screen);
    app.settle(500);
    app.tap(&app.manager().splash());
    app.settle(3000);
}

// (a) Options, Bookmarks, Credits, Home, through the footer menu, kPasses times.
Samples screenSwitches(const QString& share, QSize device) {
    BenchApp app(share, device);
    passSplash(app);
    FooterMenu& menu = app.manager().menu();
    Samples s;
    for (int pass = 0; pass < kPasses; ++pass) {
        const std::pair<ArtGroup*, const char*> steps[] = {{menu.options_btn, "to Options"},
                                                           {menu.bookmarks_btn, "to Bookmarks"},
                                                           {menu.credits_btn, "to Credits"},
                                                           {menu.home_btn, "to Home"}};
        for (const auto& [button, step] : steps) {
            for (int f = 0; f < kSwitchFrames; ++f) {
                ArtGroup* b = button;
                const double ms = f == 0 ? app.frame([&] { app.tap(b); }) : app.frame();
                s.add(app, ms, pass, step, f);
            }
            keepShot(app, pass,
                     QString::fromLatin1(step).replace(QLatin1Char(' '), QLatin1Char('-')), device);
            app.settle(300);
        }
    }
    s.cacheRedraws = app.cacheRedraws();
    return s;
}

GeoPoint northOfDestination(double metres) {
    return destinationPoint(kDestination, 0.0, metres / 1000.0);
}

// (b) A trip to the destination, a report far from it, a report on it, and the
// frames from the check that finds it reached until the overlay has slid in.
Samples arrivalOverlay(const QString& share, QSize device) {
    BenchApp app(share, device);
    Globals::currentDestination = kDestination;
    Globals::currentDestinationName = QStringLiteral("Firenze Santa Maria Novella");
    passSplash(app);
    DialogManager& manager = app.manager();
    Check& check = manager.check();
    const qint64 period = Globals::userPositionUpdateTimer;
    Samples s;
    for (int pass = 0; pass < kPasses; ++pass) {
        // Next on Home starts the trip when Check arrives.
        Event next(Home::LOAD_CHECK_DIALOG);
        manager.home().dispatchEvent(next);
        app.settle(1000);
        ScriptedPositionSensor* sensor = app.sensor();
        if (!sensor || manager.currentDialog() != &check) {
            std::fprintf(stderr, "frames: the trip did not start\n");
            return s;
        }
        const qint64 start = app.checkArrivedAt();
        auto checkAt = [&](int n) { return start + n * period; };
        const GeoPoint far = northOfDestination(2000);
        sensor->move(far.lat(), far.lng());
        app.settleUntil(checkAt(1) + BenchApp::kFrameMs);
        sensor->move(kDestination.lat(), kDestination.lng());
        // Up to the frame before the second check, then timed frames from the
        // one in which the check finds the destination reached.
        app.settleUntil(checkAt(2) - 2 * BenchApp::kFrameMs);
        double checkFrame = 0;
        for (int f = 0; f < 8 && !check.isDestinationReached(); ++f) checkFrame = app.frame();
        if (!check.isDestinationReached()) {
            std::fprintf(stderr, "frames: the destination was not reached\n");
            return s;
        }
        s.add(app, checkFrame, pass, "overlay", 0);
        for (int f = 1; f < kOverlayFrames; ++f) s.add(app, app.frame(), pass, "overlay", f);
        keepShot(app, pass, QStringLiteral("overlay"), device);
        // OK ends the trip; Abort goes back to Home for the next one.
        app.settle(500);
        app.tap(&check.confirmDialog().okButton());
        app.settle(1500);
        app.tap(&check.abortButton());
        app.settle(1000);
    }
    s.cacheRedraws = app.cacheRedraws();
    return s;
}

void print(const char* what, QSize device, const Samples& s) {
    auto line = [](const char* label, const FrameFigures& f) {
        std::printf(
            "    %-11s %4d frames  median %6.2f ms  p99 %6.2f ms  worst %6.2f ms  over 16.7 ms: "
            "%d\n",
            label, f.frames, f.medianMs, f.p99Ms, f.worstMs, f.overBudget);
    };
    std::printf("  %s at %dx%d (%d cache redraws)\n", what, device.width(), device.height(),
                s.cacheRedraws);
    line("all passes", FrameFigures::of(s.times(false)));
    line("first pass", FrameFigures::of(s.times(true)));
    // Where the budget went: every frame over it, slowest first.
    std::vector<Frame> slow;
    for (const Frame& f : s.frames)
        if (f.ms > FrameFigures::kBudgetMs) slow.push_back(f);
    std::sort(slow.begin(), slow.end(), [](const Frame& a, const Frame& b) { return a.ms > b.ms; });
    for (const Frame& f : slow)
        std::printf(
            "      over: %6.2f ms (render %5.2f, %d cache redraws)  pass %d, %s, frame %d\n", f.ms,
            f.renderMs, f.cacheRedraws, f.pass + 1, f.step, f.index);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qapp(argc, argv);
    QString share = QStringLiteral(TORVEL_SHARE_DIR);
    for (const QString& arg : qapp.arguments().mid(1)) {
        if (arg.startsWith(QLatin1String("--shots=")))
            shotsDir = arg.mid(8);
        else if (arg.startsWith(QLatin1String("--share=")))
            share = arg.mid(8);
    }
    BenchApp::registerFonts(share);
    std::printf("frame times (input + 16 ms clock step + full render), %d passes each\n", kPasses);
    for (const QSize device : {QSize(480, 800), QSize(1080, 1920)}) {
        print("screen switch Options > Bookmarks > Credits > Home", device,
              screenSwitches(share, device));
        print("arrival overlay slide-in on Check (0.8 s)", device, arrivalOverlay(share, device));
    }
    return 0;
}
