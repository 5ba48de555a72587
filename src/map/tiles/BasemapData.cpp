/*
 * Decodes the packed basemap into flat lists of points, rings, features and places that are ready
 * to draw. fromFile() reads the bytes and fromBytes() checks the header, unpacks the payload and
 * walks it once with a Cursor, projecting each coordinate with toWorld() on the way. The stream
 * has no markers between its parts, so the order of the reads is the format. A Cursor that has
 * failed stays failed and yields zeros, which ends the loops and lets one check at the end catch a
 * truncated file.
 */
#include "map/tiles/BasemapData.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace {

constexpr double kUnitsPerDegree = 1e4;
constexpr double kPlaceUnitsPerDegree = 1e5;
// The latitude at which the Web Mercator square ends, where y reaches 0 in the north and 1 in the
// south.
constexpr double kMaxLatitude = 85.05112877980659;
constexpr quint32 kMaxPayload = 24u * 1024 * 1024;
// Longitudes and latitudes in file units stay well inside this.
constexpr qint64 kMaxCoordinate = 400 * 10000;

// Longitude comes first. The clamp keeps the poles, where the projection runs to infinity, on the
// edge of the square. Longitude is not clamped, so 200 degrees gives an x of about 1.056; the
// point (0, 0) lands on (0.5, 0.5).
QPointF toWorld(double lng, double lat) {
    lat = std::clamp(lat, -kMaxLatitude, kMaxLatitude);
    const double phi = lat * std::numbers::pi / 180.0;
    const double x = (lng + 180.0) / 360.0;
    const double y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0;
    return {x, y};
}

// Reads the varint stream; every read is bounded by the bytes that are left,
// so a hostile count cannot make it allocate or loop past the input.
class Cursor {
public:
    explicit Cursor(const QByteArray& b) : p_(b.constData()), end_(p_ + b.size()) {}
    bool ok() const { return ok_; }
    qint64 left() const { return end_ - p_; }

    // Seven bits per byte, lowest first, with the high bit set on all but the last byte: AC 02 is
    // 44 + 2 * 128 = 300. A number that has not ended after ten bytes fails.
    quint64 varint() {
        quint64 v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p_ >= end_) return fail();
            const auto byte = static_cast<unsigned char>(*p_++);
            v |= quint64(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return v;
        }
        return fail();
    }
    // Signs alternate so that small negative numbers stay short: 0, 1, 2, 3 stand for 0, -1, 1,
    // -2. The limit keeps results within 2^61 either way, so callers can take absolute values
    // without overflow.
    qint64 zigzag() {
        const quint64 v = varint();
        if (v > (quint64(1) << 62)) return qint64(fail());
        return (v & 1) ? -qint64(v >> 1) - 1 : qint64(v >> 1);
    }
    // A count of items each taking at least `minBytes`.
    qint64 count(int minBytes) {
        const quint64 n = varint();
        // With 20 bytes left and items of at least 5, a count above 4 is refused. That makes the
        // result fit for reserve(), and dividing avoids the overflow a multiplication could have.
        if (!ok_ || n > quint64(left() / minBytes)) return fail();
        return qint64(n);
    }
    QByteArray bytes(qint64 n) {
        if (n < 0 || n > left()) return fail(), QByteArray();
        QByteArray out(p_, n);
        p_ += n;
        return out;
    }

private:
    // Moving to the end makes every later read fail too, apart from one of zero bytes, so callers
    // need not check after each number.
    quint64 fail() {
        ok_ = false;
        p_ = end_;
        return 0;
    }
    const char* p_;
    const char* end_;
    bool ok_ = true;
};

Error failure(const QString& reason) {
    return Error{reason};
}

}  // namespace

