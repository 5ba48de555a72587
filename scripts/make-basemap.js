#!/usr/bin/env node
// Builds Torvel's offline basemap, assets/data/basemap.bin, from Natural
// Earth's vector data as packaged by world-atlas (TopoJSON, public domain
// data, ISC-licensed packaging) and from the gazetteer's assets/data/places.tsv.
// The output is committed; this script is run by hand when the data is renewed:
//
//   tmp=$(mktemp -d) && (cd "$tmp" && npm install world-atlas@2.0.2)
//   node scripts/make-basemap.js "$tmp/node_modules" assets/data
//
// What goes in (see assets/data/LICENSES.md):
//   land      countries-50m "land" for zooms 0-5; countries-10m "land" cut into
//             1-degree cells for zooms 6 and up, so a tile only walks the
//             vertices near it (a whole continent is one polygon otherwise)
//   coast     arcs of countries that only one country uses, as short polylines
//   borders   arcs that two countries share, as short polylines
//   places    every place of places.tsv: name, position, population
//
// File: "TVBM", a version byte, then a qCompress block (4-byte big-endian
// length + zlib) holding unsigned LEB128 varints, zigzag for signed values:
//   layerCount, then per layer: kind (1 land area, 2 coast line, 3 border line),
//     minZoom, maxZoom,
//     featureCount, per feature: minX minY maxX maxY (zigzag), ringCount,
//       per ring: pointCount, then zigzag deltas dx dy, the first from (minX, minY).
//   Coordinates are longitude/latitude in units of 1e-4 degree.
//   placeCount, then per place: zigzag lat and lng in 1e-5 degree, population,
//     name byte length, UTF-8 name.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [modules, outDir] = process.argv.slice(2);
if (!modules || !outDir) {
    console.error('usage: make-basemap.js NODE_MODULES_DIR OUTPUT_DIR');
    process.exit(2);
}
const readJson = (p) => JSON.parse(fs.readFileSync(p, 'utf8'));
const atlas10 = readJson(path.join(modules, 'world-atlas/countries-10m.json'));
const atlas50 = readJson(path.join(modules, 'world-atlas/countries-50m.json'));

const UNIT = 1e4;          // coordinate units per degree
const CELL = 1;            // degrees per cell of the cut land layer
const MAX_LINE_POINTS = 48; // points per polyline piece
const MAX_LAT = 85.06;     // Web Mercator stops at 85.0511

// --- TopoJSON ---------------------------------------------------------------

function decodeArcs(topo) {
    const [sx, sy] = topo.transform.scale;
    const [tx, ty] = topo.transform.translate;
    return topo.arcs.map((arc) => {
        let x = 0, y = 0;
        return arc.map(([dx, dy]) => {
            x += dx; y += dy;
            return [x * sx + tx, y * sy + ty];
        });
    });
}

function ringPoints(arcs, ringArcs) {
    const out = [];
    for (const i of ringArcs) {
        const arc = i >= 0 ? arcs[i] : arcs[~i].slice().reverse();
        for (let k = out.length ? 1 : 0; k < arc.length; ++k) out.push(arc[k]);
    }
    return out;
}

function polygons(arcs, geometry) {
    const list = geometry.type === 'Polygon' ? [geometry.arcs]
        : geometry.type === 'MultiPolygon' ? geometry.arcs : [];
    return list.map((rings) => rings.map((r) => ringPoints(arcs, r)));
}

function landPolygons(topo) {
    const arcs = decodeArcs(topo);
    const out = [];
    for (const g of topo.objects.land.geometries || [topo.objects.land])
        out.push(...polygons(arcs, g));
    return out;
}

// Arcs used by exactly one country are coast; by two, a border between them.
function coastAndBorders(topo) {
    const arcs = decodeArcs(topo);
    const users = new Map();
    topo.objects.countries.geometries.forEach((g, index) => {
        const list = g.type === 'Polygon' ? [g.arcs] : g.type === 'MultiPolygon' ? g.arcs : [];
        for (const poly of list)
            for (const ring of poly)
                for (const i of ring) {
                    const a = i >= 0 ? i : ~i;
                    if (!users.has(a)) users.set(a, new Set());
                    users.get(a).add(index);
                }
    });
    const coast = [], borders = [];
    for (const [a, who] of users) (who.size === 1 ? coast : borders).push(arcs[a]);
    return { coast, borders };
}

// --- geometry ---------------------------------------------------------------

const clampLat = ([x, y]) => [x, Math.max(-MAX_LAT, Math.min(MAX_LAT, y))];

// Sutherland-Hodgman against one axis-aligned half plane; correct for
// concave rings (it may leave zero-width bridges along the cut, which fill
// nothing).
function clipRing(ring, axis, value, keepBelow) {
    const inside = (p) => (keepBelow ? p[axis] <= value : p[axis] >= value);
    const cross = (a, b) => {
        const t = (value - a[axis]) / (b[axis] - a[axis]);
        const p = [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t];
        p[axis] = value;
        return p;
    };
    const out = [];
    for (let i = 0; i < ring.length; ++i) {
        const cur = ring[i], prev = ring[(i + ring.length - 1) % ring.length];
        if (inside(cur)) {
            if (!inside(prev)) out.push(cross(prev, cur));
            out.push(cur);
        } else if (inside(prev)) {
            out.push(cross(prev, cur));
        }
    }
    return out;
}

function bbox(rings) {
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (const r of rings) for (const [x, y] of r) {
        x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    }
    return [x0, y0, x1, y1];
}

const area = (r) => {
    let s = 0;
    for (let i = 0; i < r.length; ++i) {
        const a = r[i], b = r[(i + 1) % r.length];
        s += a[0] * b[1] - b[0] * a[1];
    }
    return s / 2;
};

