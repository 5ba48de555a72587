#pragma once
// The one way the map services fetch over HTTP, so that the tile source and
// the geocoder follow the same policy: Torvel's User-Agent on every request, a
// time-out for silence between bytes and an overall deadline (a server that
// drips a byte now and then must not keep a request alive for ever), a cap on
// the body checked as the bytes arrive, a bounded read buffer so Qt never
// holds more than a little of an answer that has not been read yet, and
// secrets (API keys) replaced in every failure reason and log line.
//
// Lives on the event thread and answers there, never from inside get(). Does
// not own the QNetworkAccessManager it is given (its owner keeps it alive
// longer than this object); owns its replies, which it aborts when destroyed
// without running their callbacks.
#include <QByteArray>
#include <QHash>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/Result.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class HttpFetch : public QObject {
    Q_OBJECT
public:
    struct Policy {
        int transferTimeoutMs = 15000;  // the longest silence between two bytes
        int deadlineMs = 30000;         // the whole request, however the bytes trickle in
        qint64 maxBodyBytes = 2 * 1024 * 1024;
        qint64 readBufferBytes = 64 * 1024;
    };

    // What a server answered; any HTTP status, so callers may read an error
    // page. Failures of the transfer itself come back as an Error.
    struct Answer {
        int status = 0;
        QString reasonPhrase;
        QByteArray body;

        bool succeeded() const { return status >= 200 && status <= 299; }
        // "HTTP 404 Not Found" for a status that is no success; empty otherwise.
        QString statusFailure() const;
    };
    using Done = std::function<void(Result<Answer>)>;

    HttpFetch(QNetworkAccessManager* network, Policy policy, QObject* parent = nullptr);
    ~HttpFetch() override;

    // Strings that must never reach a log line or a failure reason: each is
    // replaced there, as written and percent-encoded.
    void setSecrets(const QStringList& secrets) { secrets_ = secrets; }
    QString redacted(QString text) const;

    const Policy& policy() const { return policy_; }
    void setPolicy(const Policy& policy) { policy_ = policy; }

    // Starts a GET with the policy's limits and Torvel's User-Agent. `done`
    // runs once, later, on this object's thread; never after this object is
    // destroyed or abortAll() is called.
    void get(QNetworkRequest request, Done done);
    void abortAll();
    int inFlight() const { return int(pending_.size()); }

    static QByteArray userAgent();

private:
    struct Pending {
        Done done;
        QByteArray body;
        QString failure;  // set when this object aborted the reply
        QTimer* deadline = nullptr;
    };
    void onReadyRead(QNetworkReply* reply);
    void onFinished(QNetworkReply* reply);
    void abortWith(QNetworkReply* reply, const QString& reason);
    QString tooLarge() const;

    QNetworkAccessManager* network_;
    Policy policy_;
    QStringList secrets_;
    QHash<QNetworkReply*, Pending> pending_;
};
