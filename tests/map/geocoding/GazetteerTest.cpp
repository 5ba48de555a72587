// The offline gazetteer over the bundled data: well-known places land where
// they are, spelling does not matter, and no text can break a search.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <optional>

#include "map/geocoding/GazetteerGeocoder.h"

namespace {

// The macro is a string literal set by the build, joined here with the path from the test data up
// to the bundled assets.
const QString kDataDir = QStringLiteral(TORVEL_TEST_DATA "/../../assets/data");

class GazetteerTest : public ::testing::Test {
protected:
    // Loads the bundled data once for all tests of the suite. A failed load leaves the pointer
    // null and keeps the reason, which SetUp then reports.
    static void SetUpTestSuite() {
        auto g = std::make_shared<Gazetteer>();
        const Result<void> loaded = g->loadDirectory(kDataDir);
        if (loaded.ok()) gazetteer = g;
        loadError = loaded.error();
    }
    static void TearDownTestSuite() { gazetteer.reset(); }

    // Stops each test before its body when the load failed, so that no test dereferences a null
    // index. The parameterised suite inherits this check.
    void SetUp() override { ASSERT_TRUE(gazetteer) << loadError.toStdString(); }

    // Shared by the tests of a suite, hence const: a search in one test cannot be upset by another
    // test adding places.
    static inline std::shared_ptr<const Gazetteer> gazetteer;
    static inline QString loadError;
};

struct PlaceCase {
    const char* text;
    GeoPoint centre;  // where the place really is
    // Tight enough to tell neighbours apart: the table's centres for Prato and Prato Centrale lie
    // about 1 km from each other, so a station's 0.5 cannot be met by the town's centre.
    double withinKm;
    // A prefix, so a row may give the whole address or just the part that matters to its spelling.
    const char* addressStartsWith;
};

class GazetteerFinds : public GazetteerTest, public ::testing::WithParamInterface<PlaceCase> {};

// Checks the first result by position and by address, because either alone could match a namesake
// or a neighbour.
TEST_P(GazetteerFinds, BestResultIsThePlace) {
    const PlaceCase c = GetParam();
    const QList<GeocodeResult> results = gazetteer->search(QString::fromUtf8(c.text));
    ASSERT_FALSE(results.isEmpty()) << c.text;
    const GeocodeResult& best = results.first();
    // distanceMetres answers in metres and the table holds kilometres: 0.5 allows 500 m.
    EXPECT_LT(distanceMetres(best.point, c.centre), c.withinKm * 1000)
        << c.text << " -> " << best.address.toStdString() << " at " << best.point.lat() << ","
        << best.point.lng();
    EXPECT_TRUE(best.address.startsWith(QString::fromUtf8(c.addressStartsWith)))
        << c.text << " -> " << best.address.toStdString();
}

// Centres: the cathedral squares, or the station buildings.
const GeoPoint kFlorence(43.7731, 11.2560);
const GeoPoint kRome(41.8933, 12.4829);
const GeoPoint kMilan(45.4641, 9.1919);

// The rows vary one thing at a time: case, outer spaces, English and Italian names, accents left
// out or written as two letters, qualifiers after a comma, a street in front of the town, and
// unfinished words. "Florence, US" shows that a qualifier outweighs the better-known namesake, as
// its centre is in another continent.
INSTANTIATE_TEST_SUITE_P(
    Table, GazetteerFinds,
    ::testing::Values(
        PlaceCase{"Firenze", kFlorence, 5, "Firenze, Toscana, Italia"},
        PlaceCase{"Roma", kRome, 5, "Roma, Lazio, Italia"},
        PlaceCase{"Milano", kMilan, 5, "Milano, Lombardia, Italia"},
        PlaceCase{"firenze", kFlorence, 5, "Firenze"},
        PlaceCase{"FIRENZE", kFlorence, 5, "Firenze"},
        PlaceCase{"  Firenze  ", kFlorence, 5, "Firenze"},
        PlaceCase{"Florence", kFlorence, 5, "Firenze"}, PlaceCase{"Rome", kRome, 5, "Roma"},
        PlaceCase{"Milan", kMilan, 5, "Milano"},
        PlaceCase{"Firenze, Toscana, Italia", kFlorence, 5, "Firenze"},
        PlaceCase{"Florence, Italy", kFlorence, 5, "Firenze"},
        PlaceCase{"Florence, Tuscany", kFlorence, 5, "Firenze"},
        PlaceCase{"Firenze, FI", kFlorence, 5, "Firenze"},
        PlaceCase{"Via dei Calzaiuoli 1, Firenze", kFlorence, 5, "Firenze"},
        PlaceCase{"Florence, US", GeoPoint(34.79981, -87.67725), 1, "Florence"},
        PlaceCase{"forli", GeoPoint(44.2225, 12.0408), 5, "Forlì"},
        PlaceCase{"FORLÌ", GeoPoint(44.2225, 12.0408), 5, "Forlì"},
        PlaceCase{"Prato", GeoPoint(43.8808, 11.0966), 5, "Prato, Toscana, Italia"},
        PlaceCase{"Firenz", kFlorence, 5, "Firenze"},
        PlaceCase{"Parigi", GeoPoint(48.8566, 2.3522), 5, "Paris"},
        PlaceCase{"München", GeoPoint(48.1374, 11.5755), 5, "Munich"},
        PlaceCase{"Firenze Santa Maria Novella", GeoPoint(43.7764, 11.2480), 0.5,
                  "Firenze Santa Maria Novella, Firenze, Toscana, Italia"},
        PlaceCase{"firenze smn", GeoPoint(43.7764, 11.2480), 0.5, "Firenze Santa Maria Novella"},
        PlaceCase{"Firenze Rifredi", GeoPoint(43.7975, 11.2370), 0.5, "Firenze Rifredi"},
        PlaceCase{"Prato Centrale", GeoPoint(43.8772, 11.1083), 0.5, "Prato Centrale"},
        PlaceCase{"Roma Termini", GeoPoint(41.9010, 12.5016), 0.5, "Roma Termini"},
        // German stations, in the forms travellers type; centres from the
        // stations' GeoNames entries.
        PlaceCase{"Köln Hbf", GeoPoint(50.9430, 6.9589), 0.5, "Köln Hbf"},
        PlaceCase{"Koeln Hbf", GeoPoint(50.9430, 6.9589), 0.5, "Köln Hbf"},
        PlaceCase{"koln hauptbahnhof", GeoPoint(50.9430, 6.9589), 0.5, "Köln Hbf"},
        PlaceCase{"Köln Haupt", GeoPoint(50.9430, 6.9589), 0.5, "Köln Hbf"},
        PlaceCase{"Köln", GeoPoint(50.9375, 6.9603), 5, "Köln, North Rhine-Westphalia"},
        PlaceCase{"München Hbf", GeoPoint(48.1402, 11.5600), 0.5, "München Hbf"},
        PlaceCase{"Muenchen Hauptbahnhof", GeoPoint(48.1402, 11.5600), 0.5, "München Hbf"},
        PlaceCase{"Berlin Ostkreuz", GeoPoint(52.5031, 13.4690), 0.5, "Ostkreuz"},
        PlaceCase{"Frankfurt (Main) Hbf", GeoPoint(50.1070, 8.6632), 0.5, "Frankfurt (Main) Hbf"},
        PlaceCase{"Frankfurt Hbf", GeoPoint(50.1070, 8.6632), 0.5, "Frankfurt (Main) Hbf"},
        PlaceCase{"frankfurt main hauptbahnhof", GeoPoint(50.1070, 8.6632), 0.5,
                  "Frankfurt (Main) Hbf"},
        PlaceCase{"Halle Saale Hbf", GeoPoint(51.4774, 11.9870), 0.5, "Halle (Saale) Hbf"},
        PlaceCase{"Düsseldorf Hbf, Nordrhein-Westfalen", GeoPoint(51.2199, 6.7942), 0.5,
                  "Düsseldorf Hbf"},
        PlaceCase{"Hamburg Dammtor", GeoPoint(53.5605, 9.9894), 0.5, "Hamburg Dammtor"}));

TEST_F(GazetteerTest, ExactNamesComeBeforeLongerNamesThatStartAlike) {
    const QList<GeocodeResult> results = gazetteer->search(QStringLiteral("Firenze"));
    // At least three, so that the checks below also see results after the exact match.
    ASSERT_GE(results.size(), 3);
    EXPECT_LE(results.size(), Gazetteer::kDefaultLimit);
    EXPECT_EQ(results.first().address, QStringLiteral("Firenze, Toscana, Italia"));
    for (const GeocodeResult& r : results)
        EXPECT_TRUE(r.address.startsWith(QLatin1String("Firenze")) ||
                    r.address.startsWith(QLatin1String("Florence")))
            << r.address.toStdString();
    // Each place once, however many of its names match.
    for (qsizetype i = 0; i < results.size(); ++i)
        for (qsizetype j = i + 1; j < results.size(); ++j)
            EXPECT_FALSE(results[i].address == results[j].address &&
                         results[i].point == results[j].point)
                << results[i].address.toStdString();
}

// The comma in the second check matters: it admits another place called Paris, but not a longer
// name that merely starts with those letters.
TEST_F(GazetteerTest, LargerPlacesOfTheSameNameComeFirst) {
    const QList<GeocodeResult> results = gazetteer->search(QStringLiteral("Paris"));
    ASSERT_GE(results.size(), 2);
    EXPECT_EQ(results.first().address, QStringLiteral("Paris, Île-de-France, France"));
    EXPECT_TRUE(results.at(1).address.startsWith(QLatin1String("Paris, ")));
}

// The text must match at least three places for the first check to show a cut, and a limit of 0 is
// taken literally as no results, not as "no limit".
TEST_F(GazetteerTest, LimitIsHonoured) {
    EXPECT_EQ(gazetteer->search(QStringLiteral("San"), 3).size(), 3);
    EXPECT_TRUE(gazetteer->search(QStringLiteral("San"), 0).isEmpty());
}

// Covers texts with no letters at all and texts whose words match nothing. The last one marks the
// direction of prefix matching: "Firenz" finds Firenze in the table above, but a text longer than
// the name does not.
TEST_F(GazetteerTest, TextsThatNameNothingFindNothing) {
    const QStringList texts{QString(),
                            QStringLiteral("   "),
                            QStringLiteral(",,,"),
                            QStringLiteral("xqzzv qwpt"),
                            QStringLiteral("!!!???"),
                            QStringLiteral("Firenzezzz")};
    for (const QString& text : texts)
        EXPECT_TRUE(gazetteer->search(text).isEmpty()) << text.toStdString();
}

TEST_F(GazetteerTest, HostileTextsAreHarmless) {
    QString lone;
    lone += QChar(0xD800);  // a surrogate half with no partner
    // The first text has 1,048,576 letters and the second 65,536 empty parts before its one name.
    // The explicit length for the text with a zero character keeps what follows the zero; without
    // it the string would end at "Roma".
    const QStringList texts{
        QString(1 << 20, QLatin1Char('a')),
        QString(1 << 16, QLatin1Char(',')) + QStringLiteral("Roma"),
        QStringLiteral("'; DROP TABLE places; --"),
        QStringLiteral("Roma%00%27\"<script>"),
        QString::fromUtf16(u"\u202Eamor\u202C"),
        QString::fromUtf16(u"Roma\u0000Milano", 12),
        QStringLiteral("🚆🚆🚆"),
        lone + QStringLiteral("Roma"),
        QString(5000, QChar(0x0301)),  // nothing but combining accents
    };
    for (const QString& text : texts) {
        // Some of these texts contain a real name, so the number of results is left open. What
        // must hold is that the search returns, keeps to the default limit and gives valid points.
        const QList<GeocodeResult> results = gazetteer->search(text);
        EXPECT_LE(results.size(), Gazetteer::kDefaultLimit) << text.left(40).toStdString();
        for (const GeocodeResult& r : results) EXPECT_TRUE(r.point.isValid());
    }
}

// Each bad line breaks one rule: too few fields, a latitude that is no number, a latitude beyond
// 90, a longitude beyond 180, a rank that is no number, an empty name. The last good line ends in
// a carriage return and a newline, which must not spoil it.
TEST(GazetteerData, BadLinesAreSkippedAndGoodOnesKept) {
    const QByteArray countries = "IT\tItalia\tItaly\nbroken line without tabs\n";
    const QByteArray places =
        "# comment\n"
        "Good\t\t43.5\t11.5\t100\tIT\tToscana\t\n"
        "Short\t\t43.5\t11.5\n"
        "BadLat\t\tabc\t11.5\t100\tIT\t\t\n"
        "TooFar\t\t95\t11.5\t100\tIT\t\t\n"
        "TooWide\t\t45\t181\t100\tIT\t\t\n"
        "NoRank\t\t45\t11\tmany\tIT\t\t\n"
        "\t\t45\t11\t100\tIT\t\t\n"
        "Also good\tAnother|Name\t-33.5\t151.25\t7\tXX\t\t\r\n";
    Gazetteer g;
    const Result<void> loaded = g.loadData(places, countries);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    EXPECT_EQ(g.placeCount(), 2);
    // Six lines of the places and one of the countries; the "#" line is not counted as skipped.
    EXPECT_EQ(g.skippedLines(), 7);
    // value(0) gives a default result for an empty list, so a search that finds nothing fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(g.search(QStringLiteral("good")).value(0).address,
              QStringLiteral("Good, Toscana, Italia"));
    // An unknown country code leaves the country out of the address.
    EXPECT_EQ(g.search(QStringLiteral("another")).value(0).address, QStringLiteral("Also good"));
}

