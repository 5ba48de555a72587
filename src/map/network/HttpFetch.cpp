#include "map/network/HttpFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#ifndef TORVEL_VERSION
#define TORVEL_VERSION "0"
#endif

QString HttpFetch::Answer::statusFailure() const {
    if (succeeded()) return {};
    return QStringLiteral("HTTP %1 %2").arg(status).arg(reasonPhrase).trimmed();
}

HttpFetch::HttpFetch(QNetworkAccessManager* network, Policy policy, QObject* parent)
    : QObject(parent), network_(network), policy_(policy) {}

HttpFetch::~HttpFetch() {
    abortAll();
}

QByteArray HttpFetch::userAgent() {
    return QByteArrayLiteral("Torvel/" TORVEL_VERSION " (arrival alarm; Qt/" QT_VERSION_STR ")");
}

QString HttpFetch::redacted(QString text) const {
    for (const QString& secret : secrets_) {
        if (secret.isEmpty()) continue;
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(secret)),
                     QStringLiteral("REDACTED"));
        text.replace(secret, QStringLiteral("REDACTED"));
    }
    return text;
}

QString HttpFetch::tooLarge() const {
    return QStringLiteral("answer larger than the limit of %1 bytes").arg(policy_.maxBodyBytes);
}

void HttpFetch::abortAll() {
    const QList<QNetworkReply*> replies = pending_.keys();
    pending_.clear();
    for (QNetworkReply* reply : replies) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void HttpFetch::get(QNetworkRequest request, Done done) {
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setTransferTimeout(policy_.transferTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    // Without a bound Qt reads whatever the server sends into memory, faster
    // than this thread can look at it and refuse it.
    reply->setReadBufferSize(policy_.readBufferBytes);
    Pending& pending = pending_[reply];
    pending.done = std::move(done);
    if (policy_.deadlineMs > 0) {
        // A child of the reply, so it goes with it.
        pending.deadline = new QTimer(reply);
        pending.deadline->setSingleShot(true);
        const int ms = policy_.deadlineMs;
        connect(pending.deadline, &QTimer::timeout, this, [this, reply, ms] {
            abortWith(reply, QStringLiteral("timed out: no complete answer within %1 ms").arg(ms));
        });
        pending.deadline->start(ms);
    }
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        // Refuse an announced oversize body before reading any of it.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > policy_.maxBodyBytes)
            abortWith(reply, tooLarge());
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    // Whoever deletes the manager deletes its replies; forget them then.
    connect(reply, &QObject::destroyed, this, [this, reply] { pending_.remove(reply); });
}

void HttpFetch::abortWith(QNetworkReply* reply, const QString& reason) {
    auto it = pending_.find(reply);
    if (it == pending_.end() || !it->failure.isEmpty()) return;
    it->failure = reason;
    if (it->deadline) it->deadline->stop();
    reply->abort();  // emits finished, which reports the failure
}

void HttpFetch::onReadyRead(QNetworkReply* reply) {
    auto it = pending_.find(reply);
    if (it == pending_.end() || !it->failure.isEmpty()) return;
    const qint64 room = policy_.maxBodyBytes - it->body.size();
    // One byte past the cap is enough to know the answer is too large.
    it->body += reply->read(std::max<qint64>(0, room) + 1);
    if (it->body.size() > policy_.maxBodyBytes) abortWith(reply, tooLarge());
}

void HttpFetch::onFinished(QNetworkReply* reply) {
    auto it = pending_.find(reply);
    if (it == pending_.end()) return;
    Pending pending = std::move(*it);
    pending_.erase(it);
    reply->disconnect(this);
    reply->deleteLater();
    if (pending.deadline) pending.deadline->stop();

    QString failure = pending.failure;
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (failure.isEmpty()) {
        pending.body += reply->read(policy_.maxBodyBytes - pending.body.size() + 1);
        if (pending.body.size() > policy_.maxBodyBytes) failure = tooLarge();
    }
    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError) {
        if (reply->error() == QNetworkReply::OperationCanceledError)
            failure = QStringLiteral("timed out: nothing received for %1 ms")
                          .arg(policy_.transferTimeoutMs);
        else if (answer.status == 0 || answer.succeeded())
            failure = reply->errorString();  // Qt's wording may quote the URL: redacted below
        // Any other status is an answer: the caller decides what it means.
    }
    answer.body = std::move(pending.body);
    if (!failure.isEmpty())
        pending.done(Error{redacted(failure)});
    else
        pending.done(std::move(answer));
    // `done` may have destroyed this object: touch nothing after it.
}
