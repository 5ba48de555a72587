// The Nominatim client against a loopback HTTP server: what it sends, how it
// reads answers, and how every kind of bad answer becomes a failure event.
// Waits are bounded event loops; the server runs on the same loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <optional>

#include "map/geocoding/NominatimGeocoder.h"
#include "map/support/LoopbackHttpServer.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

using Response = LoopbackHttpServer::Response;

constexpr int kGuardMs = 10000;  // only reached if something hangs
// The characters +, /, = and & have a meaning of their own in a query string, so this key reaches
// the server intact only if it is percent-encoded. It also makes the raw and the encoded spelling
// differ, and the leak checks look for both.
const QString kKey = QStringLiteral("s3cr3t-K3y+with/odd=chars&more");

QByteArray answerFile(const char* name) {
    return fileBytes(QStringLiteral(TORVEL_TEST_DATA "/nominatim/") + QLatin1String(name));
}

// Records what the geocoder answered and lets a test wait for it.
class NominatimGeocoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        geocoder = makeGeocoder(server.baseUrl(), kKey);
    }

    // Builds a geocoder that reports into this fixture, whatever site or key a test needs.
    // Assigning the result to `geocoder` destroys the previous one. Answers are counted rather
    // than flagged, so that a second answer to one request can be noticed.
    std::unique_ptr<NominatimGeocoder> makeGeocoder(const QUrl& site, const QString& key) {
        auto g = std::make_unique<NominatimGeocoder>(site, key);
        g->onSuccess = [this](const QList<GeocodeResult>& r) {
            ++answers;
            results = r;
            loop.quit();
        };
        g->onFailure = [this](const QString& reason) {
            ++answers;
            failure = reason;
            loop.quit();
        };
        return g;
    }

    // Runs the event loop until an answer arrives; false if none came in time.
    bool waitForAnswer() {
        // An answer may have arrived before the wait began. Its quit() came while the loop was not
        // running and has no effect on a later exec(), which would then sit until the guard fires.
        // For the same reason a test that sends several requests must set `answers` back to 0
        // before each one.
        if (answers > 0) return true;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(kGuardMs);
        loop.exec();
        // Both the guard and an answer end the loop, so the count decides which of them it was.
        return answers > 0;
    }

    // Runs until the server has seen `count` requests.
    bool waitForRequests(int count) {
        // A loop of its own: the answer callbacks quit `loop`, and an answer arriving meanwhile
        // must not end a wait for requests.
        QEventLoop requestLoop;
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, &requestLoop, &QEventLoop::quit);
        // The local loop is the context object of this connection, so the lambda, which refers to
        // local variables, is disconnected when the function returns.
        QObject::connect(&server, &LoopbackHttpServer::requestReceived, &requestLoop, [&] {
            if (server.requests().size() >= count) requestLoop.quit();
        });
        guard.start(kGuardMs);
        // Requests already received send no further signal, so they are counted before the loop is
        // entered.
        if (server.requests().size() < count) requestLoop.exec();
        return server.requests().size() >= count;
    }

    QString sentText(int i = 0) const {
        return server.requests().at(i).queryValue(QStringLiteral("q"));
    }

    // Declared before the geocoder, and so destroyed after it: the server is still there while the
    // geocoder goes.
    LoopbackHttpServer server;
    std::unique_ptr<NominatimGeocoder> geocoder;
    QEventLoop loop;
    int answers = 0;
    // Unset means that no success was reported, which differs from a success with an empty list.
    // Neither this nor `failure` is cleared by the other callback, so tests that loop reset what
    // they check.
    std::optional<QList<GeocodeResult>> results;
    std::optional<QString> failure;
};

