// The MBTiles reader and tile source, on small files the tests write into a
// temporary directory: a good one, and damaged or foreign ones.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <functional>

#include "map/support/EventLoopWait.h"
#include "map/support/PngTile.h"
#include "map/support/TileAnswers.h"
#include "map/tiles/MBTilesReader.h"
#include "map/tiles/MBTilesTileSource.h"
#include "support/TestFiles.h"

namespace {

// ASSERT macros return from the enclosing function, which must be void; hence the void helpers
// here. Only the helper is left on failure: its caller goes on, with the failure already recorded.
void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

// Writes a database with `schema` run first, then `fill` given the handle.
void writeDatabase(const QString& path, const char* schema,
                   const std::function<void(sqlite3*)>& fill = {}) {
    sqlite3* db = nullptr;
    // SQLite creates the file if it is missing and expects the path in UTF-8.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // sqlite3_exec() runs all statements in the string, so a schema may hold several tables,
    // indexes, views and inserts.
    exec(db, schema);
    // Calling an empty std::function throws, and the default argument is an empty one.
    if (fill) fill(db);
    // Closed before returning, so readers meet a finished file with no other connection on it.
    sqlite3_close(db);
}

// The row is given as stored, counted from the south, while TileKey counts from the north. The
// INSERT names no columns, so a test's tiles table must have zoom, column, row and data in exactly
// this order.
void insertTile(sqlite3* db, int z, int column, int tmsRow, const QByteArray& data) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES (?1, ?2, ?3, ?4)", -1, &st, nullptr),
              SQLITE_OK);
    sqlite3_bind_int(st, 1, z);
    sqlite3_bind_int(st, 2, column);
    sqlite3_bind_int(st, 3, tmsRow);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, so the binding does not depend
    // on how long the caller's array lives.
    sqlite3_bind_blob(st, 4, data.constData(), int(data.size()), SQLITE_TRANSIENT);
    // Not fatal, so that the statement is finalized either way; an unfinalized statement would
    // keep sqlite3_close() from closing the database.
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
}

// The unique index makes a second tile at the same place fail in insertTile() rather than leave
// two rows for one key.
constexpr const char* kSchema =
    "CREATE TABLE metadata (name TEXT, value TEXT);"
    "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data "
    "BLOB);"
    "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row);";

// Every test starts with a new directory holding one good file, which it may read, copy or damage
// without affecting another test. The file has tiles at zooms 1 and 2 only, although its metadata
// claims 0 to 2.
class MBTilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        good = dir.filePath(QStringLiteral("good.mbtiles"));
        writeDatabase(good, kSchema, [](sqlite3* db) {
            exec(db,
                 "INSERT INTO metadata VALUES ('name', 'Test set'), ('format', 'png'),"
                 "('minzoom', '0'), ('maxzoom', '2'), ('bounds', '-180,-85,180,85');");
            // XYZ (1, 0, 0) is the north-west quarter: TMS row 1 of zoom 1.
            insertTile(db, 1, 0, 1, pngTile(Qt::red));
            insertTile(db, 1, 1, 0, pngTile(Qt::blue));  // XYZ (1, 1, 1), south-east
            insertTile(db, 2, 0, 0, "this is not an image");
        });
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Uses EXPECT because a function that returns a value cannot use ASSERT; callers get an empty
    // array if the file could not be read.
    QByteArray goodBytes() const {
        const QByteArray bytes = fileBytes(good);
        EXPECT_FALSE(bytes.isEmpty()) << "cannot read " << good.toStdString();
        return bytes;
    }

    QTemporaryDir dir;
    // Full path of the good file, set in SetUp.
    QString good;
};

using TileData = Result<std::optional<QByteArray>>;

// Whether a lookup found a tile: neither "no such tile" nor a failure.
bool found(const TileData& tile) {
    // A lookup has three outcomes: an error, success with an empty optional, and success with
    // bytes. ok() must be asked first, as the optional is only there to look into when the lookup
    // succeeded.
    return tile.ok() && tile->has_value();
}

