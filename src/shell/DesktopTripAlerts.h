#pragma once
// The trip as the desktop or phone around Torvel sees it: from the start of a
// trip to its end a sleep inhibitor; at the arrival a notification, the
// window asked to come forward and the phone's alarm feedback, all ended by
// OK. Each part is best effort and independent of the others. Owns the bus
// connections and the helpers; the window must outlive it. Event thread only.
#include <QString>
#include <memory>

#include "app/TripAlerts.h"

class AlarmFeedback;
class ArrivalNotifier;
class BusConnection;
class QWindow;
class SleepInhibitor;

class DesktopTripAlerts final : public TripAlerts {
public:
    // On this process's system and session buses.
    static std::shared_ptr<DesktopTripAlerts> forWindow(QWindow& window);

    DesktopTripAlerts(QWindow* window, std::unique_ptr<BusConnection> systemBus,
                      std::unique_ptr<BusConnection> sessionBus, bool sandboxed);
    ~DesktopTripAlerts() override;

    void tripStarted(const QString& destination) override;
    void destinationReached(const QString& destination, const QString& summary) override;
    void tripEnded() override;

private:
    QWindow* window_;
    // Declared first: the helpers use them until their own end.
    std::unique_ptr<BusConnection> systemBus_;
    std::unique_ptr<BusConnection> sessionBus_;
    std::unique_ptr<SleepInhibitor> inhibitor_;
    std::unique_ptr<ArrivalNotifier> notifier_;
    std::unique_ptr<AlarmFeedback> feedback_;
};
