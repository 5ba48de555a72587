// The HTTP tile source against a loopback server: good tiles, every kind of
// bad answer, the caches and the connection limit.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "core/DebugLog.h"
#include "map/support/EventLoopWait.h"
#include "map/support/LoopbackHttpServer.h"
#include "map/support/PngTile.h"
#include "map/support/TileAnswers.h"
#include "map/tiles/HttpTileSource.h"
#include "support/LogCapture.h"

namespace {

using Response = LoopbackHttpServer::Response;

// A fixed value that both goes into the options and is searched for in every captured log line. It
// holds only characters that URL encoding leaves alone, so a plain text search finds it in a URL
// too.
const QString kKey = QStringLiteral("s3cr3t-key-0123456789");

// Google Test builds a new fixture for each test, so no answer, cached file or log line passes
// from one test to the next. The sources are locals of the test bodies and are therefore gone
// before the server and the cache directory they use.
class HttpTileSourceTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so no case runs without a listening server or a
    // place for the disk cache. TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(cacheDir.isValid());
    }
    // Runs after the test body, when its local sources are destroyed, so lines logged while they
    // shut down are checked as well. EXPECT rather than ASSERT lets every offending line be
    // reported, not just the first.
    void TearDown() override {
        for (const QString& line : log.lines())
            EXPECT_FALSE(line.contains(kKey))
                << "the key leaked into the log: " << line.toStdString();
    }

    // The time-outs are generous wherever a tile must arrive, so that no case
    // depends on the machine's speed; only the stalling and the dripping
    // servers meet a short one.
    HttpTileSource::Options options(int transferTimeoutMs = 20000, int deadlineMs = 60000) const {
        HttpTileSource::Options o;
        // The key enters as a placeholder in the query string. The paths given to setResponse()
        // therefore need no key, and a test can read the key back from a request with
        // queryValue().
        o.urlTemplate =
            server.baseUrl().toString() + QStringLiteral("/tiles/{z}/{x}/{y}.png?key={key}");
        o.key = kKey;
        // Every source made within one test shares this directory, which is what lets a second
        // source find tiles the first one stored.
        o.diskCacheDirectory = cacheDir.path();
        o.transferTimeoutMs = transferTimeoutMs;
        o.deadlineMs = deadlineMs;
        return o;
    }
    // Each call gives a source with nothing in memory but the same disk cache directory. The
    // defaults repeat those of options(), so change both together.
    std::unique_ptr<HttpTileSource> makeSource(int transferTimeoutMs = 20000,
                                               int deadlineMs = 60000) {
        return std::make_unique<HttpTileSource>(options(transferTimeoutMs, deadlineMs));
    }

    LoopbackHttpServer server;
    QTemporaryDir cacheDir;
    // Everything the process logs while the test runs, to prove the key stays out.
    LogCapture log;
};

TEST_F(HttpTileSourceTest, DeliversADecodedTileAndIdentifiesItself) {
    server.setResponse(QStringLiteral("/tiles/9/272/187.png"),
                       Response::ok(pngTile(Qt::red), "image/png"));
    auto source = makeSource();
    TileAnswers answers(*source);
    source->requestTile({9, 272, 187});
    EXPECT_EQ(answers.count(), 0) << "answers must not come from inside requestTile()";
    ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 1; }));

    const TileAnswers::Answer& a = answers.answers[0];
    EXPECT_EQ(a.key, (TileKey{9, 272, 187}));
    ASSERT_TRUE(a.reason.isEmpty()) << a.reason.toStdString();
    EXPECT_EQ(a.image.size(), QSize(256, 256));
    // PNG is lossless, so the centre pixel can be compared exactly with the colour the tile was
    // drawn in.
    EXPECT_EQ(a.image.pixelColor(128, 128), QColor(Qt::red));

    // Fatal, because the next line takes the first request by index.
    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackHttpServer::Request& r = server.requests()[0];
    EXPECT_EQ(r.path(), QStringLiteral("/tiles/9/272/187.png"));
    EXPECT_EQ(r.queryValue(QStringLiteral("key")), kKey);
    EXPECT_TRUE(r.header("User-Agent").startsWith("Torvel/"))
        << r.header("User-Agent").toStdString();
}

// One row of the table below. A row that leaves out the last two fields gets the same generous
// times as makeSource(); a row that must end by a time-out sets one of them short.
struct BadAnswer {
    const char* what;
    Response response;
    const char* reasonContains;  // "" when any reason will do
    int transferTimeoutMs = 20000;
    int deadlineMs = 60000;
};