QByteArray bytesOf(const TileData& tile) {
    // The first star opens the Result and the second the optional, so found() has to hold before
    // either. An absent tile and a failed lookup both become an empty array.
    return found(tile) ? **tile : QByteArray();
}

QColor colourOf(const QByteArray& bytes) {
    QImage image;
    // Bytes that do not decode give an invalid QColor, which equals no real colour, so a
    // comparison simply fails. Together with bytesOf() this lets a missing tile go through the
    // whole chain.
    if (!image.loadFromData(bytes)) return {};
    return image.pixelColor(10, 10);
}

// The row is mirrored within its zoom: 2^z - 1 - y. At zoom 9 that is 512 - 1 - 187 = 324, and at
// zoom 16 the southernmost row 65535 becomes 0.
TEST(MBTilesRow, FlipsRowsFromTheSouth) {
    struct Case {
        TileKey key;
        int tms;
    } cases[] = {
        {{0, 0, 0}, 0}, {{1, 0, 0}, 1}, {{1, 1, 1}, 0}, {{9, 272, 187}, 324}, {{16, 0, 65535}, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MBTilesReader::tmsRow(c.key), c.tms) << c.key.toString().toStdString();
}

TEST_F(MBTilesTest, ReadsMetadataAndTilesFromFileAndBytes) {
    MBTilesReader fromFile;
    const Result<void> fileOpened = fromFile.openFile(good);
    ASSERT_TRUE(fileOpened.ok()) << fileOpened.error().toStdString();
    MBTilesReader fromBytes;
    const Result<void> bytesOpened = fromBytes.openBytes(goodBytes());
    ASSERT_TRUE(bytesOpened.ok()) << bytesOpened.error().toStdString();
    // Both ways of opening must give the same results, so one set of checks runs over both
    // readers, by pointer and without copying them.
    for (MBTilesReader* reader : {&fromFile, &fromBytes}) {
        EXPECT_EQ(reader->metadata().value(QStringLiteral("name")), QStringLiteral("Test set"));
        EXPECT_EQ(reader->format(), QStringLiteral("png"));
        EXPECT_EQ(reader->minZoom(), 0);
        EXPECT_EQ(reader->maxZoom(), 2);
        EXPECT_EQ(colourOf(bytesOf(reader->tileData({1, 0, 0}))), QColor(Qt::red));
        EXPECT_EQ(colourOf(bytesOf(reader->tileData({1, 1, 1}))), QColor(Qt::blue));
        // XYZ (1, 0, 1) is TMS row 2 - 1 - 1 = 0 in column 0, but the tile stored in that row is
        // in column 1. On the next line, column 2 lies beyond the two columns of zoom 1.
        EXPECT_FALSE(found(reader->tileData({1, 0, 1}))) << "absent tile";
        EXPECT_FALSE(found(reader->tileData({1, 2, 0}))) << "outside the grid";
        EXPECT_FALSE(found(reader->tileData({5, 3, 3}))) << "absent zoom";
    }
}

TEST_F(MBTilesTest, ZoomRangeComesFromTheTilesWhenMetadataIsSilent) {
    const QString p = path("nometa.mbtiles");
    // No metadata table at all, and columns without types or an index: the zoom range can only
    // come from the rows, whose lowest and highest zooms are 3 and 7. The reader must also report
    // png although nothing in the file names a format.
    writeDatabase(p, "CREATE TABLE tiles (zoom_level, tile_column, tile_row, tile_data);",
                  [](sqlite3* db) {
                      insertTile(db, 3, 1, 1, pngTile(Qt::red));
                      insertTile(db, 7, 1, 1, pngTile(Qt::red));
                  });
    MBTilesReader reader;
    const Result<void> opened = reader.openFile(p);
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    EXPECT_EQ(reader.minZoom(), 3);
    EXPECT_EQ(reader.maxZoom(), 7);
    EXPECT_EQ(reader.format(), QStringLiteral("png"));
}

TEST_F(MBTilesTest, RejectsFilesThatAreNoRasterTileSet) {
    struct Case {
        const char* what;
        // Run inside the loop below, so each file is written just before it is opened. All cases
        // share one directory and therefore need different file names.
        std::function<QString()> make;
    } cases[] = {
        {"missing file", [&] { return path("nowhere.mbtiles"); }},
        {"text file",
         [&] {
             EXPECT_TRUE(writeFile(path("text.mbtiles"), "hello, I am not a database\n"));
             return path("text.mbtiles");
         }},
        {"empty file",
         [&] {
             // SQLite takes a file of zero bytes for a valid empty database, so opening it proves
             // nothing; the refusal has to come from the lack of tiles.
             EXPECT_TRUE(writeFile(path("empty.mbtiles"), ""));
             return path("empty.mbtiles");
         }},
        {"database without tiles",
         [&] {
             writeDatabase(path("other.mbtiles"), "CREATE TABLE bookmarks (name TEXT);");
             return path("other.mbtiles");
         }},
        {"vector tile set",
         [&] {
             // The tables are the same as in the good file; the format entry is what marks the
             // content as vector data.
             writeDatabase(path("vector.mbtiles"), kSchema, [](sqlite3* db) {
                 exec(db, "INSERT INTO metadata VALUES ('format', 'pbf');");
             });
             return path("vector.mbtiles");
         }},
        {"header destroyed",
         [&] {
             QByteArray bytes = goodBytes();
             // SQLite recognises a database by its first 16 bytes. Replacing them with as many
             // others keeps the length and every page in place, so only the signature is wrong.
             bytes.replace(0, 16, QByteArray(16, 'x'));
             EXPECT_TRUE(writeFile(path("header.mbtiles"), bytes));
             return path("header.mbtiles");
         }},
    };
    for (const Case& c : cases) {
        const QString p = c.make();
        MBTilesReader reader;
        const Result<void> opened = reader.openFile(p);
        EXPECT_FALSE(opened.ok()) << c.what;
        EXPECT_FALSE(opened.error().isEmpty()) << c.what;
        // A reader whose opening failed may still be asked for tiles and must find none.
        EXPECT_FALSE(found(reader.tileData({1, 0, 0}))) << c.what;

        // The source takes the same bad file without failing in its constructor: usable() reports
        // the trouble, and a request still gets exactly one answer, a failure, through the event
        // loop.
        MBTilesTileSource source(p);
        EXPECT_FALSE(source.usable().ok()) << c.what;
        TileAnswers answers(source);
        source.requestTile({1, 0, 0});
        EXPECT_EQ(answers.count(), 0) << c.what;
        ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 1; })) << c.what;
        EXPECT_EQ(answers.readyCount(), 0) << c.what;
    }
}

