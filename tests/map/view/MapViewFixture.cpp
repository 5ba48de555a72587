/*
 * Readies the view and feeds the stage pointer input given in view-local points.
 */
#include "map/view/MapViewFixture.h"

void MapViewFixture::attachReady() {
    attach();
    scheduler().advance(0);
    if (source.waitingCount() > 0) source.answerAll();
    ASSERT_TRUE(map.isReady());
}

void MapViewFixture::drag(QPointF from, QPointF by, int steps) {
    stage().pointerDown(onStage(from));
    // Four steps split a move of 40 into 10, 20, 30, 40, ending where the release comes.
    for (int i = 1; i <= steps; ++i) stage().pointerMove(onStage(from + by * (double(i) / steps)));
    stage().pointerUp(onStage(from + by));
}

void MapViewFixture::tap(QPointF local) {
    stage().pointerDown(onStage(local));
    stage().pointerUp(onStage(local));
}