TEST_F(NominatimGeocoderTest, SeveralPlacesArriveInTheServicesOrder) {
    server.setResponse(QStringLiteral("/search"), Response::ok(answerFile("several.in.json")));
    geocoder->geocode(QStringLiteral("Firenze"));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(results.has_value()) << failure.value_or(QString()).toStdString();
    ASSERT_EQ(results->size(), 3);
    EXPECT_EQ(results->at(0).address, QStringLiteral("Firenze, Toscana, Italia"));
    EXPECT_DOUBLE_EQ(results->at(0).point.lat(), 43.7697955);
    EXPECT_DOUBLE_EQ(results->at(0).point.lng(), 11.2556404);
    EXPECT_EQ(results->at(1).address.left(27), QStringLiteral("Firenze Santa Maria Novella"));
    EXPECT_EQ(results->at(2).address, QStringLiteral("Firenze, Santa Fe, Argentina"));
    EXPECT_EQ(answers, 1);
}

TEST_F(NominatimGeocoderTest, RequestCarriesFormatKeyAndUserAgent) {
    // An empty array is the shortest valid answer; only the request matters here.
    server.setResponse(QStringLiteral("/search"), Response::ok("[]"));
    geocoder->geocode(QStringLiteral("Roma"));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackHttpServer::Request& r = server.requests().at(0);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path(), QStringLiteral("/search"));
    EXPECT_EQ(r.queryValue(QStringLiteral("q")), QStringLiteral("Roma"));
    EXPECT_EQ(r.queryValue(QStringLiteral("format")), QStringLiteral("jsonv2"));
    EXPECT_EQ(r.queryValue(QStringLiteral("key")), kKey);
    EXPECT_TRUE(r.header("User-Agent").startsWith("Torvel/"))
        << r.header("User-Agent").toStdString();
    // sizeof counts the terminating null, so subtracting 1 gives the 7 characters of "Torvel/".
    // The header must be longer than that, meaning something has to follow the slash.
    EXPECT_GT(r.header("User-Agent").size(), int(sizeof("Torvel/") - 1));
}

TEST_F(NominatimGeocoderTest, NoKeyMeansNoKeyParameter) {
    // Replaces the keyed geocoder from SetUp before anything is sent.
    geocoder = makeGeocoder(server.baseUrl(), QString());
    server.setResponse(QStringLiteral("/search"), Response::ok("[]"));
    geocoder->geocode(QStringLiteral("Roma"));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_FALSE(server.requests().at(0).query().hasQueryItem(QStringLiteral("key")));
}

TEST_F(NominatimGeocoderTest, SitePathIsKeptAndSearchAppendedOnce) {
    struct Case {
        QString site;
        QString path;
    };
    // The three ways a site may be written: without a final slash, with one, and with the search
    // path already present. None may lead to a doubled slash or to /search/search.
    const QList<Case> table{
        {QStringLiteral("/nominatim"), QStringLiteral("/nominatim/search")},
        {QStringLiteral("/nominatim/"), QStringLiteral("/nominatim/search")},
        {QStringLiteral("/nominatim/search"), QStringLiteral("/nominatim/search")}};
    // Answers on whatever path is asked for, so a wrongly built path is reported by the comparison
    // below and not by some other failure.
    server.setDefaultResponse(Response::ok("[]"));
    for (const Case& c : table) {
        QUrl site = server.baseUrl();
        site.setPath(c.site);
        geocoder = makeGeocoder(site, kKey);
        answers = 0;
        // The table's earlier requests are dropped, so that size 1 and index 0 refer to this row.
        server.clearRequests();
        geocoder->geocode(QStringLiteral("Roma"));
        ASSERT_TRUE(waitForAnswer()) << c.site.toStdString();
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().at(0).path(), c.path) << c.site.toStdString();
    }
}

TEST_F(NominatimGeocoderTest, OneAndNoneAreSuccesses) {
    // No match is an ordinary result: "[]" must give a success holding zero places, not a failure.
    const QList<QPair<QByteArray, int>> table{{answerFile("one.in.json"), 1}, {"[]", 0}};
    for (const auto& [body, count] : table) {
        server.setResponse(QStringLiteral("/search"), Response::ok(body));
        answers = 0;
        // Without the reset, the list of the previous row would satisfy has_value() even if this
        // row had failed.
        results.reset();
        geocoder->geocode(QStringLiteral("Roma"));
        ASSERT_TRUE(waitForAnswer());
        ASSERT_TRUE(results.has_value()) << failure.value_or(QString()).toStdString();
        EXPECT_EQ(results->size(), count);
    }
}