// A file cut or scribbled over in the middle may still open; whatever it
// yields, the reader must neither crash nor hand out a tile it did not read.
TEST_F(MBTilesTest, DamagedBodiesFailCleanly) {
    const QByteArray bytes = goodBytes();
    // Guards the fixed offsets below: first() must not be asked for more bytes than there are, and
    // the scribbling needs room beyond its starting point.
    ASSERT_GT(bytes.size(), 4096);
    QList<QByteArray> damaged;
    // The cuts keep only SQLite's 100-byte header, then a little more, then half, then all but the
    // last byte.
    for (qsizetype cut : {qsizetype(100), qsizetype(1024), bytes.size() / 2, bytes.size() - 1})
        damaged.append(bytes.first(cut));
    // Starts at 1024 so that the file header survives and the damage reaches the pages behind it.
    // Each copy has one damaged run of 64 bytes: a file of 8192 bytes would give seven copies,
    // damaged at 1024, 2048 and so on to 7168.
    for (qsizetype at = 1024; at < bytes.size(); at += 1024) {
        QByteArray b = bytes;
        // XOR with a value other than zero changes every byte it touches, which overwriting with a
        // constant would not guarantee. The bound with std::min keeps the run inside the array.
        for (qsizetype i = at; i < std::min(at + 64, b.size()); ++i) b[i] = char(0xA5 ^ b[i]);
        damaged.append(b);
    }
    for (const QByteArray& b : damaged) {
        MBTilesReader reader;
        // Refusing a damaged file is as good an outcome as opening it; only what an opened reader
        // hands out is examined.
        if (!reader.openBytes(b).ok()) continue;
        for (const TileKey& k : {TileKey{1, 0, 0}, TileKey{1, 1, 1}, TileKey{2, 0, 0}}) {
            const TileData data = reader.tileData(k);
            if (found(data)) {
                EXPECT_FALSE((*data)->isEmpty());
            }
        }
    }
}

