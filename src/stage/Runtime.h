#pragma once
// The platform services of one running application: the clock, the animator,
// the stage, the application object, the art and its caches, the renderer's
// counters and the sound output. The shell or a test fixture creates one; while
// it lives, Runtime::current() reaches it, which is how controls find the
// animator and the stage's size without being handed them. Nothing of the stage
// outlives it in process-wide state, so a fresh Runtime is a fresh start.
#include <memory>

#include "stage/Animator.h"
#include "stage/Application.h"
#include "stage/ArtCatalogue.h"
#include "stage/DisplayObjectWatch.h"
#include "stage/Scheduler.h"
#include "stage/Stage.h"

class SoundOutput;
class DisplayObject;

class Runtime final : public DisplayObjectWatch {
public:
    explicit Runtime(int stageWidth = 480, int stageHeight = 800);
    ~Runtime() override;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static Runtime* currentOrNull();

    Scheduler& scheduler() { return scheduler_; }
    Animator& animator() { return animator_; }
    Stage& stage() { return stage_; }
    Application& application() { return application_; }
    ArtCatalogue& art() { return art_; }
    RenderCounters& renderCounters() { return stage_.renderCounters(); }

    // Not owned; null until the shell or a test sets one.
    SoundOutput* soundOutput() const { return soundOutput_; }
    void setSoundOutput(SoundOutput* output) { soundOutput_ = output; }

    // A display object is going away: drop every reference to it.
    void forget(const DisplayObject* object) override;

private:
    ArtCatalogue art_;
    Scheduler scheduler_;
    Animator animator_;
    Application application_;
    Stage stage_;
    SoundOutput* soundOutput_ = nullptr;
    Runtime* previous_ = nullptr;
    bool closing_ = false;
};
