#include "map/tiles/MBTilesReader.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

// Queries are bounded in time (QueryBudget, by default a second: far above
// any honest lookup, short enough that a hostile schema such as a view with a
// runaway recursive query cannot hang the reading thread). A count of steps
// would not do: one step of a view can build a string of megabytes.
constexpr int kProgressStep = 100;  // steps between looks at the clock

// No string or blob, stored or computed, may grow past this: far above any
// raster tile, and a few bytes of view (zeroblob, a printf width) can
// otherwise ask for a gigabyte.
constexpr int kMaxValueBytes = 8 * 1024 * 1024;
// Metadata rows longer than this are left out, so that a thousand of them
// stay small; honest ones are a few words.
constexpr int kMaxMetadataRowBytes = 16 * 1024;

}  // namespace

MBTilesReader::MBTilesReader() = default;

MBTilesReader::MBTilesReader(QueryBudget budget) : budget_(std::move(budget)) {}

void MBTilesReader::startQueryClock() {
    queryDeadline_ = budget_.now() + budget_.limit;
}

int MBTilesReader::progressGuard(void* reader) {
    auto* self = static_cast<MBTilesReader*>(reader);
    return self->budget_.now() > self->queryDeadline_ ? 1 : 0;
}

MBTilesReader::~MBTilesReader() {
    close();
}

void MBTilesReader::close() {
    sqlite3_finalize(tileQuery_);
    tileQuery_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
    metadata_.clear();
    minZoom_ = maxZoom_ = 0;
}

QString MBTilesReader::sqliteError() const {
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("no database");
}

Error MBTilesReader::fail(QString reason) {
    close();
    return Error{std::move(reason)};
}

Result<void> MBTilesReader::openFile(const QString& path) {
    close();
    const QByteArray name = path.toUtf8();
    if (sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return fail(QStringLiteral("cannot open %1: %2").arg(path, sqliteError()));
    return finishOpen();
}

Result<void> MBTilesReader::openBytes(const QByteArray& bytes) {
    close();
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        return fail(sqliteError());
    const sqlite3_int64 size = bytes.size();
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(size > 0 ? size : 1));
    if (!copy) return fail(QStringLiteral("out of memory"));
    if (size > 0) std::memcpy(copy, bytes.constData(), size_t(size));
    // SQLite owns `copy` from here on, even when this call fails.
    if (sqlite3_deserialize(db_, "main", copy, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) !=
        SQLITE_OK)
        return fail(sqliteError());
    return finishOpen();
}

Result<void> MBTilesReader::finishOpen() {
    // Views and triggers in the file must not call functions with side effects.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    sqlite3_progress_handler(db_, kProgressStep, &MBTilesReader::progressGuard, this);

    startQueryClock();
    if (sqlite3_prepare_v2(db_,
                           "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND "
                           "tile_column = ?2 AND tile_row = ?3",
                           -1, &tileQuery_, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("not an MBTiles file: %1").arg(sqliteError()));

    // The metadata table is required by the format, but a tile set without
    // it still shows fine: take what is there.
    sqlite3_stmt* meta = nullptr;
    startQueryClock();
    if (sqlite3_prepare_v2(db_, "SELECT name, value FROM metadata", -1, &meta, nullptr) ==
        SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(meta)) == SQLITE_ROW) {
            const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(meta, 0));
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(meta, 1));
            const int bytes = sqlite3_column_bytes(meta, 0) + sqlite3_column_bytes(meta, 1);
            if (n && metadata_.size() < 1000 && bytes <= kMaxMetadataRowBytes)
                metadata_.insert(QString::fromUtf8(n), QString::fromUtf8(v ? v : ""));
        }
        sqlite3_finalize(meta);
        if (rc != SQLITE_DONE)
            return fail(QStringLiteral("damaged MBTiles metadata: %1").arg(sqliteError()));
    }

    if (format() == QLatin1String("pbf"))
        return fail(QStringLiteral("vector MBTiles are not supported, only raster tiles"));

    bool minOk = false;
    bool maxOk = false;
    minZoom_ = metadata_.value(QStringLiteral("minzoom")).toInt(&minOk);
    maxZoom_ = metadata_.value(QStringLiteral("maxzoom")).toInt(&maxOk);
    if (!minOk || !maxOk) {
        sqlite3_stmt* range = nullptr;
        startQueryClock();
        if (sqlite3_prepare_v2(db_, "SELECT MIN(zoom_level), MAX(zoom_level) FROM tiles", -1,
                               &range, nullptr) == SQLITE_OK &&
            sqlite3_step(range) == SQLITE_ROW) {
            if (!minOk) minZoom_ = sqlite3_column_int(range, 0);
            if (!maxOk) maxZoom_ = sqlite3_column_int(range, 1);
        }
        sqlite3_finalize(range);
    }
    minZoom_ = std::clamp(minZoom_, 0, 30);
    maxZoom_ = std::clamp(maxZoom_, minZoom_, 30);
    return {};
}

QString MBTilesReader::format() const {
    const QString f = metadata_.value(QStringLiteral("format")).trimmed().toLower();
    return f.isEmpty() ? QStringLiteral("png") : f;
}

Result<std::optional<QByteArray>> MBTilesReader::tileData(const TileKey& key) {
    if (!tileQuery_) return Error{QStringLiteral("no file open")};
    if (!key.isValid()) return std::optional<QByteArray>();
    sqlite3_reset(tileQuery_);
    sqlite3_bind_int(tileQuery_, 1, key.z);
    sqlite3_bind_int(tileQuery_, 2, key.x);
    sqlite3_bind_int(tileQuery_, 3, tmsRow(key));
    startQueryClock();
    const int rc = sqlite3_step(tileQuery_);
    Result<std::optional<QByteArray>> result = std::optional<QByteArray>();
    if (rc == SQLITE_ROW) {
        const void* blob = sqlite3_column_blob(tileQuery_, 0);
        const int size = sqlite3_column_bytes(tileQuery_, 0);
        if (blob && size > 0)
            result = std::optional<QByteArray>(QByteArray(static_cast<const char*>(blob), size));
    } else if (rc != SQLITE_DONE) {
        result =
            Error{QStringLiteral("cannot read tile %1: %2").arg(key.toString(), sqliteError())};
    }
    sqlite3_reset(tileQuery_);
    return result;
}
