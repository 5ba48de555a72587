/*
 * Paints one map tile into an image, back to front: sea, land, graticule, coast, borders, then
 * places. render() derives a TileFrame from the key, and the drawing steps use it to turn world
 * units (0 to 1 across the whole map, y growing southwards) into pixels of this tile. Areas and
 * lines skip features whose box misses the slightly enlarged tile. Place labels are laid out from
 * the data alone, without knowledge of other tiles, so the layout rules must stay the same for
 * neighbours. Sizes given for a 256-pixel tile are multiplied by tileSize / 256.
 */
#include "map/tiles/BasemapRenderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <cmath>
#include <numbers>

namespace BasemapRenderer {

namespace {

constexpr QRgb kGraticule = 0x12000000;  // black at 7 %: seen, not read
constexpr QRgb kDot = 0xFF4C566A;
// Alpha 0xE6 is about 90 %, so what lies under a halo still shows faintly.
constexpr QRgb kHalo = 0xE6FFFFFF;

// Inclusive on every edge, unlike QRectF::intersects, so a feature whose box
// is a vertical or horizontal line (a border along a meridian) still counts.
bool touches(const QRectF& a, const QRectF& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom();
}

// Inverse Web Mercator: y 0.5 gives the equator, y 0 gives about 85.05 degrees north and y 1 the
// same south.
double latitudeOfWorldY(double y) {
    return std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y))) * 180.0 / std::numbers::pi;
}

