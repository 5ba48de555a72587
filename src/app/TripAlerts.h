#pragma once
// What the desktop or phone around Torvel does for a trip, beyond the window:
// keep the system awake while a trip is watched, and reach a traveller who is
// not looking at the screen when the destination is reached. The Check screen
// tells it when a trip starts, arrives and ends; the shell supplies a real one,
// while this base does nothing, which is what tests and a bare platform get.
// AppServices holds it; the Check screen sets `acknowledge` once, when it is
// built. Event thread only.
#include <QString>
#include <functional>

class TripAlerts {
public:
    virtual ~TripAlerts() = default;

    // Check starts watching a trip to `destination`.
    virtual void tripStarted(const QString& /*destination*/) {}
    // The destination is reached and the ringtone loops; `summary` is the
    // arrival text in the interface's language.
    virtual void destinationReached(const QString& /*destination*/, const QString& /*summary*/) {}
    // The trip is over: OK after the arrival, or Abort.
    virtual void tripEnded() {}

    // What the arrival overlay's OK does; the shell calls it when the traveller
    // answers the alarm outside the window (the notification's own OK).
    std::function<void()> acknowledge;
};