// A file may hold views, and a view computes whatever it likes: a tile or
// metadata of many megabytes out of a few bytes of schema, or a lookup with no
// end where every row is heavy work. Memory and the reading thread stay safe.
// The query clock is the test's own: it stands still where the reader must
// succeed however slow the machine, and steps on each look where only the
// time limit can end the query.
TEST_F(MBTilesTest, HostileViewsCannotExhaustMemoryOrTime) {
    // The third case complements the second: each value is only a megabyte, but a hundred of them
    // make 100 MB, so the total needs a bound as well as the single value. In the last case no
    // length is below zero, so the recursion runs on without yielding a row. Its metadata states
    // the zooms, so they need not be sought in the endless view.
    struct Case {
        const char* what;
        const char* schema;
        bool lookupFails;  // with an error, rather than finding no tile
    } cases[] = {
        {"a tile of almost a gigabyte",
         "CREATE VIEW tiles AS SELECT 0 AS zoom_level, 0 AS tile_column, 0 AS tile_row,"
         " zeroblob(900000000) AS tile_data;",
         true},
        {"metadata values of twenty megabytes",
         "CREATE TABLE tiles (zoom_level, tile_column, tile_row, tile_data);"
         "CREATE VIEW metadata AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
         " LIMIT 3) SELECT 'key' || i AS name, printf('%*d', 20000000, i) AS value FROM n;",
         false},
        {"a hundred metadata values of a megabyte",
         "CREATE TABLE tiles (zoom_level, tile_column, tile_row, tile_data);"
         "CREATE VIEW metadata AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
         " LIMIT 100) SELECT 'key' || i AS name, printf('%*d', 1000000, i) AS value FROM n;",
         false},
        {"an endless lookup building megabytes on every row",
         "CREATE TABLE metadata (name TEXT, value TEXT);"
         "INSERT INTO metadata VALUES ('minzoom', '0'), ('maxzoom', '0');"
         "CREATE VIEW tiles AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
         " SELECT 0 AS zoom_level, 0 AS tile_column, 0 AS tile_row, i AS tile_data FROM n"
         " WHERE length(printf('%*d', 4000000, i)) < 0;",
         true},
    };
    int index = 0;
    for (const Case& c : cases) {
        const QString p = dir.filePath(QStringLiteral("hostile%1.mbtiles").arg(index++));
        writeDatabase(p, c.schema);
        // The clock and its switch are captured by reference and declared before the reader, so
        // they outlive it. New ones for each case let every file start with the clock standing
        // still.
        auto now = std::chrono::steady_clock::time_point{};
        bool clockRuns = false;
        MBTilesReader::QueryBudget budget;
        // With one millisecond added per look, this limit is spent after about twenty looks,
        // whatever the speed of the machine.
        budget.limit = std::chrono::milliseconds(20);
        budget.now = [&] {
            if (clockRuns) now += std::chrono::milliseconds(1);
            return now;
        };
        MBTilesReader reader(budget);
        const Result<void> opened = reader.openFile(p);
        ASSERT_TRUE(opened.ok()) << c.what << ": " << opened.error().toStdString();
        qsizetype kept = 0;
        for (const QString& value : reader.metadata()) kept += value.size();
        // The bound is 1,048,576 characters over all values together. One value of 1,000,000 would
        // fit, two would not.
        EXPECT_LT(kept, 1 << 20) << c.what;
        // Switched on only after opening, which has to succeed in all four cases, and only where
        // the lookup is expected to fail.
        clockRuns = c.lookupFails;
        const TileData tile = reader.tileData({0, 0, 0});
        EXPECT_FALSE(found(tile)) << c.what;
        // Tells a failure from an absent tile: an error text must be there exactly when the case
        // expects one.
        EXPECT_EQ(tile.error().isEmpty(), !c.lookupFails) << c.what;
        // A query that was refused or cut short must not cost the connection; the reader stays
        // open.
        EXPECT_TRUE(reader.isOpen()) << c.what;
    }
}

