/*
 * Answers HTTP requests on the loopback address with scripted replies, including slow, broken and
 * very large ones. A new socket gets a Connection record in connections_; readyRead gathers bytes
 * there until the headers and the announced body are in, then the request is recorded, signalled
 * and passed to answer, which picks a Response for send to write. Bodies too big to queue at once
 * continue from bytesWritten, and dripped ones from a timer. Those callbacks look the socket up in
 * connections_ first, and a missing entry means the connection has ended.
 */
#include "map/support/LoopbackHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace {
constexpr qint64 kChunk = 64 * 1024;
// Keep only this much queued in the socket while streaming a huge body, so a
// client that stops reading does not make the server buffer the whole body.
constexpr qint64 kHighWater = 4 * kChunk;

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}
}  // namespace

// State of one open socket, owned by connections_: made in onNewConnection and deleted when the
// socket disconnects or the server is destroyed.
struct LoopbackHttpServer::Connection {
    QByteArray buffer;
    bool answered = false;
    // Filler bytes still to write. Zero for the other kinds of answer, which makes pumpHuge return
    // at once when their bytesWritten arrives.
    qint64 hugeLeft = 0;
    bool chunked = false;
    QByteArray dripLeft;
    QTimer* drip = nullptr;  // a child of the socket
};

// Turns "/a%20b?x=1" into "/a b". The cut comes before decoding, so an encoded %3F stays part of
// the path.
QString LoopbackHttpServer::Request::path() const {
    const int q = target.indexOf('?');
    return QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
}

QUrlQuery LoopbackHttpServer::Request::query() const {
    const int q = target.indexOf('?');
    return QUrlQuery(q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1)));
}

