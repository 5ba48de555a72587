#pragma once
// Keeps the system from suspending while a trip is watched: a logind "block"
// inhibitor of sleep and idle on the system bus, held as the file descriptor
// logind returns and released by closing it (so a process that dies releases
// it too). Inside a sandbox, or where logind refuses or is absent, it asks the
// desktop portal on the session bus instead; where neither answers it says so
// once in the debug log and the trip goes on. Never waits for an answer: a
// release before the answer came gives the answer back when it arrives.
// Uses, does not own, the two connections; event thread only.
#include <QString>

#include "shell/BusLease.h"

class BusConnection;

class SleepInhibitor {
public:
    enum class Holder { None, Logind, Portal };

    // `sandboxed`: logind is out of reach, go to the portal straight away.
    SleepInhibitor(BusConnection& systemBus, BusConnection& sessionBus, bool sandboxed);

    // Holds the inhibitor for a trip; `why` is shown by the system's tools.
    void hold(const QString& why);
    void release();

    Holder holder() const { return holder_; }
    bool isWaiting() const { return lease_.state() == BusLease::State::Waiting; }

private:
    void askLogind();
    void askPortal(const QString& logindError);

    BusConnection& system_;
    BusConnection& session_;
    const bool sandboxed_;
    BusLease lease_;
    QString why_;
    Holder holder_ = Holder::None;
    bool toldUnavailable_ = false;
};