TEST_F(NominatimGeocoderTest, TextsArriveAtTheServerExactly) {
    server.setResponse(QStringLiteral("/search"), Response::ok("[]"));
    // Each text holds something that an encoder or a URL parser could change: separators such as &
    // ? # and /, runs of spaces at the ends and inside, quotes, + which form decoding turns into a
    // space, % both in "%25", which looks already encoded, and alone, and letters outside ASCII.
    // The last one would add three parameters if it were pasted in raw.
    const QStringList texts{
        QStringLiteral("Piazza Duomo & Via Roma"),
        QStringLiteral("where? here"),
        QStringLiteral("#1 Main Street"),
        QStringLiteral("Via 20/22, Firenze"),
        QStringLiteral("  spaced   out  "),
        QStringLiteral("\"quoted\" and 'single'"),
        QStringLiteral("a+b=c;d%25e%"),
        QStringLiteral("東京駅"),
        QStringLiteral("Москва, Красная площадь"),
        QStringLiteral("Forlì–Cesena, Città di Castello"),
        QStringLiteral("q=Roma&format=xml&key=stolen"),
    };
    for (const QString& text : texts) {
        server.clearRequests();
        answers = 0;
        geocoder->geocode(text);
        ASSERT_TRUE(waitForAnswer()) << text.toStdString();
        ASSERT_EQ(server.requests().size(), 1) << text.toStdString();
        // Compared as std::string so that GoogleTest prints readable text when they differ.
        EXPECT_EQ(sentText().toStdString(), text.toStdString());
        // A text cannot smuggle in parameters of its own.
        EXPECT_EQ(server.requests().at(0).query().queryItems().size(), 4)  // q, format, limit, key
            << text.toStdString();
        // With raw pasting, the last text would bring a second format parameter, "xml". The value
        // must still be the geocoder's own.
        EXPECT_EQ(server.requests().at(0).queryValue(QStringLiteral("format")),
                  QStringLiteral("jsonv2"));
    }
}

// One row of the failure table: what the server does and which words the reason must contain,
// upper and lower case being equal. An empty reasonContains is found in any string, so such a row
// only demands that there is a failure.
struct BadAnswer {
    const char* name;
    Response response;
    const char* reasonContains;
    // Short only where the time-out is the fault under test, so that a slow
    // machine never turns another fault into a time-out.
    int timeoutMs = 20000;
};

// Joins the fixture to the table, so each row runs with a new server, a new geocoder and cleared
// answer fields.
class NominatimBadAnswer : public NominatimGeocoderTest,
                           public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(NominatimBadAnswer, BecomesAFailureWithAReason) {
    const BadAnswer c = GetParam();
    server.setResponse(QStringLiteral("/search"), c.response);
    // Set before geocode(), so that the limit is in place when the request starts.
    geocoder->setTimeoutMs(c.timeoutMs);
    geocoder->geocode(QStringLiteral("Firenze"));
    ASSERT_TRUE(waitForAnswer()) << c.name << ": no answer at all";
    // An answer has arrived at this point, so if there is no failure there was a success, and
    // `results` holds a list for the message to count.
    ASSERT_TRUE(failure.has_value())
        << c.name << ": succeeded with " << results->size() << " places";
    EXPECT_TRUE(failure->contains(QLatin1String(c.reasonContains), Qt::CaseInsensitive))
        << c.name << ": " << failure->toStdString();
    // The request URL carries the key, and a network error text may quote that URL. The reason
    // must not pass it on.
    EXPECT_FALSE(failure->contains(kKey)) << c.name << ": " << failure->toStdString();
    EXPECT_EQ(answers, 1) << c.name;
}

// The rows cover refused statuses, silence and lateness, broken or cut bodies, and bodies too
// large to accept. The 500 row sends a valid body on purpose: the status alone must make it fail.
// The large bodies come with and without an announced length, since a check of the announced
// length alone would miss the second kind.
INSTANTIATE_TEST_SUITE_P(
    Table, NominatimBadAnswer,
    ::testing::Values(
        BadAnswer{"not found", Response::withStatus(404, "no such page"), "404"},
        BadAnswer{"server error", Response::withStatus(500, answerFile("several.in.json")), "500"},
        BadAnswer{"key refused", Response::withStatus(401, "bad key"), "401"},
        BadAnswer{"forbidden", Response::withStatus(403), "key"},
        BadAnswer{"never answers", Response::stall(), "200 ms", 200},
        BadAnswer{"answers too late",
                  [] {
                      Response r = Response::ok("[]");
                      // Ten times the 200 ms allowed, so the time-out comes well before this
                      // otherwise valid answer.
                      r.delayMs = 2000;
                      return r;
                  }(),
                  "200 ms", 200},
        BadAnswer{"malformed JSON", Response::ok(answerFile("malformed.in.json")), "JSON"},
        BadAnswer{"truncated JSON", Response::ok(answerFile("truncated.in.json")), "JSON"},
        BadAnswer{"service error object", Response::ok(answerFile("service-error.in.json")),
                  "Unable to geocode"},
        BadAnswer{"closed mid-body", Response::closeMidBody(answerFile("several.in.json")), ""},
        BadAnswer{"50 MB announced", Response::huge(50 * 1024 * 1024), "limit"},
        BadAnswer{"50 MB unannounced", Response::huge(50 * 1024 * 1024, false), "limit"},
        BadAnswer{"chunked answer without end", Response::chunked(64LL << 30), "limit"},
        // Each byte would reset a time-out for silence: only the deadline ends it.
        BadAnswer{"drips a byte at a time", Response::drip(answerFile("several.in.json"), 20),
                  "300 ms", 300}),
    [](const ::testing::TestParamInfo<BadAnswer>& testInfo) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "50 MB
        // announced" becomes "50_MB_announced". Names must stay different after the replacement,
        // because duplicates are refused.
        std::string name = testInfo.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Thousands of places would freeze the list that shows them: ask for a
// bounded number and pass on no more, whatever the service sends.
TEST_F(NominatimGeocoderTest, AsksForAndPassesOnABoundedNumberOfPlacesInOrder) {
    QByteArray body = "[";
    // The first arg() fills %1 with a comma for all but the first place; the second puts the index
    // into all three %2 marks. Place 7 becomes "Place 7" at 43.7, 11.7. The digits go after the
    // decimal point, so each of the 5000 places keeps a latitude between 43 and 44 and a longitude
    // between 11 and 12, and none is out of range.
    for (int i = 0; i < 5000; ++i)
        body += QStringLiteral(R"(%1{"display_name":"Place %2","lat":"43.%2","lon":"11.%2"})")
                    .arg(i ? "," : "")
                    .arg(i)
                    .toUtf8();
    body += "]";
    server.setResponse(QStringLiteral("/search"), Response::ok(body));
    geocoder->geocode(QStringLiteral("Place"));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(results.has_value()) << failure.value_or(QString()).toStdString();
    // All 5000 places are valid, so a shorter list can only come from the limit.
    ASSERT_EQ(results->size(), NominatimGeocoder::kMaxPlaces);
    // Matching names from 0 upwards show that the first places are kept, in the order sent, and
    // not just any kMaxPlaces of them.
    for (int i = 0; i < results->size(); ++i)
        EXPECT_EQ(results->at(i).address, QStringLiteral("Place %1").arg(i));
    EXPECT_EQ(server.requests().at(0).queryValue(QStringLiteral("limit")).toInt(),
              NominatimGeocoder::kMaxPlaces);
}

TEST_F(NominatimGeocoderTest, UnreachableServiceIsAFailure) {
    // Starting a server and destroying it yields a real port with no listener, so the connection
    // can be refused without contacting any outside host.
    auto gone = std::make_unique<LoopbackHttpServer>();
    ASSERT_TRUE(gone->start());
    const QUrl site = gone->baseUrl();
    gone.reset();  // nothing listens on that port any more
    geocoder = makeGeocoder(site, kKey);
    geocoder->geocode(QStringLiteral("Firenze"));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->contains(kKey)) << failure->toStdString();
    // The key contains characters that are escaped in a URL, so a reason quoting the URL would
    // hold this spelling and slip past the check above.
    EXPECT_FALSE(failure->contains(QString::fromLatin1(QUrl::toPercentEncoding(kKey))))
        << failure->toStdString();
}