QString LoopbackHttpServer::Request::queryValue(const QString& name) const {
    // Decode by hand: what a client sent must be compared byte for byte, and
    // QUrlQuery leaves some delimiters encoded on purpose.
    const int q = target.indexOf('?');
    if (q < 0) return {};
    const QList<QByteArray> pairs = target.mid(q + 1).split('&');
    for (const QByteArray& pair : pairs) {
        const int eq = pair.indexOf('=');
        QByteArray key = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // '+' must become a space before the percent decoding: "a+b%2Bc" gives "a b+c", while the
        // other order would also turn the encoded plus into a space.
        key.replace('+', ' ');
        value.replace('+', ' ');
        // The first matching pair wins when a name is repeated.
        if (QString::fromUtf8(QByteArray::fromPercentEncoding(key)) == name)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return {};
}

QByteArray LoopbackHttpServer::Request::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::ok(const QByteArray& body,
                                                              const QByteArray& contentType) {
    Response r;
    r.body = body;
    r.contentType = contentType;
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::withStatus(int status,
                                                                      const QByteArray& body) {
    Response r;
    r.status = status;
    r.body = body;
    r.contentType = "text/plain";
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::stall() {
    Response r;
    r.kind = Kind::Stall;
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::huge(qint64 bytes, bool announceLength) {
    Response r;
    r.kind = Kind::Huge;
    r.hugeBytes = bytes;
    r.announceLength = announceLength;
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::closeMidBody(const QByteArray& body) {
    Response r;
    r.kind = Kind::CloseMidBody;
    r.body = body;
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::drip(const QByteArray& body,
                                                                int everyMs) {
    Response r;
    r.kind = Kind::Drip;
    r.body = body;
    r.dripMs = everyMs;
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::chunked(qint64 bytes) {
    Response r;
    r.kind = Kind::Chunked;
    r.hugeBytes = bytes;
    r.announceLength = false;
    return r;
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    server_.close();
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        // Cut the signals first: abort emits disconnected, whose handler would remove the entry
        // from the hash being walked and delete the record a second time.
        it.key()->disconnect(this);
        it.key()->abort();
        delete it.value();
    }
}

// Port 0 lets the system pick a free port, so port and baseUrl are meaningful only after this has
// returned true.
bool LoopbackHttpServer::start() {
    return server_.listen(QHostAddress::LocalHost, 0);
}

quint16 LoopbackHttpServer::port() const {
    return server_.serverPort();
}

QUrl LoopbackHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void LoopbackHttpServer::setResponse(const QString& path, const Response& response) {
    responses_.insert(path, response);
}

void LoopbackHttpServer::setDefaultResponse(const Response& response) {
    defaultResponse_ = response;
}

void LoopbackHttpServer::setHandler(Handler handler) {
    handler_ = std::move(handler);
}

void LoopbackHttpServer::onNewConnection() {
    // One signal may stand for several waiting sockets, so take them until none is left.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connections_.insert(socket, new Connection);
        maxOpen_ = std::max(maxOpen_, ++open_);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { pumpHuge(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Taking the record out makes later lookups return null. The socket is still emitting
            // this signal, so its own deletion has to wait for the event loop.
            delete connections_.take(socket);
            --open_;
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket) {
    Connection* c = connections_.value(socket);
    if (!c) return;
    c->buffer += socket->readAll();
    if (c->answered) return;
    const int headerEnd = c->buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;

    Request request;
    const QList<QByteArray> lines = c->buffer.left(headerEnd).split('\n');
    // value() yields an empty item past the end, so a malformed request line gives an empty method
    // or target instead of a bad index.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qint64 contentLength = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon < 0) continue;
        const QByteArray key = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({key, value});
        if (key.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // With the blank line at offset 40 and Content-Length 5, the body starts at 44 and parsing
    // waits for 49 bytes. Without that header the length is 0 and the body is empty.
    const qint64 bodyStart = headerEnd + 4;
    if (c->buffer.size() - bodyStart < contentLength) return;  // wait for the rest of the body
    request.body = c->buffer.mid(bodyStart, contentLength);
    c->answered = true;
    requests_.append(request);
    emit requestReceived();
    answer(socket, request);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request) {
    Response response = defaultResponse_;
    if (handler_) {
        response = handler_(request);
    } else {
        const auto it = responses_.constFind(request.path());
        if (it != responses_.constEnd()) response = *it;
    }
    if (response.kind == Response::Kind::Stall) return;
    if (response.delayMs <= 0) {
        send(socket, response);
        return;
    }
    // The client may hang up during the delay. The guard covers a deleted socket; the lookup
    // covers one that is disconnected but not yet deleted, whose Connection send would need.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(response.delayMs, this, [this, guard, response] {
        if (guard && connections_.contains(guard.data())) send(guard.data(), response);
    });
}

void LoopbackHttpServer::send(QTcpSocket* socket, const Response& response) {
    // The announced length is the whole body even for the kinds that hold some back: closeMidBody
    // with 10 bytes announces 10 and writes 5, so the client can tell that the body was cut short.
    const qint64 length =
        response.kind == Response::Kind::Huge ? response.hugeBytes : response.body.size();
    const bool chunked = response.kind == Response::Kind::Chunked;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\nConnection: close\r\n";
    if (!response.contentType.isEmpty()) head += "Content-Type: " + response.contentType + "\r\n";
    if (response.announceLength && !chunked)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    if (chunked) head += "Transfer-Encoding: chunked\r\n";
    for (const auto& [key, value] : response.headers) head += key + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head);

    switch (response.kind) {
        case Response::Kind::Normal:
            socket->write(response.body);
            socket->disconnectFromHost();  // waits until everything queued is written
            break;
        case Response::Kind::CloseMidBody:
            socket->write(response.body.left(response.body.size() / 2));
            socket->flush();
            socket->disconnectFromHost();
            break;
        case Response::Kind::Huge:
        case Response::Kind::Chunked: {
            Connection* c = connections_.value(socket);
            c->hugeLeft = response.hugeBytes;
            c->chunked = chunked;
            pumpHuge(socket);
            break;
        }
        case Response::Kind::Drip: {
            Connection* c = connections_.value(socket);
            c->dripLeft = response.body;
            // Being a child of the socket, the timer goes when the socket is deleted. The first
            // byte leaves after one interval, and the minimum of 1 ms keeps a zero pause from
            // firing on every turn of the loop.
            c->drip = new QTimer(socket);
            connect(c->drip, &QTimer::timeout, this, [this, socket] { dripOne(socket); });
            c->drip->start(std::max(1, response.dripMs));
            break;
        }
        case Response::Kind::Stall:
            break;
    }
}

// Called by send and then on each bytesWritten, it tops the socket's queue up to about kHighWater
// and returns. 100000 chunked bytes go out as 65536 under the size line "10000" and 34464 under
// "86a0", since chunk sizes are hexadecimal.
void LoopbackHttpServer::pumpHuge(QTcpSocket* socket) {
    Connection* c = connections_.value(socket);
    if (!c || c->hugeLeft <= 0) return;
    static const QByteArray filler(kChunk, 'x');
    while (c->hugeLeft > 0 && socket->bytesToWrite() < kHighWater) {
        const qint64 n = std::min(kChunk, c->hugeLeft);
        if (c->chunked) socket->write(QByteArray::number(n, 16) + "\r\n");
        socket->write(filler.constData(), n);
        if (c->chunked) socket->write("\r\n");
        c->hugeLeft -= n;
    }
    // Reached with zero once per body, because the check at the top returns when nothing was left
    // to begin with. The zero-size chunk ends a chunked body before the close.
    if (c->hugeLeft == 0) {
        if (c->chunked) socket->write("0\r\n\r\n");
        socket->disconnectFromHost();
    }
}

// Sends one byte per tick and closes on the tick after the last: three bytes take four ticks.
void LoopbackHttpServer::dripOne(QTcpSocket* socket) {
    Connection* c = connections_.value(socket);
    if (!c || !c->drip) return;
    if (c->dripLeft.isEmpty()) {
        c->drip->stop();
        socket->disconnectFromHost();
        return;
    }
    socket->write(c->dripLeft.left(1));
    c->dripLeft.remove(0, 1);
}
