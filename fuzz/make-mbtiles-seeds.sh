#!/usr/bin/env bash
# Writes the MBTiles seeds of fuzz_mbtiles: tiny databases (512-byte pages)
# in the three shapes tile sets come in, and two hostile ones. Needs the
# sqlite3 shell; run it again only to change the seeds.
set -euo pipefail
out="$(dirname "$0")/corpus/mbtiles"
mkdir -p "$out"
rm -f "$out"/*.mbtiles

# The plain layout, with every metadata row the reader looks at.
sqlite3 "$out/plain.mbtiles" <<'SQL'
PRAGMA page_size = 512;
CREATE TABLE metadata (name TEXT, value TEXT);
CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);
CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row);
INSERT INTO metadata VALUES ('name', 'seed'), ('format', 'png'), ('minzoom', '0'), ('maxzoom', '2');
INSERT INTO tiles VALUES (0, 0, 0, x'89504e470d0a1a0a'), (1, 1, 0, x'ffd8ffe0'), (2, 3, 0, x'00');
SQL

# No metadata table: the zoom range comes from the tiles themselves.
sqlite3 "$out/no-metadata.mbtiles" <<'SQL'
PRAGMA page_size = 512;
CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);
INSERT INTO tiles VALUES (3, 0, 7, x'0102'), (5, 31, 0, x'0304');
SQL

# The deduplicating layout: tiles is a view joining a map to shared images.
sqlite3 "$out/deduplicated.mbtiles" <<'SQL'
PRAGMA page_size = 512;
CREATE TABLE metadata (name TEXT, value TEXT);
CREATE TABLE map (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_id TEXT);
CREATE TABLE images (tile_id TEXT, tile_data BLOB);
CREATE UNIQUE INDEX map_index ON map (zoom_level, tile_column, tile_row);
CREATE UNIQUE INDEX images_id ON images (tile_id);
CREATE VIEW tiles AS SELECT map.zoom_level AS zoom_level, map.tile_column AS tile_column,
  map.tile_row AS tile_row, images.tile_data AS tile_data
  FROM map JOIN images ON images.tile_id = map.tile_id;
INSERT INTO metadata VALUES ('format', 'jpg'), ('minzoom', '1');
INSERT INTO images VALUES ('sea', x'ffd8ffe000104a464946');
INSERT INTO map VALUES (1, 0, 0, 'sea'), (1, 1, 1, 'sea');
SQL

# Views that ask for more than any tile set needs: a tile of almost a
# gigabyte, and metadata values of ever more kilobytes. Cheap to refuse, and
# a start for the fuzzer's search of computed schemas.
sqlite3 "$out/huge-tile.mbtiles" <<'SQL'
PRAGMA page_size = 512;
CREATE VIEW tiles AS SELECT 0 AS zoom_level, 0 AS tile_column, 0 AS tile_row,
  zeroblob(900000000) AS tile_data;
SQL
sqlite3 "$out/huge-metadata.mbtiles" <<'SQL'
PRAGMA page_size = 512;
CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);
CREATE VIEW metadata AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 30)
  SELECT 'key' || i AS name, printf('%*d', i * 1000, i) AS value FROM n;
SQL
ls -l "$out"
