#pragma once
// Reads raster tiles out of an MBTiles file (a SQLite database with a
// `metadata` table of name/value pairs and a `tiles` table addressed by zoom,
// column and TMS row). Opens read-only and trusts nothing in the file: a
// file that is not an MBTiles database, or is damaged, gives an error value,
// never a crash, and no query runs without bound. Owns its SQLite connection;
// use it from one thread at a time.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "core/Result.h"
#include "core/SqliteDatabase.h"
#include "core/SqliteStatement.h"
#include "map/geometry/TileKey.h"

class MBTilesReader {
public:
    // How long one query may run before it is interrupted, and the clock that
    // measures it. Tests pass a clock of their own so that no case depends on
    // how fast the machine is.
    struct QueryBudget {
        using Clock = std::function<std::chrono::steady_clock::time_point()>;
        std::chrono::milliseconds limit{1000};
        Clock now = [] { return std::chrono::steady_clock::now(); };
    };

    MBTilesReader();
    explicit MBTilesReader(QueryBudget budget);
    ~MBTilesReader();
    MBTilesReader(const MBTilesReader&) = delete;
    MBTilesReader& operator=(const MBTilesReader&) = delete;

    // Each fails, with the reason, when the file is not usable. The reader is
    // opened in place rather than made by a factory: SQLite's query guard
    // holds its address, and one that failed to open stays a valid object
    // whose every lookup fails, which is how its owner keeps it.
    Result<void> openFile(const QString& path);
    // The same checks on a copy of the bytes held in memory (for fuzzing and
    // for files that come from somewhere else than the disk).
    Result<void> openBytes(const QByteArray& bytes);

    bool isOpen() const { return tileQuery_.isPrepared(); }

    const QHash<QString, QString>& metadata() const { return metadata_; }
    QString format() const;  // "png", "jpg", "webp", ...; "png" when unsaid
    int minZoom() const { return minZoom_; }
    int maxZoom() const { return maxZoom_; }

    // The stored bytes of the tile with this XYZ key; nothing when the file
    // has no such tile; a failure when it cannot be read.
    Result<std::optional<QByteArray>> tileData(const TileKey& key);

    // MBTiles count rows from the south (TMS); slippy maps from the north.
    static int tmsRow(const TileKey& key) { return (1 << key.z) - 1 - key.y; }

private:
    Result<void> finishOpen();
    Error fail(QString reason);
    void close();
    void startQueryClock();

    SqliteDatabase db_;
    // Made by db_, so declared after it: it goes first.
    SqliteStatement tileQuery_;
    QHash<QString, QString> metadata_;
    int minZoom_ = 0;
    int maxZoom_ = 0;
    QueryBudget budget_;
    // The query guard's deadline, set before each query.
    std::chrono::steady_clock::time_point queryDeadline_;
};