// Cuts a polygon (outer ring and holes) into the grid cells it touches, by
// halving its box until each piece fits one cell: every vertex is visited
// once per level instead of once per cell.
function cutIntoCells(rings, cells) {
    const [x0, y0, x1, y1] = bbox(rings);
    const cx0 = Math.floor(x0 / CELL), cy0 = Math.floor(y0 / CELL);
    const cx1 = Math.ceil(x1 / CELL), cy1 = Math.ceil(y1 / CELL);
    if (cx1 - cx0 <= 1 && cy1 - cy0 <= 1) {
        const key = `${cx0},${cy0}`;
        const kept = rings.filter((r) => r.length >= 3 && Math.abs(area(r)) > 1e-12);
        if (kept.length) {
            if (!cells.has(key)) cells.set(key, []);
            cells.get(key).push(...kept);
        }
        return;
    }
    const axis = cx1 - cx0 >= cy1 - cy0 ? 0 : 1;
    const mid = axis === 0 ? Math.floor((cx0 + cx1) / 2) * CELL : Math.floor((cy0 + cy1) / 2) * CELL;
    for (const below of [true, false]) {
        const part = rings.map((r) => clipRing(r, axis, mid, below)).filter((r) => r.length >= 3);
        if (part.length) cutIntoCells(part, cells);
    }
}

function splitLine(line, out) {
    for (let i = 0; i < line.length - 1; i += MAX_LINE_POINTS - 1)
        out.push(line.slice(i, i + MAX_LINE_POINTS));
}

// --- encoding ---------------------------------------------------------------

class Writer {
    constructor() { this.bytes = []; }
    varint(n) {
        if (!Number.isSafeInteger(n) || n < 0) throw new Error(`bad varint ${n}`);
        while (n >= 0x80) { this.bytes.push((n % 0x80) | 0x80); n = Math.floor(n / 0x80); }
        this.bytes.push(n);
    }
    zigzag(n) { this.varint(n >= 0 ? n * 2 : -n * 2 - 1); }
    raw(buf) { for (const b of buf) this.bytes.push(b); }
}

const q = (v) => Math.round(v * UNIT);

function writeFeature(w, rings) {
    const qr = rings.map((r) => {
        const pts = r.map(clampLat).map(([x, y]) => [q(x), q(y)]);
        return pts.filter((p, i) => i === 0 || p[0] !== pts[i - 1][0] || p[1] !== pts[i - 1][1]);
    }).filter((r) => r.length >= 2);
    if (!qr.length) return false;
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (const r of qr) for (const [x, y] of r) {
        x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    }
    w.zigzag(x0); w.zigzag(y0); w.zigzag(x1); w.zigzag(y1);
    w.varint(qr.length);
    for (const r of qr) {
        w.varint(r.length);
        let px = x0, py = y0;
        for (const [x, y] of r) { w.zigzag(x - px); w.zigzag(y - py); px = x; py = y; }
    }
    return true;
}

function writeLayer(w, kind, minZoom, maxZoom, features) {
    const body = new Writer();
    let count = 0;
    for (const f of features) if (writeFeature(body, f)) ++count;
    w.varint(kind); w.varint(minZoom); w.varint(maxZoom); w.varint(count);
    w.raw(body.bytes);
    return count;
}

// --- assemble ---------------------------------------------------------------

const LAND = 1, COAST = 2, BORDER = 3;
const layers = [];

layers.push([LAND, 0, 5, landPolygons(atlas50)]);

const cells = new Map();
for (const poly of landPolygons(atlas10)) cutIntoCells(poly, cells);
layers.push([LAND, 6, 30, [...cells.values()]]);

for (const [topo, minZoom, maxZoom] of [[atlas50, 0, 5], [atlas10, 6, 30]]) {
    const { coast, borders } = coastAndBorders(topo);
    const c = [], b = [];
    coast.forEach((l) => splitLine(l, c));
    borders.forEach((l) => splitLine(l, b));
    layers.push([COAST, minZoom, maxZoom, c.map((l) => [l])]);
    layers.push([BORDER, Math.max(minZoom, 2), maxZoom, b.map((l) => [l])]);
}

const w = new Writer();
w.varint(layers.length);
for (const [kind, minZoom, maxZoom, features] of layers) {
    const n = writeLayer(w, kind, minZoom, maxZoom, features);
    console.error(`layer kind ${kind} zoom ${minZoom}-${maxZoom}: ${n} features`);
}

const places = fs.readFileSync(path.join(outDir, 'places.tsv'), 'utf8')
    .split('\n').filter((l) => l && !l.startsWith('#'))
    .map((l) => l.split('\t'))
    .map(([name, , lat, lng, rank]) => ({ name, lat: +lat, lng: +lng, pop: Math.max(0, Math.round(+rank || 0)) }))
    .filter((p) => p.name && Number.isFinite(p.lat) && Number.isFinite(p.lng));
// Most populous first: the renderer places labels in file order.
places.sort((a, b) => b.pop - a.pop || a.name.localeCompare(b.name));
w.varint(places.length);
for (const p of places) {
    const name = Buffer.from(p.name, 'utf8');
    w.zigzag(Math.round(p.lat * 1e5)); w.zigzag(Math.round(p.lng * 1e5));
    w.varint(p.pop); w.varint(name.length); w.raw(name);
}
console.error(`places: ${places.length}`);

const payload = Buffer.from(w.bytes);
const length = Buffer.alloc(4);
length.writeUInt32BE(payload.length);
const out = Buffer.concat([Buffer.from('TVBM'), Buffer.from([1]), length,
    zlib.deflateSync(payload, { level: 9 })]);
fs.writeFileSync(path.join(outDir, 'basemap.bin'), out);
console.error(`basemap.bin: ${out.length} bytes (${payload.length} uncompressed)`);
