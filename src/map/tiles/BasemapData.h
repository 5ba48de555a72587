#pragma once
// The vector data of the offline basemap (land, coast, borders, places), as
// scripts/make-basemap.js writes it to basemap.bin, decoded once and then
// only read: by all render threads at once without locks. Whoever loads it
// owns it (a BasemapFile, held by the tile sources that draw from it); there
// is no copy shared behind anyone's back. Coordinates are Web Mercator world units,
// the world being the square [0, 1] x [0, 1] (x east, y south).
// fromBytes() trusts nothing in its input: a damaged file is an error value.
#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>

#include "core/Result.h"

class BasemapData {
public:
    enum class LayerKind { Land = 1, Coast = 2, Border = 3 };

    struct Feature {
        QRectF bounds;  // world units
        int firstRing = 0;
        int ringCount = 0;
    };
    struct Layer {
        LayerKind kind = LayerKind::Land;
        int minZoom = 0;
        int maxZoom = 30;
        QList<Feature> features;
    };
    struct Place {
        QString name;
        QPointF world;
        quint32 population = 0;
    };

    QList<Layer> layers;
    // Ring r spans points[ringStart[r]] up to points[ringStart[r + 1]].
    QList<int> ringStart{0};
    QList<QPointF> points;
    QList<Place> places;  // most populous first

    int ringSize(int ring) const { return ringStart[ring + 1] - ringStart[ring]; }
    const QPointF* ringPoints(int ring) const { return points.constData() + ringStart[ring]; }

    static Result<BasemapData> fromBytes(const QByteArray& bytes);

    // Reads and decodes the file at `path`; each call loads it anew.
    static Result<std::shared_ptr<const BasemapData>> fromFile(const QString& path);
};
