// Frame times of the whole application at three device sizes (a 480 x 800 phone
// window, a 720 x 1440 phone and a 1080 x 1920 screen) during every animation it has: the splash
// giving way to Home with the footer menu sliding in, screen switches through
// the footer menu, the radius list picker opening and closing on Options, the
// trip map's zoom glide on Check, and the arrival overlay's slide over Check.
// A frame is the input of that frame (if any), one 16 ms step of the clock and
// a paint of what changed into an image, as the window paints it. Prints the
// median, the 99th percentile, the worst frame, each also in multiples of one
// plain copy of the whole frame timed right after each frame, as the window's
// flush follows it (a phone's processor is slower, but by the same factor for
// both, and so is a busy machine at that moment), the pixels painted,
// the number of frames over a 60 fps budget, for every pass and for the first
// pass alone (the one that draws every screen's cache for the first time), and
// where the slowest frames fell (frame 0 is the tap, or the check
// that finds the destination reached; a switch puts the next screen in at
// frame 24); the slowest frames over 6 copies are listed. A summary at the end says whether each
// animation's p99 is within 6 copies and its worst frame within 12. Usage: frames_bench
// [--share=<build>/share/torvel] [--shots=DIR] [--every=DIR] [--only=WORD] [--size=WxH] [--list]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QSize>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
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
#include "trip/FixTrust.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/ListDialog.h"
#include "widgets/ListPicker.h"

namespace {

constexpr int kPasses = 5;
// With --shots=DIR, the last frame of each step of the first pass is kept there.
QString shotsDir;
// With --only=WORD, only the animations whose title holds WORD run (profiling).
QString only;
// With --size=WxH, only that device size.
QSize onlySize;
// With --every=DIR, every frame of the first pass is kept there, numbered, so
// that two builds can be compared frame by frame.
QString everyDir;
int everyCount = 0;
// With --list, every frame of the second pass is printed (the first draws caches).
bool listFrames = false;

bool wanted(const char* what) {
    return only.isEmpty() || QString::fromLatin1(what).contains(only, Qt::CaseInsensitive);
}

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
// The splash fades and Home comes with its footer menu: about 1.5 s.
constexpr int kSplashFrames = 100;
// The picker's 0.35 s fade and the screen's return, with a little to spare.
constexpr int kPickerFrames = 40;
// A 0.3 s glide and the tiles that arrive after it.
constexpr int kGlideFrames = 30;
// Firenze Santa Maria Novella.
const GeoPoint kDestination(43.776366, 11.247822);

struct Frame {
    double ms;
    int pass;
    const char* step;  // what the frames are of
    int index;         // frame of that step, from 0 (the tap, or the check that arrives)
    double renderMs;
    int cacheRedraws;
    qint64 pixels;
    double copyMs;  // the yardstick, timed right after this frame
    double copies() const { return ms / copyMs; }
};

struct Samples {
    std::vector<Frame> frames;
    int cacheRedraws = 0;

