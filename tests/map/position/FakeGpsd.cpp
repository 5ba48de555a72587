#include "FakeGpsd.h"

FakeGpsd::FakeGpsd(int backlogSize) {
    if (backlogSize >= 0) server_.setListenBacklogSize(backlogSize);
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* client = server_.nextPendingConnection()) {
            client->setParent(&server_);
            clients_.append(client);
            if (onClient) onClient(*client);
        }
    });
}

QByteArray FakeGpsd::received() const {
    QByteArray all;
    for (QTcpSocket* client : clients_) all += client->peek(client->bytesAvailable());
    return all;
}
