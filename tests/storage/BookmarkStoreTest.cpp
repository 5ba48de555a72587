// The bookmark store on real files: listing order, names that repeat, deleting
// by exact name, ids that never come back, coordinates that come back exactly,
// and names that look like SQL.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "StorageFiles.h"
#include "storage/SqlConnectionManagerBookmarks.h"
#include "support/LogCapture.h"

namespace {

struct Mark {
    QString name;
    double lat, lng;
};

// Every test gets a fresh temporary directory and an open store, so ids start anew each time.
// Tests read the store's public sqlresult, which holds the current listing after each insert or
// delete, and use queryFile to check the file itself apart from that listing.
class BookmarkStore : public ::testing::Test {
protected:
    void SetUp() override {
        store.openDatabaseConnection();
        // Later code dereferences sqlresult without asking. A fatal failure in SetUp keeps the
        // test body from running, so that is sound only while this check stays here.
        ASSERT_TRUE(store.sqlresult.has_value());
    }

    QString path() const { return dir.filePath("bookmarksDb.db"); }

    // The listing without ids, which the database picks.
    QList<QVariantMap> listed() const {
        // A store with no result also yields an empty list here, so a test that must tell "no
        // bookmarks" from "no result" has to check sqlresult itself.
        QList<QVariantMap> rows;
        if (!store.sqlresult) return rows;
        for (QVariantMap row : *store.sqlresult) {
            row.remove("id");
            rows.append(row);
        }
        return rows;
    }
    // Builds the map a listed row must equal once its id is removed; the keys have to match the
    // column names the store reports.
    static QVariantMap row(const Mark& m) {
        return {{"name", m.name}, {"lat", m.lat}, {"lng", m.lng}};
    }
    // Ids in listing order; needs sqlresult to hold a value.
    QList<qlonglong> ids() const {
        QList<qlonglong> out;
        for (const QVariantMap& r : *store.sqlresult) out.append(r["id"].toLongLong());
        return out;
    }

    // Members are built in this order and destroyed in reverse: the directory must exist before
    // the store gets its path and outlive it, and the log capture must already be listening when
    // the store is constructed.
    QTemporaryDir dir;
    LogCapture log{LogCapture::TorvelOnly};
    SqlConnectionManagerBookmarks store{dir.path()};
};

TEST_F(BookmarkStore, FirstStartCreatesAnEmptyTable) {
    EXPECT_TRUE(store.sqlresult->isEmpty());
    EXPECT_EQ(store.filePath(), path());
    EXPECT_EQ(queryFile(path(), "SELECT name FROM sqlite_master WHERE name='bookmarks'").size(), 1);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

// Two places share a name but not coordinates, so one delete by name has to remove both rows, the
// first and the third, and leave the one between them.
TEST_F(BookmarkStore, ListsInTheOrderOfAddingAndKeepsRepeatedNames) {
    const Mark a{"Piazza Duomo", 45.4642, 9.19};
    const Mark b{"Centrale", 45.4864, 9.2044};
    const Mark a2{"Piazza Duomo", 43.7731, 11.2560};
    store.inserBookmark(a.name, a.lat, a.lng);
    EXPECT_EQ(listed(), QList<QVariantMap>{row(a)});
    store.inserBookmark(b.name, b.lat, b.lng);
    store.inserBookmark(a2.name, a2.lat, a2.lng);

    EXPECT_EQ(listed(), (QList<QVariantMap>{row(a), row(b), row(a2)}));
    const QList<qlonglong> order = ids();
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));

    store.deleteBookmark("Piazza Duomo");
    EXPECT_EQ(listed(), QList<QVariantMap>{row(b)});
    // Reads the file directly, because a listing could look right while a row stayed behind on
    // disk.
    EXPECT_EQ(queryFile(path(), "SELECT name FROM bookmarks").size(), 1);
}