// Deriving from the fixture brings its TearDown along, so the search for the key also covers
// whatever is logged for each failed transfer.
class HttpTileSourceFailure : public HttpTileSourceTest,
                              public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(HttpTileSourceFailure, FailsTheTileAndCarriesOn) {
    const BadAnswer& c = GetParam();
    server.setResponse(QStringLiteral("/tiles/5/16/10.png"), c.response);
    server.setResponse(QStringLiteral("/tiles/5/17/10.png"),
                       Response::ok(pngTile(Qt::blue), "image/png"));
    auto source = makeSource(c.transferTimeoutMs, c.deadlineMs);
    TileAnswers answers(*source);
    source->requestTile({5, 16, 10});
    // Waits for at least one answer and then asserts exactly one. Waiting for equality would turn
    // two answers arriving together into a plain time-out and hide what went wrong.
    ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() >= 1; })) << c.what;
    ASSERT_EQ(answers.count(), 1) << c.what;
    // An empty reason means a tile was delivered. For the row whose expected text is "" this is
    // the check that counts, since every string contains the empty one and the next line then
    // passes by itself.
    EXPECT_FALSE(answers.answers[0].reason.isEmpty()) << c.what << " was taken for a tile";
    EXPECT_TRUE(answers.answers[0].reason.contains(QLatin1String(c.reasonContains)))
        << c.what << ": " << answers.answers[0].reason.toStdString();

    // The failure must leave the source working.
    source->requestTile({5, 17, 10});
    ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 2; })) << c.what;
    EXPECT_TRUE(answers.answers[1].reason.isEmpty()) << c.what;
}

// Takes the response by value and returns the changed copy. Used where the transfer itself is
// broken, so that the declared type gives the source no ground to refuse the tile.
Response withBody(Response r, const QByteArray& contentType) {
    r.contentType = contentType;
    return r;
}

// The stalling row shortens only the transfer time-out and the dripping row only the deadline, so
// each shows one limit at work. The LL suffixes matter: 64 << 30 does not fit a 32-bit int, while
// 64LL << 30 is 64 GiB.
INSTANTIATE_TEST_SUITE_P(
    Answers, HttpTileSourceFailure,
    ::testing::Values(
        BadAnswer{"not found", Response::withStatus(404, "no tile"), "HTTP 404"},
        BadAnswer{"server error", Response::withStatus(500, "oops"), "HTTP 500"},
        BadAnswer{"unauthorised", Response::withStatus(401, "bad key"), "HTTP 401"},
        BadAnswer{"text instead of an image", Response::ok("<html>hello</html>", "text/html"),
                  "not an image"},
        BadAnswer{"empty body", Response::ok("", "image/png"), "not an image"},
        BadAnswer{"truncated tile",
                  withBody(Response::closeMidBody(pngTile(Qt::green)), "image/png"), ""},
        BadAnswer{"50 MB announced", Response::huge(50LL * 1024 * 1024, true), "larger"},
        BadAnswer{"50 MB unannounced", Response::huge(50LL * 1024 * 1024, false), "larger"},
        BadAnswer{"server that never answers", Response::stall(), "timed out", 300},
        // Each byte would reset a time-out for silence: only the deadline ends it.
        BadAnswer{"server that drips a byte at a time",
                  withBody(Response::drip(pngTile(Qt::green), 20), "image/png"),
                  "no complete answer within 300 ms", 20000, 300},
        BadAnswer{"chunked answer without end", Response::chunked(64LL << 30), "larger"},
        // A few KB of PNG that would decode to 64 MB.
        BadAnswer{"tile of 4096 pixels a side", Response::ok(hugePng(4096), "image/png"),
                  "4096 x 4096 pixels refused"}),
    [](const auto& testInfo) {
        // Google Test accepts only letters, digits and underscores in a parameter name, so
        // everything else is dropped: "50 MB announced" becomes "50MBannounced". Names must also
        // be unique, so two rows may not differ in spaces or punctuation alone. The cast is needed
        // because std::isalnum is undefined for negative char values.
        std::string name;
        for (const char* p = testInfo.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

TEST_F(HttpTileSourceTest, ServesRepeatsFromMemory) {
    server.setResponse(QStringLiteral("/tiles/3/4/2.png"),
                       Response::ok(pngTile(Qt::red), "image/png"));
    auto source = makeSource();
    TileAnswers answers(*source);
    source->requestTile({3, 4, 2});
    source->requestTile({3, 4, 2});  // still on its way: no second transfer, no second answer
    ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 1; }));
    source->requestTile({3, 4, 2});
    EXPECT_EQ(answers.count(), 1) << "a cached tile must still be answered later, not at once";
    ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 2; }));
    EXPECT_EQ(answers.readyCount(), 2);
    // Three calls gave two answers and one transfer: the second call joined the first while it was
    // under way, and the third was served without the server.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(HttpTileSourceTest, DiskCacheFollowsTheServersCacheHeaders) {
    struct Case {
        // A fresh max-age entry may be used without asking. no-store forbids keeping the tile, and
        // no-cache allows keeping it but demands a check with the server before use, so both cost
        // one request.
        const char* cacheControl;
        int requestsAfterRestart;
    } cases[] = {{"max-age=3600", 0}, {"no-store", 1}, {"no-cache", 1}};
    int tile = 0;
    for (const Case& c : cases) {
        // Each case takes its own column, {4, 0, 3}, {4, 1, 3} and {4, 2, 3}. The cases share one
        // cache directory, and with a common key the max-age entry could answer for the later
        // ones.
        const TileKey key{4, tile++, 3};
        Response r = Response::ok(pngTile(Qt::yellow), "image/png");
        r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray(c.cacheControl)));
        server.setResponse(QStringLiteral("/tiles/%1.png").arg(key.toString()), r);
        {
            auto first = makeSource();
            TileAnswers answers(*first);
            first->requestTile(key);
            ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 1; }));
        }
        // Forgets the first source's transfer, so the count at the end belongs to the second
        // source alone.
        server.clearRequests();
        // A new source has an empty memory cache: only the disk can spare the request.
        auto second = makeSource();
        TileAnswers answers(*second);
        second->requestTile(key);
        ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 1; })) << c.cacheControl;
        EXPECT_EQ(answers.readyCount(), 1) << c.cacheControl;
        EXPECT_EQ(server.requests().size(), c.requestsAfterRestart) << c.cacheControl;
    }
}

