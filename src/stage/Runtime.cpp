#include "stage/Runtime.h"

#include <cstdlib>

#include "core/DebugLog.h"

namespace {
Runtime* currentRuntime = nullptr;
}

Runtime::Runtime(int stageWidth, int stageHeight)
    : animator_(scheduler_),
      stage_(scheduler_, stageWidth, stageHeight),
      previous_(currentRuntime) {
    currentRuntime = this;
    art_.images().serve(
        scheduler_, [this] { return animator_.pendingCount() > 0; }, stage_);
}

Runtime::~Runtime() {
    // The stage and the animator go next: nothing of theirs is to be dropped
    // one object at a time, and the stage's own death must not reach itself.
    closing_ = true;
    currentRuntime = previous_;
}

Runtime& Runtime::current() {
    if (!currentRuntime) {
        qCCritical(lcTorvel) << "stage: no Runtime exists";
        std::abort();
    }
    return *currentRuntime;
}

Runtime* Runtime::currentOrNull() {
    return currentRuntime;
}

void Runtime::forget(const DisplayObject* object) {
    if (closing_) return;
    animator_.killTweensOf(object);
    stage_.forget(object);
}
