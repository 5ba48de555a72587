#pragma once
// The phone's own alarm feedback through feedbackd (org.sigxcpu.Feedback on
// the session bus): its "alarm-clock-elapsed" event, vibration and LEDs as the
// phone's theme has them, looping until end() (the arrival's OK). Where
// feedbackd is absent, as on a desktop, it says so once in the debug log.
// Never waits for an answer; an end asked before feedbackd answered ends the
// feedback as soon as its id comes. Uses, does not own, the session bus;
// event thread only.
#include "shell/BusLease.h"

class BusConnection;

class AlarmFeedback {
public:
    explicit AlarmFeedback(BusConnection& sessionBus);

    void start();
    void end();

    bool isRunning() const { return lease_.state() == BusLease::State::Held; }

private:
    BusConnection& bus_;
    BusLease lease_;
    bool toldUnavailable_ = false;
};
