#include "map/tiles/MBTilesReader.h"

#include <algorithm>
#include <chrono>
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

MBTilesReader::~MBTilesReader() {
    close();
}

void MBTilesReader::close() {
    tileQuery_ = SqliteStatement();
    db_.close();
    metadata_.clear();
    minZoom_ = maxZoom_ = 0;
}

Error MBTilesReader::fail(QString reason) {
    close();
    return Error{std::move(reason)};
}

Result<void> MBTilesReader::openFile(const QString& path) {
    close();
    if (Result<void> opened = db_.openReadOnly(path); !opened)
        return fail(QStringLiteral("cannot open %1: %2").arg(path, opened.error()));
    return finishOpen();
}

Result<void> MBTilesReader::openBytes(const QByteArray& bytes) {
    close();
    if (Result<void> opened = db_.openReadOnlyCopy(bytes); !opened) return fail(opened.error());
    return finishOpen();
}

Result<void> MBTilesReader::finishOpen() {
    // Before the first look at the file: views and triggers in it must not
    // call functions with side effects, no value may grow past the limit and
    // no query may run past its budget.
    Result<void> guarded = db_.hardenSchema();
    if (guarded) guarded = db_.setLengthLimit(kMaxValueBytes);
    if (guarded)
        guarded =
            db_.setProgressGuard(kProgressStep, [this] { return budget_.now() > queryDeadline_; });
    if (!guarded) return fail(guarded.error());

    // Every result column is named with AS: SQLite leaves other names unsaid.
    startQueryClock();
    Result<SqliteStatement> tileQuery =
        db_.prepare(QStringLiteral("SELECT tile_data AS tile_data FROM tiles WHERE zoom_level = "
                                   "?1 AND tile_column = ?2 AND tile_row = ?3"));
    if (!tileQuery) return fail(QStringLiteral("not an MBTiles file: %1").arg(tileQuery.error()));
    tileQuery_ = std::move(tileQuery).value();

    // The metadata table is required by the format, but a tile set without
    // it still shows fine: take what is there.
    startQueryClock();
    if (Result<SqliteStatement> meta =
            db_.prepare(QStringLiteral("SELECT name AS name, value AS value FROM metadata"))) {
        Result<SqliteStatement::Step> row = meta.value().step();
        for (; row && *row == SqliteStatement::Step::Row; row = meta.value().step()) {
            const SqliteStatement& m = meta.value();
            const qint64 bytes = m.columnBytes(u"name") + m.columnBytes(u"value");
            if (!m.isNull(u"name") && metadata_.size() < 1000 && bytes <= kMaxMetadataRowBytes)
                metadata_.insert(m.columnText(u"name"), m.columnText(u"value"));
        }
        if (!row) return fail(QStringLiteral("damaged MBTiles metadata: %1").arg(row.error()));
    }

    if (format() == QLatin1String("pbf"))
        return fail(QStringLiteral("vector MBTiles are not supported, only raster tiles"));

    bool minOk = false;
    bool maxOk = false;
    minZoom_ = metadata_.value(QStringLiteral("minzoom")).toInt(&minOk);
    maxZoom_ = metadata_.value(QStringLiteral("maxzoom")).toInt(&maxOk);
    if (!minOk || !maxOk) {
        startQueryClock();
        Result<SqliteStatement> range = db_.prepare(
            QStringLiteral("SELECT MIN(zoom_level) AS lowest, MAX(zoom_level) AS highest "
                           "FROM tiles"));
        // Without the range, or on a failure, the zoom levels stay as they are.
        if (range) {
            const Result<SqliteStatement::Step> row = range.value().step();
            if (row && *row == SqliteStatement::Step::Row) {
                // As an int, as SQLite reads one: the low 32 bits, clamped below.
                if (!minOk) minZoom_ = static_cast<int>(range->columnInt64(u"lowest"));
                if (!maxOk) maxZoom_ = static_cast<int>(range->columnInt64(u"highest"));
            }
        }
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
    if (!tileQuery_.isPrepared()) return Error{QStringLiteral("no file open")};
    if (!key.isValid()) return std::optional<QByteArray>();
    tileQuery_.reset();
    Result<void> bound = tileQuery_.bindInt(1, key.z);
    if (bound) bound = tileQuery_.bindInt(2, key.x);
    if (bound) bound = tileQuery_.bindInt(3, tmsRow(key));
    Result<std::optional<QByteArray>> result = std::optional<QByteArray>();
    if (!bound) {
        result =
            Error{QStringLiteral("cannot read tile %1: %2").arg(key.toString(), bound.error())};
    } else {
        startQueryClock();
        const Result<SqliteStatement::Step> row = tileQuery_.step();
        if (!row) {
            result =
                Error{QStringLiteral("cannot read tile %1: %2").arg(key.toString(), row.error())};
        } else if (*row == SqliteStatement::Step::Row) {
            QByteArray data = tileQuery_.columnBlob(u"tile_data");
            if (!data.isEmpty()) result = std::optional<QByteArray>(std::move(data));
        }
    }
    tileQuery_.reset();
    return result;
}
