// GTFS feeds on disk: a real agency-style zip, an unpacked folder, and the
// ways a feed can fail, each with its reason, a zip bomb among them.
#include <gtest/gtest.h>

#include <QStringList>

#include "map/geocoding/GtfsFeed.h"

namespace {

const QString kDir = QStringLiteral(TORVEL_TEST_DATA "/gtfs/");

QStringList names(const GtfsStops& stops) {
    QStringList out;
    for (const TransitStop& s : stops.stops) out << s.name;
    return out;
}

TEST(GtfsFeed, AZippedFeedGivesItsStationsAndStopsOnce) {
    // sample-gtfs-feed's gtfs.zip: an airport station with platforms,
    // entrances, nodes and a boarding area, and three plain stops.
    const Result<GtfsStops> stops = GtfsFeed::load(kDir + QStringLiteral("sample-gtfs-feed.zip"));
    ASSERT_TRUE(stops.ok()) << stops.error().toStdString();
    EXPECT_EQ(names(*stops), QStringList({QStringLiteral("International Airport (ABC)"),
                                          QStringLiteral("City Center"), QStringLiteral("Lake"),
                                          QStringLiteral("Awesome Museum")}));
    EXPECT_EQ(stops->badRows, 0);
}

TEST(GtfsFeed, AnUnpackedFolderIsReadToo) {
    const Result<GtfsStops> stops = GtfsFeed::load(kDir + QStringLiteral("folder-feed"));
    ASSERT_TRUE(stops.ok()) << stops.error().toStdString();
    EXPECT_EQ(stops->stops.size(), 3u);
}

struct FailureCase {
    const char* file;
    qint64 cap;
    const char* reason;  // part of the error
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.file << " cap " << c.cap;
}

class GtfsFeedFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(GtfsFeedFailures, TheReasonIsSaid) {
    const FailureCase& c = GetParam();
    const Result<QByteArray> bytes =
        GtfsFeed::readStopsFile(kDir + QString::fromUtf8(c.file), c.cap);
    ASSERT_FALSE(bytes.ok());
    EXPECT_TRUE(bytes.error().contains(QString::fromUtf8(c.reason))) << bytes.error().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, GtfsFeedFailures,
    ::testing::Values(
        // 66 KB that inflate to 65 MB: refused at the cap, as it inflates.
        FailureCase{"stops-bomb.zip", GtfsFeed::kMaxStopsBytes, "inflates past 64 MB"},
        // The cap counts what comes out, not what the archive says.
        FailureCase{"sample-gtfs-feed.zip", 1024, "inflates past"},
        FailureCase{"folder-feed", 64, "inflates past"},
        FailureCase{"no-stops.zip", GtfsFeed::kMaxStopsBytes, "holds no stops.txt"},
        FailureCase{"not-a-zip.zip", GtfsFeed::kMaxStopsBytes, "as a zip"},
        FailureCase{"missing.zip", GtfsFeed::kMaxStopsBytes, "does not exist"},
        FailureCase{"", GtfsFeed::kMaxStopsBytes, "cannot read"}));

}  // namespace
