/*
 * Turns the stored settings into concrete services: each make method looks at one enum and returns
 * a new object behind its interface, handed just the settings it needs. The settings are taken in
 * at construction and not changed afterwards. Offline tile sources have one basemap object in
 * common, while the HTTP one gets its disk folder from tileCacheDirectory().
 */
#include "map/services/MapServiceFactory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QUrl>

#include "map/geocoding/GazetteerGeocoder.h"
#include "map/geocoding/NominatimGeocoder.h"
#include "map/position/GpsdPositionSensor.h"
#include "map/position/QtPositionSensor.h"
#include "map/position/ReplayPositionSensor.h"
#include "map/tiles/BasemapFile.h"
#include "map/tiles/HttpTileSource.h"
#include "map/tiles/MBTilesTileSource.h"
#include "map/tiles/OfflineBasemapTileSource.h"

// basemap_ reads the member paths_, which works because the class declares paths_ ahead of
// basemap_; reordering those members would break it.
MapServiceFactory::MapServiceFactory(MapServiceSettings settings, Paths paths)
    : settings_(std::move(settings)),
      paths_(std::move(paths)),
      basemap_(std::make_shared<BasemapFile>(
          QDir(paths_.dataDirectory)
              .filePath(QStringLiteral("data/") + OfflineBasemapTileSource::defaultFileName()))) {}

QString MapServiceFactory::tileCacheDirectory() const {
    if (paths_.cacheDirectory.isEmpty() || settings_.tileUrlTemplate.isEmpty()) return {};
    // Hashing the template gives a folder name of fixed length without a URL's slashes and braces:
    // 16 hex digits, the first 8 bytes of the SHA-1. A changed template, even in its query, gets
    // another folder.
    const QByteArray id =
        QCryptographicHash::hash(settings_.tileUrlTemplate.toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return QDir(paths_.cacheDirectory).filePath(QStringLiteral("tiles/") + QString::fromLatin1(id));
}

std::unique_ptr<TileSource> MapServiceFactory::makeTileSource() const {
    switch (settings_.mapSource) {
        case MapServiceSettings::MapSource::Http: {
            HttpTileSource::Options options;
            options.urlTemplate = settings_.tileUrlTemplate;
            options.key = settings_.mapKey;
            options.diskCacheDirectory = tileCacheDirectory();
            return std::make_unique<HttpTileSource>(options);
        }
        case MapServiceSettings::MapSource::MBTiles:
            return std::make_unique<MBTilesTileSource>(settings_.mbtilesPath);
        case MapServiceSettings::MapSource::Offline:
            break;
    }
    return std::make_unique<OfflineBasemapTileSource>(basemap_);
}

std::unique_ptr<AddressGeocoder> MapServiceFactory::makeGeocoder() const {
    if (settings_.geocoder == MapServiceSettings::Geocoder::Nominatim)
        return std::make_unique<NominatimGeocoder>(QUrl(settings_.nominatimUrl), settings_.mapKey);
    return std::make_unique<GazetteerGeocoder>(
        QDir(paths_.dataDirectory).filePath(QStringLiteral("data")), settings_.stopFeeds);
}

// The desktop id is read here, so setDesktopId() has to come before this call to have an effect on
// the sensor.
std::unique_ptr<PositionSensor> MapServiceFactory::makePositionSensor() const {
    switch (settings_.position) {
        case MapServiceSettings::Position::Gpsd:
            return std::make_unique<GpsdPositionSensor>(settings_.gpsdHost, settings_.gpsdPort);
        case MapServiceSettings::Position::Replay:
            return std::make_unique<ReplayPositionSensor>(settings_.replayFile,
                                                          settings_.replaySpeed);
        case MapServiceSettings::Position::System:
            break;
    }
    return std::make_unique<QtPositionSensor>(desktopId_);
}
