#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests of the network clients. It
// lives on the thread that made it (the test's main thread) and serves while
// that thread's event loop runs, so a test that waits in a QEventLoop or a
// QSignalSpy also drives the server. Responses are canned by path (the query
// is ignored when matching) or made by a handler; every request is recorded.
// One request per connection: each answer ends with "Connection: close".
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

class QTcpSocket;

class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target;  // exactly as sent on the request line: path and query, still encoded
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QString path() const;  // decoded path
        QUrlQuery query() const;
        // Fully decoded value of a query parameter (%XX and '+' undone), or a null string.
        QString queryValue(const QString& name) const;
        QByteArray header(const QByteArray& name) const;  // case-insensitive; empty if absent
    };

    struct Response {
        enum class Kind {
            Normal,        // status line, headers and the whole body
            Stall,         // reads the request and never answers
            Huge,          // streams hugeBytes of filler after the headers
            CloseMidBody,  // announces the full body length, sends half of it, closes
            Drip,          // announces the body, then sends one byte of it every dripMs
            Chunked,       // streams hugeBytes of filler in chunks, never announcing a length
        };
        Kind kind = Kind::Normal;
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;  // extra headers
        qint64 hugeBytes = 0;
        bool announceLength = true;  // send Content-Length (Huge may leave it out)
        int delayMs = 0;             // wait this long before answering
        int dripMs = 0;              // Drip: the pause before each byte

        static Response ok(const QByteArray& body,
                           const QByteArray& contentType = "application/json");
        static Response withStatus(int status, const QByteArray& body = {});
        static Response stall();
        static Response huge(qint64 bytes, bool announceLength = true);
        static Response closeMidBody(const QByteArray& body);
        static Response drip(const QByteArray& body, int everyMs);
        // A chunked body of `bytes` (the server stops there, or when the client
        // hangs up); far more than any client should read counts as endless.
        static Response chunked(qint64 bytes);
    };

    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    // Listens on 127.0.0.1 at a port chosen by the system.
    bool start();
    quint16 port() const;
    QUrl baseUrl() const;  // "http://127.0.0.1:<port>"

    void setResponse(const QString& path, const Response& response);
    void setDefaultResponse(const Response& response);  // unmatched paths; 404 unless set
    void setHandler(Handler handler);                   // takes precedence over canned responses

    const QList<Request>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    int openConnections() const { return open_; }
    int maxOpenConnections() const { return maxOpen_; }

signals:
    void requestReceived();

private:
    struct Connection;
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    void send(QTcpSocket* socket, const Response& response);
    void pumpHuge(QTcpSocket* socket);
    void dripOne(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, Response> responses_;
    Response defaultResponse_ = Response::withStatus(404, "not found");
    Handler handler_;
    QList<Request> requests_;
    QHash<QTcpSocket*, Connection*> connections_;
    int open_ = 0;
    int maxOpen_ = 0;
};