TEST_F(NominatimGeocoderTest, NeverAnswersInsideTheCall) {
    geocoder->geocode(QString());  // answered without the network
    EXPECT_EQ(answers, 0);
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(results.has_value());
    // Empty text counts as a search that found nothing, not as an error.
    EXPECT_TRUE(results->isEmpty());

    // Without this, waitForAnswer() would return at once on the strength of the first answer.
    answers = 0;
    // A text with neither scheme nor host. Even a request that cannot be sent must report its
    // failure later, through the event loop.
    geocoder = makeGeocoder(QUrl(QStringLiteral("not a site")), kKey);
    geocoder->geocode(QStringLiteral("Firenze"));
    EXPECT_EQ(answers, 0);
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(failure.has_value());
}

TEST_F(NominatimGeocoderTest, EachConcurrentRequestGetsItsOwnAnswer) {
    // Each answer names the text of its own request, so an answer that was lost, repeated or
    // handed to the wrong request changes the collected list.
    server.setHandler([](const LoopbackHttpServer::Request& r) {
        const QString q = r.queryValue(QStringLiteral("q"));
        return Response::ok(
            QStringLiteral(R"([{"display_name":"%1","lat":"1","lon":"2"}])").arg(q).toUtf8());
    });
    QStringList got;
    // Replaces the fixture's callback, so `answers` no longer counts successes and waitForAnswer()
    // would not see them. The test therefore runs `loop` itself. The fixture's onFailure stays in
    // place: a failure ends the loop early, and the comparison then finds a name missing.
    geocoder->onSuccess = [&](const QList<GeocodeResult>& r) {
        got << r.value(0).address;
        if (got.size() == 3) loop.quit();
    };
    geocoder->geocode(QStringLiteral("a"));
    geocoder->geocode(QStringLiteral("b"));
    geocoder->geocode(QStringLiteral("c"));
    QTimer::singleShot(kGuardMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Concurrent answers may finish in any order; only the set of names is promised.
    got.sort();
    EXPECT_EQ(got, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST_F(NominatimGeocoderTest, DestroyedGeocoderAnswersNothing) {
    server.setResponse(QStringLiteral("/search"), Response::stall());
    geocoder->geocode(QStringLiteral("Firenze"));
    // Makes sure the first request has reached the server, so the geocoder is destroyed with one
    // request on the network and one answer waiting.
    ASSERT_TRUE(waitForRequests(1));
    geocoder->geocode(QString());  // an answer already queued
    geocoder.reset();
    // Gives anything left behind the chance to run. A late callback would still find the fixture
    // alive and raise the count.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
}

TEST_F(NominatimGeocoderTest, KeyNeverReachesTheLog) {
    QStringList log;
    {
        // Everything the geocoder writes to the log while it works, failures included.
        const LogCapture capture;
        // One success, one refused status and one body that is not JSON, so logging on each of
        // these routes is checked.
        const QList<Response> responses{Response::ok(answerFile("several.in.json")),
                                        Response::withStatus(401), Response::ok("garbage")};
        for (const Response& response : responses) {
            server.setResponse(QStringLiteral("/search"), response);
            answers = 0;
            geocoder->geocode(QStringLiteral("Firenze"));
            // The outcome does not matter here; the wait only lets the geocoder finish its logging
            // before the next request.
            waitForAnswer();
        }
        // The lines are taken while the capture still exists and examined after it has ended.
        log = capture.lines();
    }
    ASSERT_FALSE(log.isEmpty()) << "nothing was logged, so nothing was checked";
    for (const QString& line : log) {
        EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromLatin1(QUrl::toPercentEncoding(kKey))))
            << line.toStdString();
    }
}

}  // namespace