// The guard ends a query once its budget is spent on the reader's clock, and
// a query within its budget is left alone: both on a clock the test moves.
TEST_F(MBTilesTest, QueryBudgetIsMeasuredOnTheGivenClock) {
    const QString p = dir.filePath(QStringLiteral("slow.mbtiles"));
    // The view counts to 200000 before it yields its single row, which gives the guard many
    // chances to look at the clock. The blob need not decode, as only its presence is checked.
    writeDatabase(p,
                  "CREATE TABLE metadata (name TEXT, value TEXT);"
                  "CREATE VIEW tiles AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1"
                  " FROM n LIMIT 200000) SELECT 0 AS zoom_level, 0 AS tile_column,"
                  " 0 AS tile_row, x'89504e47' AS tile_data FROM n WHERE i = 200000;");
    struct Case {
        std::chrono::milliseconds perLook;
        bool interrupted;
    } cases[] = {{std::chrono::milliseconds(0), false}, {std::chrono::milliseconds(100), true}};
    for (const Case& c : cases) {
        auto now = std::chrono::steady_clock::time_point{};
        MBTilesReader::QueryBudget budget;
        // Moves the time on before returning it. With a step of 0 no time ever passes, so the long
        // query must finish; with 100 ms per look the budget is soon spent.
        budget.now = [&] { return now += c.perLook; };
        MBTilesReader reader(budget);
        const Result<void> opened = reader.openFile(p);
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        const TileData tile = reader.tileData({0, 0, 0});
        EXPECT_EQ(found(tile), !c.interrupted) << c.perLook.count();
        // "interrupted" is SQLite's own text for a query stopped from outside, so this confirms
        // that the guard ended it and not some other error.
        EXPECT_EQ(tile.error().contains(QLatin1String("interrupted")), c.interrupted)
            << tile.error().toStdString();
    }
}

TEST_F(MBTilesTest, SourceDeliversTilesAndFailsMissingOnes) {
    MBTilesTileSource source(good);
    ASSERT_TRUE(source.usable().ok()) << source.usable().error().toStdString();
    EXPECT_EQ(source.maxZoom(), 2);
    TileAnswers answers(source);
    source.requestTile({1, 0, 0});
    source.requestTile({1, 1, 0});  // not in the file
    source.requestTile({2, 0, 0});  // in the file, but not an image
    EXPECT_EQ(answers.count(), 0);
    ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 3; }));
    // Answers may come in any order, so they are matched by key and not by position.
    for (const TileAnswers::Answer& a : answers.answers) {
        if (a.key == TileKey{1, 0, 0}) {
            ASSERT_TRUE(a.reason.isEmpty()) << a.reason.toStdString();
            EXPECT_EQ(a.image.pixelColor(100, 100), QColor(Qt::red));
        } else {
            EXPECT_FALSE(a.reason.isEmpty()) << a.key.toString().toStdString();
        }
    }
    // Again, now from the memory cache: still answered later, still red.
    source.requestTile({1, 0, 0});
    EXPECT_EQ(answers.count(), 3);
    ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 4; }));
    EXPECT_EQ(answers.answers[3].image.pixelColor(0, 0), QColor(Qt::red));
}

