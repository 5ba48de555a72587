#pragma once
// The address of one Web Mercator map tile: zoom level z, column x (west to
// east) and row y (north to south), each in [0, 2^z). A plain value, usable as
// a key of QHash/QSet and std::unordered_map.
#include <QHashFunctions>
#include <QString>
#include <cstddef>
#include <functional>

struct TileKey {
    int z = 0;
    int x = 0;
    int y = 0;

    friend bool operator==(const TileKey&, const TileKey&) = default;

    // "z/x/y", for logs and cache file names.
    QString toString() const { return QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y); }

    // True when x and y lie inside the 2^z by 2^z grid of zoom z (0..30).
    bool isValid() const {
        if (z < 0 || z > 30) return false;
        const int n = 1 << z;
        return x >= 0 && x < n && y >= 0 && y < n;
    }
};

inline size_t qHash(const TileKey& key, size_t seed = 0) noexcept {
    return qHashMulti(seed, key.z, key.x, key.y);
}

template <>
struct std::hash<TileKey> {
    size_t operator()(const TileKey& key) const noexcept { return qHash(key); }
};
