// The one fetch helper against a loopback server: both services that use it
// go through the manager they are given and bound what Qt may buffer of an
// answer; a fetcher that goes answers nothing; secrets never reach a reason.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>
#include <optional>

#include "map/geocoding/NominatimGeocoder.h"
#include "map/network/HttpFetch.h"
#include "map/support/EventLoopWait.h"
#include "map/support/LoopbackHttpServer.h"
#include "map/support/TileAnswers.h"
#include "map/tiles/HttpTileSource.h"

namespace {

using Response = LoopbackHttpServer::Response;

class HttpFetchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // The replies in flight on the shared manager, once the server has seen `n` requests.
    QList<QNetworkReply*> repliesOnceAsked(int n) {
        EXPECT_TRUE(runEventLoopUntil([&] { return server.requests().size() >= n; }));
        return network.findChildren<QNetworkReply*>();
    }

    LoopbackHttpServer server;
    QNetworkAccessManager network;
};

// A server that sends without end must not fill the memory faster than the
// event thread can refuse it: every reply's read buffer is bounded.
TEST_F(HttpFetchTest, BothServicesUseTheGivenManagerAndBoundTheReadBuffer) {
    server.setDefaultResponse(Response::stall());
    HttpTileSource::Options options;
    options.urlTemplate = server.baseUrl().toString() + QStringLiteral("/{z}/{x}/{y}.png");
    HttpTileSource tiles(options, &network);
    tiles.requestTile({3, 1, 1});
    NominatimGeocoder geocoder(server.baseUrl(), QString(), &network);
    geocoder.geocode(QStringLiteral("Firenze"));

    const QList<QNetworkReply*> replies = repliesOnceAsked(2);
    ASSERT_EQ(replies.size(), 2) << "each service fetches through the manager it was given";
    for (QNetworkReply* reply : replies) {
        EXPECT_GT(reply->readBufferSize(), 0) << reply->url().toString().toStdString();
        EXPECT_LE(reply->readBufferSize(), HttpFetch::Policy{}.readBufferBytes);
        EXPECT_TRUE(reply->request()
                        .header(QNetworkRequest::UserAgentHeader)
                        .toString()
                        .startsWith(QLatin1String("Torvel/")));
    }
}

TEST_F(HttpFetchTest, AFetcherThatGoesAnswersNothingAndLeavesNoReply) {
    server.setDefaultResponse(Response::stall());
    int answers = 0;
    {
        HttpFetch fetch(&network, HttpFetch::Policy{});
        fetch.get(QNetworkRequest(server.baseUrl()), [&](Result<HttpFetch::Answer>) { ++answers; });
        repliesOnceAsked(1);
    }
    EXPECT_TRUE(
        runEventLoopUntil([&] { return network.findChildren<QNetworkReply*>().isEmpty(); }));
    EXPECT_EQ(answers, 0);
}

TEST_F(HttpFetchTest, SecretsAreRedactedFromEveryReason) {
    const QString secret = QStringLiteral("k3y/with+odd&chars");
    auto gone = std::make_unique<LoopbackHttpServer>();
    ASSERT_TRUE(gone->start());
    const QUrl nobody = gone->baseUrl();
    gone.reset();  // nothing listens there any more
    server.setDefaultResponse(Response::closeMidBody(QByteArray(4096, 'x')));
    for (QUrl url : {nobody, server.baseUrl()}) {
        url.setPath(QStringLiteral("/tiles/") + secret);
        url.setQuery(QStringLiteral("key=") + QString::fromLatin1(QUrl::toPercentEncoding(secret)));
        HttpFetch fetch(&network, HttpFetch::Policy{});
        fetch.setSecrets({secret});
        std::optional<QString> reason;
        fetch.get(QNetworkRequest(url), [&](Result<HttpFetch::Answer> a) { reason = a.error(); });
        ASSERT_TRUE(runEventLoopUntil([&] { return reason.has_value(); }));
        EXPECT_FALSE(reason->isEmpty()) << url.toString().toStdString();
        EXPECT_FALSE(reason->contains(secret)) << reason->toStdString();
        EXPECT_FALSE(reason->contains(QString::fromLatin1(QUrl::toPercentEncoding(secret))))
            << reason->toStdString();
        // What the services log is the request's URL, put through the same filter.
        const QString logged =
            fetch.redacted(url.toString(QUrl::FullyEncoded) + ' ' + url.toDisplayString());
        EXPECT_FALSE(logged.contains(secret)) << logged.toStdString();
        EXPECT_FALSE(logged.contains(QString::fromLatin1(QUrl::toPercentEncoding(secret))))
            << logged.toStdString();
    }
}

}  // namespace