// The inverse of latitudeOfWorldY. It grows without bound towards the poles, so callers must stay
// within the map's latitudes of about 85.05 degrees either way.
double worldYOfLatitude(double lat) {
    const double phi = lat * std::numbers::pi / 180.0;
    return (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0;
}

// For zoom 3, x 5, y 2 at 256 pixels, scale is 2048, offset is (1280, 512) and world starts at
// (0.625, 0.25) with sides of 0.125, so toPixel maps that corner to (0, 0).
struct TileFrame {
    double scale;    // pixels per world unit at this zoom
    QPointF offset;  // the tile's top-left corner in zoom pixels
    QRectF world;    // the tile in world units

    QPointF toPixel(const QPointF& w) const { return w * scale - offset; }
    // The margin is given in pixels and converted to world units: 2 pixels at scale 256 widen the
    // box by 2 / 256, about 0.0078, on each side.
    QRectF expanded(double px) const {
        const double m = px / scale;
        return world.adjusted(-m, -m, m, m);
    }
};

QPolygonF ringToPixels(const BasemapData& data, int ring, const TileFrame& frame) {
    const int n = data.ringSize(ring);
    const QPointF* pts = data.ringPoints(ring);
    QPolygonF poly;
    poly.reserve(n);
    for (int i = 0; i < n; ++i) poly.append(frame.toPixel(pts[i]));
    return poly;
}

void drawAreas(QPainter& p, const BasemapData& data, int zoom, const TileFrame& frame) {
    // One path for every piece, filled once: land cut into cells would show
    // hairline seams along the cuts if each piece were filled on its own.
    QPainterPath land;
    // With odd-even filling a ring inside another cuts a hole, whichever way either one winds.
    // Pieces that overlapped would cancel out in the same way.
    land.setFillRule(Qt::OddEvenFill);
    const QRectF area = frame.expanded(2);
    for (const BasemapData::Layer& layer : data.layers) {
        if (layer.kind != BasemapData::LayerKind::Land || zoom < layer.minZoom ||
            zoom > layer.maxZoom)
            continue;
        for (const BasemapData::Feature& f : layer.features) {
            if (!touches(f.bounds, area)) continue;
            for (int r = f.firstRing; r < f.firstRing + f.ringCount; ++r)
                land.addPolygon(ringToPixels(data, r, frame));
        }
    }
    land.closeSubpath();
    p.fillPath(land, QColor::fromRgba(kLand));
}

void drawLines(QPainter& p, const BasemapData& data, int zoom, const TileFrame& frame,
               BasemapData::LayerKind kind, QRgb colour, double width) {
    // The margin grows with the pen, because a line just outside the tile can still reach in with
    // part of its width. Culling on the bare tile would cut such strokes off at the edge.
    const QRectF area = frame.expanded(width + 2);
    p.setPen(QPen(QColor::fromRgba(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const BasemapData::Layer& layer : data.layers) {
        if (layer.kind != kind || zoom < layer.minZoom || zoom > layer.maxZoom) continue;
        for (const BasemapData::Feature& f : layer.features) {
            if (!touches(f.bounds, area)) continue;
            for (int r = f.firstRing; r < f.firstRing + f.ringCount; ++r)
                p.drawPolyline(ringToPixels(data, r, frame));
        }
    }
}

void drawGraticule(QPainter& p, const TileFrame& frame, int tileSize) {
    static constexpr std::array<double, 16> kSteps = {
        30, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001, 0.0005, 0.0002};
    const double pxPerDegree = frame.scale / 360.0;
    double step = kSteps.front();
    // The steps run from coarse to fine, so the last one that passes is the finest with lines at
    // least 150 pixels apart. At zoom 5 with 256-pixel tiles a degree is about 22.8 pixels: 10
    // degrees gives 228 and passes, 5 gives 114 and does not. At zoom 0 none passes and 30 stays.
    for (double s : kSteps)
        if (s * pxPerDegree >= 150.0) step = s;
    p.setPen(QPen(QColor::fromRgba(kGraticule), 1.0));
    const double lngLeft = frame.world.left() * 360.0 - 180.0;
    const double lngRight = frame.world.right() * 360.0 - 180.0;
    // Lines sit at whole multiples of the step, so neighbouring tiles agree on them, and
    // multiplying k avoids the drift of repeated adding. With a left edge at -100 and step 30,
    // ceil(-3.33) is -3 and the first line is at -90.
    for (long long k = std::llround(std::ceil(lngLeft / step)); k * step <= lngRight; ++k) {
        const double x = ((k * step + 180.0) / 360.0) * frame.scale - frame.offset.x();
        p.drawLine(QPointF(x, 0), QPointF(x, tileSize));
    }
    const double latTop = latitudeOfWorldY(frame.world.top());
    const double latBottom = latitudeOfWorldY(frame.world.bottom());
    // World y grows southwards, so the bottom edge has the lower latitude and the count starts
    // there. On the zoom 0 tile, step 30 gives -60 to 60 and never reaches a pole.
    for (long long k = std::llround(std::ceil(latBottom / step)); k * step <= latTop; ++k) {
        const double y = worldYOfLatitude(k * step) * frame.scale - frame.offset.y();
        p.drawLine(QPointF(0, y), QPointF(tileSize, y));
    }
}

struct Label {
    QPointF dot;
    double radius;
    QRectF text;
    QString name;
    QFont font;
};

// Sizes are in pixels, not points, so they follow the tile size: a city of a million gets 14
// pixels on a 256-pixel tile and 28 on a 512-pixel one.
QFont placeFont(quint32 population, double unit) {
    QFont font(QStringLiteral("Open Sans"));
    font.setStyleHint(QFont::SansSerif);
    if (population >= 1000000) {
        font.setPixelSize(int(std::lround(14 * unit)));
        font.setWeight(QFont::Bold);
    } else if (population >= 100000) {
        font.setPixelSize(int(std::lround(13 * unit)));
        font.setWeight(QFont::DemiBold);
    } else {
        font.setPixelSize(int(std::lround(12 * unit)));
    }
    return font;
}

void drawPlaces(QPainter& p, const BasemapData& data, int zoom, const TileFrame& frame,
                int tileSize) {
    const double unit = tileSize / 256.0;
    const quint32 minPopulation = minPopulationAt(zoom);
    // Labels are placed over a window wider than the tile, most populous
    // first, so a label that crosses into the next tile is placed the same
    // way when that tile is drawn and the two halves meet.
    const QRectF window = frame.expanded(220 * unit);
    const QRectF tile(0, 0, tileSize, tileSize);
    QList<QRectF> taken;
    QList<Label> labels;
    for (const BasemapData::Place& place : data.places) {
        if (place.population < minPopulation) break;  // sorted by population
        if (!window.contains(place.world)) continue;
        Label l;
        l.dot = frame.toPixel(place.world);
        l.radius = (place.population >= 1000000  ? 4.0
                    : place.population >= 100000 ? 3.5
                                                 : 2.5) *
                   unit;
        l.font = placeFont(place.population, unit);
        l.name = place.name;
        const QFontMetricsF metrics(l.font);
        const QSizeF size(metrics.horizontalAdvance(place.name), metrics.height());
        // One pixel wider than the dot on each side, to leave room for its halo.
        const QRectF dotBox(l.dot - QPointF(l.radius + 1, l.radius + 1),
                            QSizeF(2 * l.radius + 2, 2 * l.radius + 2));
        // The name prefers the right side, centred on the dot's height. With unit 1, a dot at x
        // 100 and radius 4, it starts at 107; on the left it would end at 93.
        const QRectF right(QPointF(l.dot.x() + l.radius + 3 * unit, l.dot.y() - size.height() / 2),
                           size);
        const QRectF left(
            QPointF(l.dot.x() - l.radius - 3 * unit - size.width(), l.dot.y() - size.height() / 2),
            size);
        // Only the candidate is padded, which keeps it 2 units clear sideways and 1 unit clear
        // above and below what was placed before.
        const auto free = [&](const QRectF& r) {
            const QRectF padded = r.adjusted(-2 * unit, -1 * unit, 2 * unit, 1 * unit);
            for (const QRectF& t : taken)
                if (t.intersects(padded)) return false;
            return true;
        };
        if (!free(dotBox)) continue;
        if (free(right))
            l.text = right;
        else if (free(left))
            l.text = left;
        else
            continue;
        // Space is claimed only once both dot and name fit, so a place that is dropped blocks no
        // smaller one.
        taken.append(dotBox);
        taken.append(l.text);
        // A label outside this tile is not drawn but still keeps its space above, because the
        // neighbour that does draw it will have counted it too.
        if (l.text.united(dotBox).intersects(tile)) labels.append(l);
    }

    for (const Label& l : labels) {
        p.setPen(QPen(QColor::fromRgba(kHalo), 1.5 * unit));
        p.setBrush(QColor::fromRgba(kDot));
        p.drawEllipse(l.dot, l.radius, l.radius);
    }
    // Names come after all the dots, so no dot covers a name.
    for (const Label& l : labels) {
        QPainterPath text;
        const QFontMetricsF metrics(l.font);
        // addText wants the baseline, which lies one ascent below the top of the text box.
        text.addText(QPointF(l.text.left(), l.text.top() + metrics.ascent()), l.font, l.name);
        p.setBrush(Qt::NoBrush);
        // The stroke is centred on the outline, so 1.5 units of halo remain outside the letters.
        // The fill must follow, as it covers the inner half.
        p.setPen(
            QPen(QColor::fromRgba(kHalo), 3.0 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(text);
        p.fillPath(text, QColor::fromRgba(kLabel));
    }
}

}  // namespace

quint32 minPopulationAt(int zoom) {
    static constexpr std::array<quint32, 13> kByZoom = {
        3000000, 3000000, 3000000, 2000000, 1000000, 500000, 250000,  // 0-6
        100000,  50000,   15000,   5000,    2000,    500};            // 7-12
    if (zoom < 0) return kByZoom.front();
    // Past the table the limit is 0 and no place is left out for its population: zoom 9 asks for
    // 15000, zoom 13 for nothing.
    return zoom < int(kByZoom.size()) ? kByZoom[zoom] : 0;
}

QImage render(const BasemapData& data, const TileKey& key, int tileSize) {
    QImage image(tileSize, tileSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(kSea));
    // An invalid key gives a plain sea tile rather than a null image.
    if (!key.isValid()) return image;

    const double tiles = std::ldexp(1.0, key.z);
    TileFrame frame;
    frame.scale = tileSize * tiles;
    // The casts come before the multiplication: at zoom 24, x times 256 can exceed a 32-bit int.
    frame.offset = QPointF(double(key.x) * tileSize, double(key.y) * tileSize);
    frame.world = QRectF(key.x / tiles, key.y / tiles, 1.0 / tiles, 1.0 / tiles);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawAreas(p, data, key.z, frame);
    drawGraticule(p, frame, tileSize);
    const double unit = tileSize / 256.0;
    drawLines(p, data, key.z, frame, BasemapData::LayerKind::Coast, kCoast,
              (key.z >= 8 ? 1.0 : 0.7) * unit);
    drawLines(p, data, key.z, frame, BasemapData::LayerKind::Border, kBorder,
              (key.z >= 6 ? 1.3 : 0.8) * unit);
    drawPlaces(p, data, key.z, frame, tileSize);
    return image;
}

}  // namespace BasemapRenderer
