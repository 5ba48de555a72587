#pragma once
// Draws one tile of the offline basemap from BasemapData: sea as the
// background, land, coastline, country borders, a faint graticule (so a pan
// shows even where the data is empty, at street zooms) and places as dots
// with names. A pure function of the data and the tile key, safe to call
// from several threads at once; neighbouring tiles agree at their edges.
#include <QImage>
#include <QRgb>

#include "map/tiles/BasemapData.h"
#include "map/geometry/TileKey.h"

namespace BasemapRenderer {

inline constexpr QRgb kSea = 0xFFAAD3DF;
inline constexpr QRgb kLand = 0xFFF2EFE9;
inline constexpr QRgb kCoast = 0xFF8FBCCB;
inline constexpr QRgb kBorder = 0xFF9E9AA8;
inline constexpr QRgb kLabel = 0xFF2E3440;

// The lowest population that earns a place a label at this zoom.
quint32 minPopulationAt(int zoom);

QImage render(const BasemapData& data, const TileKey& key, int tileSize = 256);

}  // namespace BasemapRenderer