TEST_F(HttpTileSourceTest, NeverMoreThanFourTransfersAndNewestFirst) {
    Response slow = Response::ok(pngTile(Qt::cyan), "image/png");
    // The delay keeps each transfer open long enough for others to overlap it; without it the
    // lower bound on open connections could fail on a fast machine.
    slow.delayMs = 40;
    server.setDefaultResponse(slow);
    auto source = makeSource();
    TileAnswers answers(*source);
    const int n = 16;
    for (int i = 0; i < n; ++i) source->requestTile({6, i, 20});
    ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == n; }));
    EXPECT_EQ(answers.readyCount(), n);
    EXPECT_LE(server.maxOpenConnections(), 4);
    EXPECT_GE(server.maxOpenConnections(), 2) << "the transfers should overlap";
    ASSERT_EQ(server.requests().size(), n);
    // The first four start at once; the next one is one of the latest asked for.
    const QString fifth = server.requests()[4].path();
    // Columns 0 to 3 go out first. Newest first then gives column 15, "/tiles/6/15/20.png", which
    // has the prefix, as do all columns from 10 to 15. Oldest first would give column 4, which
    // lacks it.
    EXPECT_TRUE(fifth.startsWith(QStringLiteral("/tiles/6/1"))) << fifth.toStdString();
}

TEST_F(HttpTileSourceTest, RejectsTilesOutsideTheGrid) {
    auto source = makeSource();
    TileAnswers answers(*source);
    // Zoom 3 has columns 0 to 7, so 8 is one too far; then come a negative row and a negative
    // zoom. Column 0 and row 0 exist at any zoom, so {20, 0, 0} can only be refused for its zoom.
    const TileKey bad[] = {{3, 8, 0}, {3, 0, -1}, {-1, 0, 0}, {20, 0, 0}};
    for (const TileKey& k : bad) source->requestTile(k);
    EXPECT_EQ(answers.count(), 0);
    ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 4; }));
    EXPECT_EQ(answers.readyCount(), 0);
    // The refusals are decided before the network is touched, yet they still arrive through the
    // event loop like any other answer.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpTileSourceTest, LogsTheUrlWithoutTheKey) {
    auto source = makeSource();
    // The flag chooses whether the real key stands in the URL. Both values are tried, since a
    // function that never inserted the key would pass the first check alone.
    EXPECT_FALSE(source->tileUrl({1, 0, 1}, false).toString().contains(kKey));
    EXPECT_TRUE(source->tileUrl({1, 0, 1}, true).toString().contains(kKey));
    // TearDown checks every line; this one must be there to be checked.
    EXPECT_TRUE(log.lines().filter(QStringLiteral("REDACTED")).size() >= 1)
        << log.lines().join('\n').toStdString();
}

}  // namespace