// A slow or hostile file must not stall the interface: after the file is
// opened, no query runs on the thread that asks for tiles. The reader's clock
// runs at the start of every query, so the threads it runs on are the
// threads that query.
TEST_F(MBTilesTest, TilesAreReadOffTheAskingThread) {
    // The clock runs on whichever thread queries while the test reads the list from its own, so
    // both sides take this lock. Mutex, list and budget are declared before the source and so
    // outlive it.
    QMutex mutex;
    QList<QThread*> queried;
    MBTilesReader::QueryBudget budget;
    budget.now = [&] {
        QMutexLocker lock(&mutex);
        queried.append(QThread::currentThread());
        // Real time is returned, so the reader's usual limit applies and the clock merely records
        // who asks.
        return std::chrono::steady_clock::now();
    };
    MBTilesTileSource source(good, budget);
    ASSERT_TRUE(source.usable().ok()) << source.usable().error().toStdString();
    {
        // The inner block gives the mutex back before any tile is requested.
        QMutexLocker lock(&mutex);
        queried.clear();  // opening reads the metadata here, once
    }
    TileAnswers answers(source);
    const TileKey keys[] = {{1, 0, 0}, {1, 1, 1}, {1, 1, 0}, {2, 0, 0}};
    for (const TileKey& key : keys) source.requestTile(key);
    ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 4; }));
    // Just the red and the blue tile come back as images; the other two keys are answered with a
    // failure.
    EXPECT_EQ(answers.readyCount(), 2);
    // Taken only once all answers are in. Held during the wait, it would block the reading threads
    // inside the clock and no tile could arrive. As the last local it is also released before the
    // source is destroyed.
    QMutexLocker lock(&mutex);
    EXPECT_FALSE(queried.isEmpty()) << "the tiles were read without the reader";
    EXPECT_FALSE(queried.contains(QThread::currentThread()))
        << "a tile was read on the thread that asked for it";
}

TEST_F(MBTilesTest, SourceRefusesTilesLargerThanAnyTileSet) {
    const QString file = path("huge.mbtiles");
    writeDatabase(file, kSchema, [](sqlite3* db) {
        exec(db,
             "INSERT INTO metadata VALUES ('format', 'png'), ('minzoom', '0'), "
             "('maxzoom', '1');");
        insertTile(db, 0, 0, 0, hugePng(4096));
        // TMS row 1 of zoom 1 is XYZ (1, 0, 0), the second key requested below.
        insertTile(db, 1, 0, 1, hugePng(1024));  // as large as a tile may be
    });
    MBTilesTileSource source(file);
    ASSERT_TRUE(source.usable().ok()) << source.usable().error().toStdString();
    TileAnswers answers(source);
    source.requestTile({0, 0, 0});
    source.requestTile({1, 0, 0});
    ASSERT_TRUE(runEventLoopUntil([&] { return answers.count() == 2; }));
    // The two answers may come in either order. Refusing the large tile must leave the other one
    // unaffected.
    for (const TileAnswers::Answer& a : answers.answers) {
        if (a.key == TileKey{0, 0, 0}) {
            EXPECT_TRUE(a.image.isNull());
            EXPECT_TRUE(a.reason.contains(QLatin1String("refused"))) << a.reason.toStdString();
        } else {
            EXPECT_TRUE(a.reason.isEmpty()) << a.reason.toStdString();
            EXPECT_EQ(a.image.size(), QSize(1024, 1024));
        }
    }
}

}  // namespace
