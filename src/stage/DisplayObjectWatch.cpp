/*
 * Keeps the living watches as a linked stack, so they must be destroyed in reverse order of
 * construction.
 */
#include "stage/DisplayObjectWatch.h"

namespace {
DisplayObjectWatch* newest = nullptr;
}

DisplayObjectWatch::DisplayObjectWatch() : previous_(newest) {
    newest = this;
}

DisplayObjectWatch::~DisplayObjectWatch() {
    newest = previous_;
}

void DisplayObjectWatch::dying(const DisplayObject* object) {
    if (newest) newest->forget(object);
}