TEST_F(BookmarkStore, DeletingANameNoRowCarriesChangesNothing) {
    store.inserBookmark("Centrale", 45.4864, 9.2044);
    store.inserBookmark("Garibaldi", 45.4846, 9.1874);
    // Keeps the full rows, ids included, so a row that was removed and written again under a new
    // id would also show as a change.
    const QList<QVariantMap> before = *store.sqlresult;

    // Near misses of a stored name: case, surrounding space, a prefix.
    for (const QString name :
         {"centrale", "Centrale ", " Centrale", "Central", "", "Garibaldi\n"}) {
        store.deleteBookmark(name);
        EXPECT_EQ(*store.sqlresult, before) << name.toStdString();
    }
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

// An emptied table must give a result that is present and empty, not an absent one.
TEST_F(BookmarkStore, DeletingTheLastBookmarkLeavesAnEmptyList) {
    store.inserBookmark("Centrale", 45.4864, 9.2044);
    store.deleteBookmark("Centrale");
    ASSERT_TRUE(store.sqlresult.has_value());
    EXPECT_TRUE(store.sqlresult->isEmpty());
}

// Deleting the newest row is the telling case: a table that numbers by highest id plus one would
// hand the same id out again, as the highest remaining one is then lower.
TEST_F(BookmarkStore, IdsOfDeletedBookmarksAreNeverGivenAgain) {
    store.inserBookmark("first", 1, 1);
    store.inserBookmark("newest", 2, 2);
    const qlonglong newestId = ids().last();
    store.deleteBookmark("newest");

    store.inserBookmark("after", 3, 3);
    const qlonglong afterId = ids().last();
    EXPECT_GT(afterId, newestId);

    // The counter lives in the file, not in the store.
    store.deleteBookmark("after");
    // A second store on the same directory stands for the next run of the application. It must
    // number past afterId although that row is already gone, leaving just "first" and "next start"
    // in the list.
    SqlConnectionManagerBookmarks nextStart(dir.path());
    nextStart.openDatabaseConnection();
    nextStart.inserBookmark("next start", 4, 4);
    ASSERT_TRUE(nextStart.sqlresult.has_value());
    ASSERT_EQ(nextStart.sqlresult->size(), 2);
    EXPECT_GT(nextStart.sqlresult->last()["id"].toLongLong(), afterId);
    EXPECT_EQ(nextStart.sqlresult->last()["name"].toString(), "next start");
}

// Comparing the 64-bit patterns catches a change in the last binary digit and tells -0.0 from 0.0,
// which == on doubles does not.
std::uint64_t bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// Each value is stored as latitude and negated as longitude, so both columns see both signs.
// Several values are no real coordinates; they are there to break any path through decimal text
// with too few digits, and they show that the store does not limit the range.
TEST_F(BookmarkStore, CoordinatesComeBackBitForBit) {
    const QList<double> values = {
        45.4642035,
        9.189982,
        0.1,
        -0.1275,
        1.0 / 3.0,
        45.123456789012345,
        -33.868819999999998,
        90.0,
        -180.0,
        179.99999999999997,
        std::nextafter(0.0, 1.0),  // the smallest subnormal
        std::numeric_limits<double>::min(),
        1e-300,
        12345678.000000002,
        std::numeric_limits<double>::infinity(),
    };
    for (int i = 0; i < values.size(); ++i)
        store.inserBookmark(QString::number(i), values[i], -values[i]);

    // Rows are matched to values by position, so this relies on listing in insertion order. An
    // ASSERT inside the lambda leaves only the lambda, so the check after reopening still runs
    // when the first one fails.
    auto check = [&](const std::optional<QList<QVariantMap>>& result, const char* when) {
        ASSERT_TRUE(result.has_value()) << when;
        ASSERT_EQ(result->size(), values.size()) << when;
        for (int i = 0; i < values.size(); ++i) {
            const QVariantMap& r = result->at(i);
            EXPECT_EQ(bits(r["lat"].toDouble()), bits(values[i])) << when << " lat " << values[i];
            EXPECT_EQ(bits(r["lng"].toDouble()), bits(-values[i])) << when << " lng " << -values[i];
        }
    };
    check(store.sqlresult, "listed");
    // The first check could pass on values held in memory; a new store has to read them from the
    // file.
    SqlConnectionManagerBookmarks nextStart(dir.path());
    nextStart.openDatabaseConnection();
    check(nextStart.sqlresult, "after reopening");
}

TEST_F(BookmarkStore, ZeroOfEitherSignComesBackEqual) {
    // SQLite keeps no sign on a zero; equal is what the screen compares.
    store.inserBookmark("equator", -0.0, 0.0);
    ASSERT_EQ(store.sqlresult->size(), 1);
    // -0.0 == 0.0 holds for doubles, so this passes whichever sign comes back. That is why zero is
    // tested here and kept out of the bit-for-bit list.
    EXPECT_EQ(store.sqlresult->first()["lat"].toDouble(), -0.0);
    EXPECT_EQ(store.sqlresult->first()["lng"].toDouble(), 0.0);
}

// The label becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores, so it must stay plain and unique whatever the name holds.
struct HostileName {
    const char* label;
    QString name;
};
void PrintTo(const HostileName& c, std::ostream* os) {
    *os << c.label;
}

class BookmarkStoreHostileName : public BookmarkStore,
                                 public ::testing::WithParamInterface<HostileName> {};

// The name plus "x" is the closest neighbour: a prefix match or a cut at the name's length would
// take it along. With the name "%", a LIKE would empty the whole table.
TEST_P(BookmarkStoreHostileName, IsStoredListedAndDeletedExactly) {
    const QString name = GetParam().name;
    // Neighbours that a name pasted into SQL, a LIKE or a truncation would touch.
    store.inserBookmark("before", 1.5, 2.5);
    store.inserBookmark(name, 45.5, 9.25);
    store.inserBookmark(name + "x", 3.5, 4.5);
    store.inserBookmark("after", 5.5, 6.5);

    const QList<QVariantMap> all{row({"before", 1.5, 2.5}), row({name, 45.5, 9.25}),
                                 row({name + "x", 3.5, 4.5}), row({"after", 5.5, 6.5})};
    EXPECT_EQ(listed(), all);
    // Sorted by id, the second row inserted is at index 1; this confirms the name in the file as
    // well as in the listing.
    const QList<QVariantMap> inFile = queryFile(path(), "SELECT name FROM bookmarks ORDER BY id");
    ASSERT_EQ(inFile.size(), 4);
    EXPECT_EQ(inFile[1]["name"].toString(), name);

    store.deleteBookmark(name);
    EXPECT_EQ(listed(), (QList<QVariantMap>{all[0], all[2], all[3]}));
    store.deleteBookmark(name + "x");
    EXPECT_EQ(listed(), (QList<QVariantMap>{all[0], all[3]}));

    // Both tables of the application are still there.
    EXPECT_EQ(queryFile(path(),
                        "SELECT name FROM sqlite_master WHERE type='table' AND "
                        "name='bookmarks'")
                  .size(),
              1);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

// Each piece is 23 UTF-16 units, so the loop stops at 435 pieces, 10005 units, and the cut leaves
// exactly 10000. The piece mixes quotes, wildcards, a semicolon and non-Latin text, so length is
// tested together with escaping.
QString longName() {
    QString s;
    const QString piece = QStringLiteral("Via dell'Orso; \"%_\" 東京 ");
    while (s.size() < 10000) s += piece;
    s.truncate(10000);
    return s;
}

// The embedded NUL case passes its length, 5 + 1 + 4 = 10 bytes, because without it the conversion
// would stop at the NUL and test only the first word.
INSTANTIATE_TEST_SUITE_P(
    Table, BookmarkStoreHostileName,
    ::testing::Values(
        HostileName{"Apostrophes", "Caffe' dell'Orso, l'ultimo"},
        HostileName{"DoubleQuotes", "Bar \"Da Mario\""}, HostileName{"Semicolons", "a;b;;c;"},
        HostileName{"Percent", "100% Centro"}, HostileName{"LoneWildcards", "%"},
        HostileName{"Underscore", "_"}, HostileName{"DropTable", "x'); DROP TABLE bookmarks;--"},
        HostileName{"DeleteAll", "\" OR 1=1; DELETE FROM bookmarks; --"},
        HostileName{"OrTrue", "' OR '1'='1"}, HostileName{"Placeholder", "?1 ?"},
        HostileName{"Backslashes", "C:\\percorso\\"},
        HostileName{"TenThousandCharacters", longName()},
        HostileName{"Cyrillic", QStringLiteral("Москва Белорусская")},
        HostileName{"Japanese", QStringLiteral("東京駅 丸の内")},
        HostileName{"Arabic", QStringLiteral("محطة مصر")},
        HostileName{"Emoji", QStringLiteral("🚉 Stazione 🚆")},
        HostileName{"AccentsComposedAndNot", QStringLiteral("Citt\u00e0 / Citta\u0300")},
        HostileName{"NewlineAndTab", "riga uno\nriga\tdue"},
        HostileName{"EmbeddedNul", QString::fromUtf8("prima\0dopo", 10)}, HostileName{"Empty", ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

}  // namespace

// Names that UTF-8 text conversions do not give back unchanged: a leading
// byte-order mark (which a decoder drops) and surrogates without their other
// half (which an encoder replaces). The store keeps their exact code units, so
// what it lists equals what was added, and deleting by the listed name removes
// the row from the file. Names that UTF-8 can spell keep their plain UTF-8
// bytes, so files written before read the same.
struct ExactName {
    const char* label;
    QString name;
    QByteArray bytesInFile;
};
// Prints the label, since a lone surrogate or a byte-order mark in the name would be unreadable in
// a failure message.
void PrintTo(const ExactName& c, std::ostream* os) {
    *os << c.label;
}

class BookmarkStoreExactName : public BookmarkStore,
                               public ::testing::WithParamInterface<ExactName> {};

TEST_P(BookmarkStoreExactName, IsListedAsAddedAndDeletedFromTheFile) {
    const ExactName& c = GetParam();
    store.inserBookmark("neighbour", 1.5, 2.5);
    store.inserBookmark(c.name, 45.5, 9.25);
    ASSERT_EQ(store.sqlresult->size(), 2);
    const QString listedName = store.sqlresult->last()["name"].toString();
    EXPECT_EQ(listedName, c.name) << "listed back as " << listedName.toStdString();
    // The table is fresh, so the second insert has id 2. SQLite's hex() shows the stored bytes
    // without decoding them, in upper case, hence toUpper. If no row matched, value(0) gives an
    // empty map and the comparison fails instead of crashing.
    EXPECT_EQ(queryFile(path(), "SELECT hex(name) AS h FROM bookmarks WHERE id=2")
                  .value(0)["h"]
                  .toString(),
              QString::fromLatin1(c.bytesInFile.toHex().toUpper()));

    SqlConnectionManagerBookmarks nextStart(dir.path());
    nextStart.openDatabaseConnection();
    ASSERT_EQ(nextStart.sqlresult->size(), 2);
    EXPECT_EQ(nextStart.sqlresult->last()["name"].toString(), c.name);

    // The screen deletes by the name it was given in the list.
    store.deleteBookmark(listedName);
    EXPECT_EQ(listed(), QList<QVariantMap>({row({"neighbour", 1.5, 2.5})}));
    // If the listed name no longer matched the stored bytes, the delete would miss and two rows
    // would remain in the file.
    EXPECT_EQ(queryFile(path(), "SELECT id FROM bookmarks").size(), 1);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

// A lone surrogate is expected in the three-byte form UTF-8 would give its number: 0xD83D becomes
// ED A0 BD and 0xDE86 becomes ED BA 86. In the right order the two form one character with the
// ordinary four bytes F0 9F 9A 86. The literal with "B" is split because B is a hex digit and
// would otherwise be read as part of the \xBD escape.
INSTANTIATE_TEST_SUITE_P(
    Table, BookmarkStoreExactName,
    ::testing::Values(
        ExactName{"ByteOrderMarkFirst", QChar(0xFEFF) + QStringLiteral("Roma"),
                  QByteArray("\xEF\xBB\xBFRoma")},
        ExactName{"ByteOrderMarkOnly", QString(QChar(0xFEFF)), QByteArray("\xEF\xBB\xBF")},
        ExactName{"LoneHighSurrogate", QStringLiteral("A") + QChar(0xD83D) + QStringLiteral("B"),
                  QByteArray("A\xED\xA0\xBD"
                             "B")},
        ExactName{"LoneLowSurrogateFirst", QChar(0xDE86) + QStringLiteral("Treno"),
                  QByteArray("\xED\xBA\x86Treno")},
        ExactName{"HighSurrogateLast", QStringLiteral("Binario") + QChar(0xD83D),
                  QByteArray("Binario\xED\xA0\xBD")},
        ExactName{"HalvesInTheWrongOrder", QString(QChar(0xDE86)) + QChar(0xD83D),
                  QByteArray("\xED\xBA\x86\xED\xA0\xBD")},
        ExactName{"WholePairStaysPlainUtf8", QStringLiteral("🚆"), QByteArray("\xF0\x9F\x9A\x86")},
        ExactName{"ReversedMarkStaysPlainUtf8", QChar(0xFFFE) + QStringLiteral("x"),
                  QByteArray("\xEF\xBF\xBEx")}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });
