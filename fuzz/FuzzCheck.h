#pragma once
// The fuzz targets' assertion and the checks they share. A broken invariant
// aborts, whatever the build type, so libFuzzer keeps the input as a crash.
#include <QList>
#include <QtGlobal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// A position any screen can show: finite, latitude and longitude in range.
inline bool isPosition(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90.0 &&
           std::fabs(longitude) <= 180.0;
}

// An accuracy or a speed as a reader may give it: absent, or finite and not
// negative.
inline bool isMeasure(const std::optional<double>& value) {
    return !value || (std::isfinite(*value) && *value >= 0.0);
}

// An accuracy as a reader may give it: a measure, or infinite where the file
// states a dilution that is no sane number (the fix is untrusted).
inline bool isAccuracy(const std::optional<double>& value) {
    return isMeasure(value) || (value && std::isinf(*value) && *value > 0.0);
}

// A replay's schedule: from zero, never backwards, and no step longer than a
// day of track time (at speed 1), whatever the file's clock says.
inline void checkSchedule(const QList<qint64>& offsets) {
    constexpr qint64 kDayMs = 24LL * 3600 * 1000;
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        FUZZ_CHECK(i > 0 || offsets[i] == 0);
        FUZZ_CHECK(i == 0 ||
                   (offsets[i] > offsets[i - 1] && offsets[i] - offsets[i - 1] <= kDayMs));
    }
}
