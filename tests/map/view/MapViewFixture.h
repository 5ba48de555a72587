#pragma once
// A map view of the Home screen's size on a fresh stage, fed by a scripted
// tile source, with helpers to drive the pointer.
#include <gtest/gtest.h>

#include "map/support/ScriptedTileSource.h"
#include "map/view/MapView.h"
#include "stage/Runtime.h"

class MapViewFixture : public ::testing::Test {
protected:
    static constexpr double kTop = 160;  // the screens put the map below their header
    static constexpr double kWidth = 480, kHeight = 420;

    explicit MapViewFixture(ScriptedTileSource::Mode mode = ScriptedTileSource::Mode::Automatic)
        : source(runtime.scheduler(), mode) {
        map.setY(kTop);
        map.setSize(kWidth, kHeight);
    }

    Stage& stage() { return runtime.stage(); }
    Scheduler& scheduler() { return runtime.scheduler(); }

    void attach() { stage().addChild(&map); }
    // Attached, first tiles answered, ready.
    void attachReady();

    // View-local point to stage coordinates.
    QPointF onStage(QPointF local) const { return map.localToGlobal(local); }
    QPointF viewCentre() const { return {kWidth / 2, kHeight / 2}; }
    // Press at `from` (view-local), move by `by` in a few steps, release.
    void drag(QPointF from, QPointF by, int steps = 4);
    void tap(QPointF local);

    Runtime runtime;
    ScriptedTileSource source;
    MapView map{&source, {runtime.scheduler(), runtime.animator()}};
};
