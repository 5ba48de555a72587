#pragma once
// Builds the map services that MapServiceSettings chose: the tile source, the
// geocoder and the position sensor. The caller owns what it gets (parent the
// QObjects or keep the pointers). Nothing here touches the network or the
// sensors yet; each service starts its work at its first use. Owns the offline
// basemap's data file, which every offline tile source it makes shares.
#include <QString>
#include <memory>

#include "map/services/MapServiceSettings.h"

class AddressGeocoder;
class BasemapFile;
class PositionSensor;
class TileSource;

class MapServiceFactory {
public:
    struct Paths {
        // Torvel's data directory: holds data/basemap.bin and data/places.tsv.
        QString dataDirectory;
        // Where HTTP tiles are cached on disk; empty for no disk cache.
        QString cacheDirectory;
    };

    MapServiceFactory(MapServiceSettings settings, Paths paths);

    std::unique_ptr<TileSource> makeTileSource() const;
    std::unique_ptr<AddressGeocoder> makeGeocoder() const;
    std::unique_ptr<PositionSensor> makePositionSensor() const;
    // The desktop entry the platform's location service knows the program by
    // (GeoClue's agent authorises by it); empty leaves Qt's default, the
    // application's name.
    void setDesktopId(const QString& id) { desktopId_ = id; }

    // The disk cache of one tile server: servers never share cached tiles.
    QString tileCacheDirectory() const;

    const MapServiceSettings& settings() const { return settings_; }

private:
    MapServiceSettings settings_;
    Paths paths_;
    QString desktopId_;
    std::shared_ptr<BasemapFile> basemap_;
};
