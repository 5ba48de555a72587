#pragma once
// The arrival as a desktop notification, for a traveller who is not looking at
// the window: critical urgency, category "alarm", Torvel's desktop entry, and
// one action, "OK", which reports through `onOk` (the overlay's OK). Closing it
// from here (the overlay's OK) is CloseNotification; a notification the server
// closed by itself is not closed again. Where no notification service answers
// it says so once in the debug log. Never waits for the server: a close asked
// before the server answered closes the notification as soon as its id comes.
// Uses, does not own, the session bus; event thread only.
#include <QString>
#include <functional>

#include "shell/BusLease.h"

class BusConnection;

class ArrivalNotifier {
public:
    static const QString kDesktopEntry;  // "org.torvel.Torvel"

    explicit ArrivalNotifier(BusConnection& sessionBus);

    void show(const QString& summary, const QString& body);
    void close();

    // The traveller pressed the notification's OK.
    std::function<void()> onOk;

    // The server's id of the notification on show; 0 when none is.
    uint shownId() const { return lease_.state() == BusLease::State::Held ? id_ : 0; }

private:
    void listen();
    void onActionInvoked(const QDBusMessage& signal);
    void onClosed(const QDBusMessage& signal);

    BusConnection& bus_;
    BusLease lease_;
    uint id_ = 0;
    bool listening_ = false;
    bool toldUnavailable_ = false;
};
