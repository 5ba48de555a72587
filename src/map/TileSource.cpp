/*
 * Gives a tile source its construction and a highest zoom of 19.
 */
#include "map/TileSource.h"

TileSource::TileSource(QObject* parent) : QObject(parent) {}

TileSource::~TileSource() = default;

int TileSource::maxZoom() const {
    return 19;
}
