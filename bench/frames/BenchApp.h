#pragma once
// The whole Torvel application on a hand-driven clock, rendered into an image
// of a chosen device size, for frame-time benchmarks. It builds what the shell
// builds (Runtime, the bundled font and the build's art, Torvel with its
// services) but with scripted map services: plain tiles answered on the next
// turn, no geocoder, and a position sensor the benchmark moves by hand.
// One instance per run; it owns the runtime, the application and the image.
#include <QImage>
#include <QSize>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/AppServices.h"
#include "stage/Runtime.h"
#include "stage/sound/SilentSoundOutput.h"

class DialogManager;
class DisplayObject;
class ListPicker;
class ScriptedPositionSensor;
class Torvel;

class BenchApp {
public:
    // The clock step between two frames, as the animator steps it.
    static constexpr qint64 kFrameMs = 16;

    // `shareDir` is the build's share/torvel (art, fonts, media).
    BenchApp(const QString& shareDir, QSize device);
    ~BenchApp();
    BenchApp(const BenchApp&) = delete;
    BenchApp& operator=(const BenchApp&) = delete;

    // Registers the bundled fonts as the shell does; once per process.
    static void registerFonts(const QString& shareDir);

    // One frame as the window would make it: `input` (if any) is handled, the
    // clock moves one step and what changed is drawn (the region the stage
    // marked, cleared and painted, as the window paints it). Answers the time of
    // all three, in ms.
    double frame(const std::function<void()>& input = {});
    // Moves the clock by `ms` in frame steps without timing, drawing only the
    // frames in which the stage asked for a repaint, as the window does.
    void settle(qint64 ms);
    void settleUntil(qint64 time) { settle(time - now()); }

    // The yardstick of a frame: one plain copy of the whole last frame, as the
    // window's flush makes after every frame, timed right after it (the median
    // of three), so that a frame and its yardstick share the machine's load.
    double wholeFrameCopyMs();

    // Writes the last rendered frame to a PNG file.
    bool save(const QString& path) const { return device_.save(path); }

    // A press and a release at the centre of `object`.
    void tap(const DisplayObject* object);

    qint64 now() { return runtime_->scheduler().now(); }
    DialogManager& manager();
    // None until the trip map is first ready.
    ScriptedPositionSensor* sensor() const { return sensor_; }
    // When the Check screen last arrived: the trip's checks count from there.
    qint64 checkArrivedAt() const { return checkArrivedAt_; }
    // The render's share of the last timed frame, in ms.
    double lastRenderMs() const { return lastRenderMs_; }
    // Device pixels painted in the last timed frame.
    qint64 lastPixels() const { return lastPixels_; }
    // Cache images redrawn in the last timed frame, and over all of them.
    int lastCacheRedraws() const { return lastCacheRedraws_; }
    int cacheRedraws() const { return cacheRedraws_; }
    // Builds what drawing `object` at the bench's device size needs, showing nothing.
    void prepare(DisplayObject& object);
    // As the shell does last while idle: the list picker's images.
    void prepareListPicker();

private:
    void render();

    QTemporaryDir dataDir_;
    AppServices services_;
    SilentSoundOutput sound_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<Torvel> app_;
    QImage device_;
    QImage flushed_;  // where wholeFrameCopyMs() copies to
    ScriptedPositionSensor* sensor_ = nullptr;
    qint64 checkArrivedAt_ = -1;
    double lastRenderMs_ = 0;
    qint64 lastPixels_ = 0;
    int lastCacheRedraws_ = 0;
    int cacheRedraws_ = 0;
};
