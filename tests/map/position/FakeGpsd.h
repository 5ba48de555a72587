#pragma once
// A stand-in for gpsd on 127.0.0.1 for the gpsd sensor's tests: a TCP server
// that does, on each connection, what the test scripts (greet, stream, send
// half a line, say nothing, close). It lives on the test's thread and serves
// while that thread's event loop runs. Owns its server and client sockets.
#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

class FakeGpsd {
public:
    static constexpr const char* kVersion =
        "{\"class\":\"VERSION\",\"release\":\"3.22\",\"rev\":\"3.22\",\"proto_major\":3,"
        "\"proto_minor\":14}\n";

    // backlogSize: the kernel's queue of connections not yet accepted (-1:
    // the system's default).
    explicit FakeGpsd(int backlogSize = -1);

    quint16 port() const { return server_.serverPort(); }
    QTcpServer& server() { return server_; }

    // What the daemon does when a client connects; by default, nothing.
    std::function<void(QTcpSocket&)> onClient;

    int connections() const { return int(clients_.size()); }
    // Everything the clients sent, in arrival order.
    QByteArray received() const;

private:
    QTcpServer server_;
    QList<QTcpSocket*> clients_;
};