// Skipping bad lines has a limit: when none is left, the load as a whole fails and the index stays
// unloaded. For a directory, the error names the file that could not be read.
TEST(GazetteerData, NothingUsableIsAnError) {
    Gazetteer g;
    const Result<void> junk = g.loadData("junk\nmore junk\n", {});
    EXPECT_FALSE(junk.ok());
    EXPECT_FALSE(junk.error().isEmpty());
    EXPECT_FALSE(g.isLoaded());
    const Result<void> missing = g.loadDirectory(QStringLiteral("/nonexistent/torvel"));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(QLatin1String("places.tsv")))
        << missing.error().toStdString();
}

// The geocoder wrapper: answers on the event loop, never inside the call.
struct Answer {
    // Set but empty means that the search succeeded and found nothing. With both members unset, no
    // answer came before the timeout.
    std::optional<QList<GeocodeResult>> results;
    std::optional<QString> failure;
};

// Turns the callback interface into a plain call: sets both callbacks, asks, and runs an event
// loop until one of them fires. Both are set anew on each call because they refer to this call's
// answer and loop.
Answer geocodeAndWait(GazetteerGeocoder& geocoder, const QString& text, bool* answeredInsideCall) {
    Answer answer;
    QEventLoop loop;
    geocoder.onSuccess = [&](const QList<GeocodeResult>& r) {
        answer.results = r;
        loop.quit();
    };
    geocoder.onFailure = [&](const QString& reason) {
        answer.failure = reason;
        loop.quit();
    };
    geocoder.geocode(text);
    *answeredInsideCall = answer.results || answer.failure;
    // If the answer had come inside geocode(), quit() would have run before exec() and had no
    // effect, so the loop is entered just when an answer is still due.
    if (!*answeredInsideCall) {
        // Ends the wait after ten seconds, so a lost answer fails the test instead of hanging it.
        // With the loop as context, the timer does nothing once the loop is gone.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answer;
}

TEST_F(GazetteerTest, GeocoderAnswersLaterOnTheEventLoop) {
    GazetteerGeocoder geocoder(gazetteer);
    // Starts as true, so the check below passes only if the helper has written false.
    bool inside = true;
    const Answer a = geocodeAndWait(geocoder, QStringLiteral("Milano"), &inside);
    EXPECT_FALSE(inside);
    ASSERT_TRUE(a.results.has_value());
    ASSERT_FALSE(a.results->isEmpty());
    EXPECT_LT(distanceMetres(a.results->first().point, kMilan), 5000);

    const Answer none = geocodeAndWait(geocoder, QStringLiteral("xqzzv"), &inside);
    EXPECT_FALSE(inside);
    ASSERT_TRUE(none.results.has_value()) << "no such place is a success with no results";
    EXPECT_TRUE(none.results->isEmpty());
}

TEST(GazetteerGeocoder, LoadsItsDirectoryAwayFromTheEventThread) {
    // Built from a directory instead of a loaded index, so this first request also has to wait for
    // the load.
    GazetteerGeocoder geocoder(kDataDir);
    bool inside = true;
    const Answer a = geocodeAndWait(geocoder, QStringLiteral("Roma"), &inside);
    EXPECT_FALSE(inside);
    ASSERT_TRUE(a.results.has_value()) << a.failure.value_or(QString()).toStdString();
    EXPECT_LT(distanceMetres(a.results->value(0).point, kRome), 5000);
}

TEST(GazetteerGeocoder, TextsAskedForWhileLoadingAreAnsweredInOrder) {
    GazetteerGeocoder geocoder(kDataDir);
    QList<GeoPoint> firsts;
    QEventLoop loop;
    geocoder.onSuccess = [&](const QList<GeocodeResult>& r) {
        // An empty answer still adds an entry, which keeps the positions in step with the
        // requests: entry 0 belongs to Milano and entry 1 to Roma.
        firsts << (r.isEmpty() ? GeoPoint() : r.first().point);
        if (firsts.size() == 2) loop.quit();
    };
    geocoder.onFailure = [&](const QString&) { loop.quit(); };
    // Both requests are made before the event loop runs, so neither answer can have been delivered
    // when the second is asked for.
    geocoder.geocode(QStringLiteral("Milano"));
    geocoder.geocode(QStringLiteral("Roma"));
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // A failure or the timeout also ends the loop, so the count is checked before the entries are
    // read.
    ASSERT_EQ(firsts.size(), 2);
    EXPECT_LT(distanceMetres(firsts[0], kMilan), 5000);
    EXPECT_LT(distanceMetres(firsts[1], kRome), 5000);
}

TEST(GazetteerGeocoder, DestroyedWhileLoadingAnswersNothing) {
    bool answered = false;
    {
        // The block destroys the geocoder right after the request, before any event loop has run.
        // The flag is declared outside it because it must outlive the callback.
        GazetteerGeocoder geocoder(kDataDir);
        geocoder.onSuccess = [&](const QList<GeocodeResult>&) { answered = true; };
        geocoder.geocode(QStringLiteral("Roma"));
    }
    QEventLoop loop;
    // Runs events for 600 ms, to give an answer left in the queue the chance to show itself.
    QTimer::singleShot(600, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(answered);
}

TEST(GazetteerGeocoder, UnreadableDataFailsEveryRequest) {
    GazetteerGeocoder geocoder(QStringLiteral("/nonexistent/torvel"));
    // The first request meets the load under way, the second one a load that has already failed;
    // both must be told, and both after geocode() has returned.
    for (int i = 0; i < 2; ++i) {
        bool inside = true;
        const Answer a = geocodeAndWait(geocoder, QStringLiteral("Roma"), &inside);
        EXPECT_FALSE(inside);
        ASSERT_TRUE(a.failure.has_value());
        EXPECT_FALSE(a.failure->isEmpty());
    }
}

// Waiting for the index says what every request will be told.
TEST(GazetteerGeocoder, EnsureLoadedFailsWithTheReasonRequestsGet) {
    GazetteerGeocoder geocoder(QStringLiteral("/nonexistent/torvel"));
    // Gives the outcome of the load as a return value, with no event loop run by the test.
    const Result<void> loaded = geocoder.ensureLoaded();
    ASSERT_FALSE(loaded.ok());
    EXPECT_TRUE(loaded.error().contains(QLatin1String("places.tsv")))
        << loaded.error().toStdString();
    bool inside = true;
    const Answer a = geocodeAndWait(geocoder, QStringLiteral("Roma"), &inside);
    ASSERT_TRUE(a.failure.has_value());
    // Compares the whole text, so the reason a caller gets here and the one a request gets cannot
    // drift apart.
    EXPECT_EQ(a.failure->toStdString(), loaded.error().toStdString());
}

TEST_F(GazetteerTest, EnsureLoadedAcceptsOnlyALoadedIndex) {
    GazetteerGeocoder shared(gazetteer);
    const Result<void> loaded = shared.ensureLoaded();
    EXPECT_TRUE(loaded.ok()) << loaded.error().toStdString();
    // The pointer is not null but its index was never filled, which must count as not loaded.
    GazetteerGeocoder empty(std::make_shared<const Gazetteer>());
    const Result<void> notLoaded = empty.ensureLoaded();
    EXPECT_FALSE(notLoaded.ok());
    EXPECT_FALSE(notLoaded.error().isEmpty());
}

// Feeds' stops join the index: one place per stop within the merge distance,
// whatever spelling or feed it comes from, and each is found with its town.
class GazetteerStops : public ::testing::Test {
protected:
    // One town and one station within it are enough: the town gives stops their address, and the
    // station is there for a stop to merge with. Each test gets a fresh index, since addStops()
    // changes it.
    void SetUp() override {
        const QByteArray countries = "DE\tDeutschland\tGermany\n";
        const QByteArray places =
            "Berlin\t\t52.52437\t13.41053\t3426354\tDE\tBerlin\t\t\t\n"
            "Ostkreuz\tBerlin Ostkreuz\t52.50304\t13.46911\t1101\tDE\tBerlin\t\tstation\tBerlin\n";
        ASSERT_TRUE(g.loadData(places, countries).ok());
    }
    Gazetteer g;
};

TEST_F(GazetteerStops, StopsOfOneNameNearbyAreOnePlace) {
    // Lies about 3 km from the point of Berlin above, near enough for the stops around it to get
    // that town.
    const GeoPoint kirche(52.5000, 13.4000);
    // Distances are in kilometres, due east: 0.15 merges and 0.35 does not, so the merge distance
    // lies between 150 m and 350 m. Ostkreuz is about 10 m from the bundled station, and its
    // capitals make no difference.
    const int merged = g.addStops({
        {QStringLiteral("Hauptstr."), kirche},
        // The other side of the street, spelt out: the same stop.
        {QStringLiteral("Hauptstraße"), destinationPoint(kirche, 90, 0.15)},
        // Far enough to be another stop of the same name.
        {QStringLiteral("Hauptstraße"), destinationPoint(kirche, 90, 0.35)},
        // A stop that is a bundled station, and one of another name at the same spot.
        {QStringLiteral("OSTKREUZ"), GeoPoint(52.5031, 13.4692)},
        {QStringLiteral("Ostkreuz Nord"), GeoPoint(52.5031, 13.4692)},
    });
    // Of five stops, the second Hauptstraße and OSTKREUZ merge. The other three join the two
    // bundled places, which makes five in all.
    EXPECT_EQ(merged, 2);
    EXPECT_EQ(g.placeCount(), 2 + 3);
    // Neither stop is spelt this way: the search has to match "str." as well as "ß" with
    // "strasse".
    const QList<GeocodeResult> streets = g.search(QStringLiteral("Hauptstrasse"));
    ASSERT_EQ(streets.size(), 2);
    for (const GeocodeResult& r : streets) {
        EXPECT_EQ(r.kind, PlaceKind::Stop);
        EXPECT_EQ(r.town, QStringLiteral("Berlin"));
        // Built from the result's own name, so the check holds whichever spelling the merged stop
        // keeps.
        EXPECT_EQ(r.address, r.name + QStringLiteral(", Berlin, Deutschland"));
    }
    const QList<GeocodeResult> station = g.search(QStringLiteral("Ostkreuz"));
    // The station and Ostkreuz Nord, which starts alike. The merged stop adds no third result, and
    // the entry keeps its kind as a station.
    ASSERT_EQ(station.size(), 2);
    EXPECT_EQ(station.first().kind, PlaceKind::Station);
    // A stop is found by its town as a qualifier, like any place.
    EXPECT_EQ(g.search(QStringLiteral("Ostkreuz Nord, Berlin")).size(), 1);
}

// The one town in this index is over 2,000 km away. Without a town the address is the bare name,
// with no country either.
TEST_F(GazetteerStops, AStopFarFromEveryTownHasNoTown) {
    g.addStops({{QStringLiteral("Nordkap"), GeoPoint(71.17, 25.78)}});
    const QList<GeocodeResult> found = g.search(QStringLiteral("Nordkap"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().address, QStringLiteral("Nordkap"));
    EXPECT_TRUE(found.first().town.isEmpty());
}

TEST(GazetteerGeocoder, ASearchMadeWhileFeedsLoadWaitsForThem) {
    // The unreadable feed stands first, so the test also shows that its failure does not keep the
    // next one from loading.
    GazetteerGeocoder geocoder(kDataDir,
                               {QStringLiteral(TORVEL_TEST_DATA "/gtfs/missing.zip"),
                                QStringLiteral(TORVEL_TEST_DATA "/gtfs/sample-gtfs-feed.zip")});
    bool inside = true;
    // Asked right after construction, for a name expected from the second feed: an answer given
    // before the feeds had joined the index would miss it.
    const Answer a = geocodeAndWait(geocoder, QStringLiteral("Awesome Museum"), &inside);
    EXPECT_FALSE(inside);
    ASSERT_TRUE(a.results.has_value());
    ASSERT_EQ(a.results->size(), 1);
    EXPECT_LT(distanceMetres(a.results->first().point, GeoPoint(52.44572, 13.43657)), 1);
    // The feed that could not be read took nothing else away.
    EXPECT_FALSE(geocodeAndWait(geocoder, QStringLiteral("Köln Hbf"), &inside).results->isEmpty());
}

}  // namespace