Result<BasemapData> BasemapData::fromBytes(const QByteArray& bytes) {
    // Nine bytes are the four of the tag, one for the version and the four of the size read below.
    if (bytes.size() < 9 || !bytes.startsWith("TVBM")) return failure("not a basemap file");
    if (bytes[4] != 1)
        return failure(QStringLiteral("unknown basemap version %1").arg(int(bytes[4])));
    // The size stays in front of the packed data because qUncompress() expects it there, high byte
    // first. It is checked before unpacking, as it also sets the size of the output buffer. Failed
    // unpacking gives an empty array, which cannot match a size that is not 0.
    const QByteArray packed = bytes.mid(5);
    const quint32 declared = (quint32(uchar(packed[0])) << 24) | (quint32(uchar(packed[1])) << 16) |
                             (quint32(uchar(packed[2])) << 8) | quint32(uchar(packed[3]));
    if (declared == 0 || declared > kMaxPayload) return failure("implausible basemap size");
    const QByteArray payload = qUncompress(packed);
    if (payload.size() != qsizetype(declared)) return failure("damaged basemap data");

    BasemapData data;
    Cursor in(payload);
    // The minimum sizes passed to count() follow the layout: a layer has at least four one-byte
    // numbers, a feature four bounds and a ring count, a point two deltas.
    const qint64 layerCount = in.count(4);
    for (qint64 l = 0; l < layerCount && in.ok(); ++l) {
        Layer layer;
        const quint64 kind = in.varint();
        layer.minZoom = int(std::min<quint64>(in.varint(), 30));
        layer.maxZoom = int(std::min<quint64>(in.varint(), 30));
        if (kind < 1 || kind > 3) return failure("unknown basemap layer kind");
        layer.kind = LayerKind(kind);
        const qint64 featureCount = in.count(5);
        layer.features.reserve(featureCount);
        for (qint64 f = 0; f < featureCount && in.ok(); ++f) {
            const qint64 x0 = in.zigzag(), y0 = in.zigzag(), x1 = in.zigzag(), y1 = in.zigzag();
            for (qint64 v : {x0, y0, x1, y1})
                if (std::llabs(v) > kMaxCoordinate)
                    return failure("basemap coordinates out of range");
            Feature feature;
            // ringStart holds one entry more than there are rings, beginning with 0, so its last
            // index is the number of the next ring.
            feature.firstRing = int(data.ringStart.size() - 1);
            const qint64 ringCount = in.count(1);
            for (qint64 r = 0; r < ringCount && in.ok(); ++r) {
                const qint64 n = in.count(2);
                // Every ring starts again from the feature's first corner, and each point is a
                // step from the one before. From x0 = 100000, steps of 5 and -2 give 100005 and
                // 100003, which are 10.0005 and 10.0003 degrees.
                qint64 x = x0, y = y0;
                for (qint64 i = 0; i < n && in.ok(); ++i) {
                    const qint64 dx = in.zigzag();
                    const qint64 dy = in.zigzag();
                    // Two points in range are at most twice the limit apart, so a larger step
                    // cannot be valid.
                    if (std::llabs(dx) > 2 * kMaxCoordinate || std::llabs(dy) > 2 * kMaxCoordinate)
                        return failure("basemap coordinates out of range");
                    x += dx;
                    y += dy;
                    if (std::llabs(x) > kMaxCoordinate || std::llabs(y) > kMaxCoordinate)
                        return failure("basemap coordinates out of range");
                    data.points.append(toWorld(x / kUnitsPerDegree, y / kUnitsPerDegree));
                }
                data.ringStart.append(int(data.points.size()));
            }
            feature.ringCount = int(ringCount);
            // World y grows southwards, so the larger latitude y1 goes with the top corner;
            // normalized() puts the corners right if a file has them the other way round.
            const QPointF a = toWorld(x0 / kUnitsPerDegree, y1 / kUnitsPerDegree);
            const QPointF b = toWorld(x1 / kUnitsPerDegree, y0 / kUnitsPerDegree);
            feature.bounds = QRectF(a, b).normalized();
            layer.features.append(feature);
        }
        data.layers.append(layer);
    }
    const qint64 placeCount = in.count(5);
    data.places.reserve(placeCount);
    for (qint64 i = 0; i < placeCount && in.ok(); ++i) {
        Place place;
        const double lat = in.zigzag() / kPlaceUnitsPerDegree;
        const double lng = in.zigzag() / kPlaceUnitsPerDegree;
        place.population = quint32(std::min<quint64>(in.varint(), 0xFFFFFFFFu));
        place.name = QString::fromUtf8(in.bytes(in.count(1)));
        // Unlike bad geometry, a place out of range is only left out. The test comes after the
        // name is read, so the next place starts at the right byte.
        if (std::fabs(lat) > 90 || std::fabs(lng) > 180) continue;
        place.world = toWorld(lng, lat);
        data.places.append(place);
    }
    if (!in.ok()) return failure("truncated basemap data");
    return data;
}

Result<std::shared_ptr<const BasemapData>> BasemapData::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("cannot open %1: %2").arg(path, file.errorString())};
    Result<BasemapData> data = fromBytes(file.readAll());
    if (!data) return Error{QStringLiteral("%1: %2").arg(path, data.error())};
    return std::make_shared<const BasemapData>(std::move(data).value());
}