    void add(BenchApp& app, double ms, int pass, const char* step, int index) {
        if (!everyDir.isEmpty() && pass == 0)
            app.save(QStringLiteral("%1/%2-%3-%4.png")
                         .arg(everyDir)
                         .arg(everyCount++, 4, 10, QLatin1Char('0'))
                         .arg(QLatin1String(step))
                         .arg(index));
        frames.push_back({ms, pass, step, index, app.lastRenderMs(), app.lastCacheRedraws(),
                          app.lastPixels(), app.wholeFrameCopyMs()});
    }
    std::vector<double> times(bool firstPassOnly) const {
        std::vector<double> ms;
        for (const Frame& f : frames)
            if (!firstPassOnly || f.pass == 0) ms.push_back(f.ms);
        return ms;
    }
    // Each frame in copies of the whole frame timed beside it: the machine's
    // load moves over a run, and a frame and its yardstick share it.
    std::vector<double> ratios(bool firstPassOnly) const {
        std::vector<double> r;
        for (const Frame& f : frames)
            if (!firstPassOnly || f.pass == 0) r.push_back(f.copies());
        return r;
    }
    double medianCopyMs() const {
        std::vector<double> ms;
        for (const Frame& f : frames) ms.push_back(f.copyMs);
        return FrameFigures::of(ms).medianMs;
    }
};

// Taps `target` in the first of `frames` frames and records every frame's time.
void recordTap(BenchApp& app, Samples& s, const DisplayObject* target, int frames, int pass,
               const char* step) {
    for (int f = 0; f < frames; ++f) {
        const double ms = f == 0 ? app.frame([&] { app.tap(target); }) : app.frame();
        s.add(app, ms, pass, step, f);
    }
}

void passSplash(BenchApp& app) {
    // As the shell does once its first frame is up: the screens not shown yet are
    // drawn into their caches while idle.
    for (DisplayObject* screen : std::initializer_list<DisplayObject*>{
             &app.manager().home(), &app.manager().options(), &app.manager().bookmarks(),
             &app.manager().credits(), &app.manager().check(),
             &app.manager().check().confirmDialog()})
        app.prepare(*screen);
    // The pickers share one backdrop image; the radius list is drawn too.
    app.prepareListPicker();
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
            recordTap(app, s, button, kSwitchFrames, pass, step);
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

// Where the report before the one on the destination lies: outside the radius,
// yet near enough that the full rule trusts the next report at once. A report
// that implies more than FixTrust::kMaxSpeedMps since the last trusted one
// (each lying anywhere within its accuracy) is held until later ones confirm
// it, and the check after it would not find the destination reached. Midway
// between the two; none if the radius leaves no room.
std::optional<double> metresBeforeArrival(qint64 periodMs) {
    const double radius = Options::SELECTED_RADIUS;
    const double reach =
        FixTrust::kMaxSpeedMps * double(periodMs) / 1000.0 + 2 * FixTrust::kAssumedAccuracyM;
    if (reach <= radius) return std::nullopt;
    return (radius + reach) / 2;
}

// (b) A trip to the destination, a report outside the radius, a report on it,
// and the frames from the check that finds it reached until the overlay has
// slid in.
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
        const std::optional<double> before = metresBeforeArrival(period);
        if (!before) {
            std::fprintf(stderr, "frames: a %d m radius cannot be reached in one check\n",
                         Options::SELECTED_RADIUS);
            return s;
        }
        const GeoPoint outside = northOfDestination(*before);
        sensor->move(outside.lat(), outside.lng());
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

// (c) The splash giving way to Home, with the footer menu sliding in: a fresh
// application each pass, as the splash comes once a run.
Samples splashToHome(const QString& share, QSize device) {
    Samples s;
    for (int pass = 0; pass < kPasses; ++pass) {
        BenchApp app(share, device);
        for (DisplayObject* screen : std::initializer_list<DisplayObject*>{
                 &app.manager().home(), &app.manager().options(), &app.manager().bookmarks(),
                 &app.manager().credits(), &app.manager().check(),
                 &app.manager().check().confirmDialog()})
            app.prepare(*screen);
        app.settle(500);
        recordTap(app, s, &app.manager().splash(), kSplashFrames, pass, "splash to Home");
        keepShot(app, pass, QStringLiteral("home"), device);
        s.cacheRedraws += app.cacheRedraws();
    }
    return s;
}

// (d) Options' radius list: the picker fades in over the screen, a row is
// tapped, it fades out.
Samples listPicker(const QString& share, QSize device) {
    BenchApp app(share, device);
    passSplash(app);
    Options& options = app.manager().options();
    app.tap(app.manager().menu().options_btn);
    app.settle(1500);
    Samples s;
    for (int pass = 0; pass < kPasses; ++pass) {
        recordTap(app, s, &options.radiusCombo(), kPickerFrames, pass, "list opens");
        keepShot(app, pass, QStringLiteral("list-picker"), device);
        app.settle(300);
        ListDialog* list = options.listPicker().dialog();
        recordTap(app, s, list, kPickerFrames, pass, "list closes");
        app.settle(500);
    }
    s.cacheRedraws = app.cacheRedraws();
    return s;
}

// Next on Home, a report far from the destination: the trip runs on Check.
bool startTrip(BenchApp& app) {
    DialogManager& manager = app.manager();
    Event next(Home::LOAD_CHECK_DIALOG);
    manager.home().dispatchEvent(next);
    app.settle(1000);
    ScriptedPositionSensor* sensor = app.sensor();
    if (!sensor || manager.currentDialog() != &manager.check()) {
        std::fprintf(stderr, "frames: the trip did not start\n");
        return false;
    }
    const GeoPoint far = northOfDestination(2000);
    sensor->move(far.lat(), far.lng());
    app.settle(Globals::userPositionUpdateTimer + 200);
    return true;
}

// (e) The trip map's zoom glide: in one level, then out again.
Samples mapGlide(const QString& share, QSize device) {
    BenchApp app(share, device);
    Globals::currentDestination = kDestination;
    Globals::currentDestinationName = QStringLiteral("Firenze Santa Maria Novella");
    passSplash(app);
    Samples s;
    if (!startTrip(app)) return s;
    Check& check = app.manager().check();
    for (int pass = 0; pass < kPasses; ++pass) {
        const std::pair<DisplayObject*, const char*> steps[] = {{check.zoomInArt(), "zoom in"},
                                                                {check.zoomOutArt(), "zoom out"}};
        for (const auto& [button, step] : steps) {
            recordTap(app, s, button, kGlideFrames, pass, step);
            keepShot(app, pass,
                     QString::fromLatin1(step).replace(QLatin1Char(' '), QLatin1Char('-')), device);
            app.settle(300);
        }
    }
    s.cacheRedraws = app.cacheRedraws();
    return s;
}

struct Verdict {
    std::string what;
    QSize device;
    double p99Ratio, worstRatio;
    size_t frames;  // none: the run failed before its animation, which no bar judges
};
std::vector<Verdict> verdicts;

void print(const char* what, QSize device, const Samples& s) {
    auto line = [](const char* label, const FrameFigures& f, const FrameFigures& r) {
        std::printf(
            "    %-11s %4d frames  median %6.2f ms (%4.1fx)  p99 %6.2f ms (%4.1fx)  worst %6.2f "
            "ms (%4.1fx)  over 16.7 ms: %d\n",
            label, f.frames, f.medianMs, r.medianMs, f.p99Ms, r.p99Ms, f.worstMs, r.worstMs,
            f.overBudget);
    };
    qint64 pixels = 0;
    for (const Frame& f : s.frames) pixels += f.pixels;
    std::printf(
        "  %s at %dx%d (%d cache redraws, %.0f pixels painted a frame, a whole-frame copy "
        "%.3f ms)\n",
        what, device.width(), device.height(), s.cacheRedraws,
        s.frames.empty() ? 0.0 : double(pixels) / double(s.frames.size()), s.medianCopyMs());
    const FrameFigures all = FrameFigures::of(s.ratios(false));
    line("all passes", FrameFigures::of(s.times(false)), all);
    line("first pass", FrameFigures::of(s.times(true)), FrameFigures::of(s.ratios(true)));
    verdicts.push_back({what, device, all.p99Ms, all.worstMs, s.frames.size()});
    // Where the time went: every frame over 6 copies, slowest first.
    std::vector<Frame> slow;
    for (const Frame& f : s.frames)
        if (f.copies() > 6) slow.push_back(f);
    if (listFrames)
        for (const Frame& f : s.frames)
            if (f.pass == 1)
                std::printf("      %s %2d: %5.2f ms %4.1fx render %5.2f px %lld\n", f.step, f.index,
                            f.ms, f.copies(), f.renderMs, static_cast<long long>(f.pixels));
    std::sort(slow.begin(), slow.end(),
              [](const Frame& a, const Frame& b) { return a.copies() > b.copies(); });
    if (slow.size() > 12) slow.resize(12);
    for (const Frame& f : slow)
        std::printf(
            "      slow: %6.2f ms (%4.1fx; render %5.2f, %d cache redraws, %lld pixels)  pass %d, "
            "%s, frame %d\n",
            f.ms, f.copies(), f.renderMs, f.cacheRedraws, static_cast<long long>(f.pixels),
            f.pass + 1, f.step, f.index);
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
        else if (arg.startsWith(QLatin1String("--every=")))
            everyDir = arg.mid(8);
        else if (arg == QLatin1String("--list"))
            listFrames = true;
        else if (arg.startsWith(QLatin1String("--only=")))
            only = arg.mid(7);
        else if (arg.startsWith(QLatin1String("--size="))) {
            const QStringList wh = arg.mid(7).split(QLatin1Char('x'));
            if (wh.size() == 2) onlySize = QSize(wh[0].toInt(), wh[1].toInt());
        }
    }
    BenchApp::registerFonts(share);
    std::printf("frame times (input + 16 ms clock step + paint of what changed), %d passes each\n",
                kPasses);
    struct Animation {
        const char* what;
        Samples (*run)(const QString&, QSize);
    };
    const Animation animations[] = {
        {"splash to Home, footer menu sliding in", splashToHome},
        {"screen switch Options > Bookmarks > Credits > Home", screenSwitches},
        {"radius list picker on Options, open and close", listPicker},
        {"trip map zoom glide on Check, in and out", mapGlide},
        {"arrival overlay slide-in on Check (0.8 s)", arrivalOverlay},
    };
    for (const QSize device : {QSize(480, 800), QSize(720, 1440), QSize(1080, 1920)}) {
        if (onlySize.isValid() && device != onlySize) continue;
        std::vector<std::pair<const char*, Samples>> runs;
        for (const Animation& a : animations)
            if (wanted(a.what)) runs.emplace_back(a.what, a.run(share, device));
        for (const auto& [what, samples] : runs) print(what, device, samples);
    }
    std::printf("in full-frame copies (p99 within 6, worst within 12):\n");
    int over = 0;
    for (const Verdict& v : verdicts) {
        if (v.frames == 0) {
            ++over;
            std::printf("  %-52s %4dx%-4d NO FRAMES recorded\n", v.what.c_str(), v.device.width(),
                        v.device.height());
            continue;
        }
        over += (v.p99Ratio > 6 ? 1 : 0) + (v.worstRatio > 12 ? 1 : 0);
        std::printf("  %-52s %4dx%-4d p99 %5.1f %s  worst %5.1f %s\n", v.what.c_str(),
                    v.device.width(), v.device.height(), v.p99Ratio,
                    v.p99Ratio <= 6 ? "ok  " : "OVER", v.worstRatio,
                    v.worstRatio <= 12 ? "ok" : "OVER");
    }
    // A verdict, not a failure: the figures depend on the machine, so this
    // stays a bench that always exits 0.
    if (over == 0)
        std::printf("verdict: every animation within its bars\n");
    else
        std::printf("verdict: %d figure(s) over their bars or missing\n", over);
    return 0;
}
