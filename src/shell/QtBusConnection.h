#pragma once
// A BusConnection over a real QDBusConnection: every call is asynchronous (a
// pending call watched on the event thread, with a time-out, so a service that
// never answers turns into an error reply instead of a frozen window). A bus
// that cannot be reached is logged once here; its calls fail with an error
// reply like any refusal. Owns its watchers; event thread only.
#include <QDBusConnection>
#include <QObject>
#include <map>
#include <utility>

#include "shell/BusConnection.h"

class QtBusConnection final : public QObject, public BusConnection {
    Q_OBJECT
public:
    QtBusConnection(QDBusConnection connection, QString name);

    // The buses this process was started with (DBUS_SYSTEM_BUS_ADDRESS and
    // DBUS_SESSION_BUS_ADDRESS or the defaults).
    static std::unique_ptr<QtBusConnection> system();
    static std::unique_ptr<QtBusConnection> session();

    QString name() const override { return name_; }
    void call(const QDBusMessage& message, ReplyHandler onReply) override;
    void subscribe(const QString& service, const QString& interface, const QString& member,
                   SignalHandler onSignal) override;

private slots:
    void deliverSignal(const QDBusMessage& signal);

private:
    QDBusConnection connection_;
    QString name_;
    std::map<std::pair<QString, QString>, SignalHandler> signalHandlers_;
};
