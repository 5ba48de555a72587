/*
 * Passes the stages of a trip on to three helpers that share two bus connections. The start takes
 * the sleep inhibitor, the arrival adds the notification, the feedback and the window's request
 * for attention, and the end withdraws what the helpers hold. The notification's OK goes the other
 * way, out through the acknowledge callback.
 */
#include "shell/DesktopTripAlerts.h"

#include <QFile>
#include <QWindow>

#include "core/DebugLog.h"
#include "shell/AlarmFeedback.h"
#include "shell/ArrivalNotifier.h"
#include "shell/QtBusConnection.h"
#include "shell/SleepInhibitor.h"
#include "stage/Runtime.h"
#include "stage/Scheduler.h"

namespace {
// Flatpak and Snap keep logind's system bus out of reach; their portal stands in.
bool isSandboxed() {
    return QFile::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}
}  // namespace

std::shared_ptr<DesktopTripAlerts> DesktopTripAlerts::forWindow(QWindow& window) {
    return std::make_shared<DesktopTripAlerts>(&window, QtBusConnection::system(),
                                               QtBusConnection::session(), isSandboxed());
}

DesktopTripAlerts::DesktopTripAlerts(QWindow* window, std::unique_ptr<BusConnection> systemBus,
                                     std::unique_ptr<BusConnection> sessionBus, bool sandboxed)
    : window_(window),
      systemBus_(std::move(systemBus)),
      sessionBus_(std::move(sessionBus)),
      inhibitor_(std::make_unique<SleepInhibitor>(*systemBus_, *sessionBus_, sandboxed)),
      notifier_(std::make_unique<ArrivalNotifier>(*sessionBus_)),
      feedback_(std::make_unique<AlarmFeedback>(*sessionBus_)) {
    // The callback is looked up when OK is pressed, so it may be set or replaced after
    // construction.
    notifier_->onOk = [this] {
        if (acknowledge) acknowledge();
    };
}

// Defined here, where the helper types are complete, as the header only declares them.
DesktopTripAlerts::~DesktopTripAlerts() = default;

void DesktopTripAlerts::tripStarted(const QString& destination) {
    inhibitor_->hold(QStringLiteral("Watching a trip to ") + destination);
}

void DesktopTripAlerts::destinationReached(const QString& destination, const QString& summary) {
    // On the clock a replay logs its first fix on: the check that rang, told
    // apart from its neighbours, to set beside a rehearsal.
    qCInfo(lcTorvel).noquote() << "alerts: arrival at" << Runtime::current().scheduler().now()
                               << "ms of the clock";
    notifier_->show(summary, destination);
    feedback_->start();
    // A null window skips this step only; the notification and the feedback have already been
    // asked for.
    if (window_) {
        qCInfo(lcTorvel) << "window: asking to come forward";
        window_->requestActivate();
        // Zero sets no time limit: the alert lasts until the window becomes active.
        window_->alert(0);
    }
}

void DesktopTripAlerts::tripEnded() {
    // Nothing here checks whether the arrival came, so a trip ended early takes the same path.
    notifier_->close();
    feedback_->end();
    inhibitor_->release();
}
