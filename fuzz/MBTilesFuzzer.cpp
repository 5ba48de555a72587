// MBTiles databases as a damaged download or a hostile file could hold them.
// Opening either succeeds with sane zoom levels or fails with a reason; tile
// lookups on an open file come back soon (libFuzzer's timeout catches one
// that does not) with real bytes or nothing.
#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "map/tiles/MBTilesReader.h"

namespace {

void checkTile(MBTilesReader& reader, const TileKey& key) {
    const Result<std::optional<QByteArray>> tile = reader.tileData(key);
    if (!tile.ok())
        FUZZ_CHECK(!tile.error().isEmpty());
    else if (*tile)
        FUZZ_CHECK(!(*tile)->isEmpty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MBTilesReader reader;
    // The same checks and queries as on a file; SQLite reads the pages from
    // memory instead of the disk.
    const Result<void> opened =
        reader.openBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!opened.ok()) {
        FUZZ_CHECK(!reader.isOpen());
        FUZZ_CHECK(!opened.error().isEmpty());
        FUZZ_CHECK(reader.metadata().isEmpty());
        FUZZ_CHECK(!reader.tileData(TileKey{0, 0, 0}).ok());
        return 0;
    }
    FUZZ_CHECK(reader.isOpen());
    FUZZ_CHECK(reader.minZoom() >= 0 && reader.minZoom() <= reader.maxZoom() &&
               reader.maxZoom() <= 30);
    FUZZ_CHECK(!reader.format().isEmpty() && reader.format() != QLatin1String("pbf"));

    // The corners of the first two zoom levels the file claims, and keys
    // outside any grid. Few lookups: each may run up to the reader's time
    // limit on a hostile file, and all of them must fit in libFuzzer's.
    for (int z = reader.minZoom(); z <= std::min(reader.maxZoom(), reader.minZoom() + 1); ++z) {
        const int last = (1 << z) - 1;
        checkTile(reader, TileKey{z, 0, 0});
        checkTile(reader, TileKey{z, last, last});
    }
    // Keys outside any grid name no tile, and are no failure of the file.
    for (const TileKey& key : {TileKey{-1, 0, 0}, TileKey{2, 4, 0}}) {
        const Result<std::optional<QByteArray>> tile = reader.tileData(key);
        FUZZ_CHECK(tile.ok() && !*tile);
    }
    FUZZ_CHECK(reader.isOpen());
    return 0;
}
