#include "map/position/NmeaReader.h"

#include <QByteArray>
#include <QList>
#include <cmath>

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

enum class Kind { Unused, Bad, Fix };

struct Parsed {
    Kind kind = Kind::Bad;
    TrackFix fix;
    qint64 timeOfDayMs = 0;
    std::optional<qint64> dateMs;  // only RMC has one
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool allDigits(QByteArrayView s) {
    if (s.isEmpty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "hhmmss" or "hhmmss.sss" -> ms since midnight.
std::optional<qint64> parseTime(QByteArrayView s) {
    if (s.size() < 6 || !allDigits(s.first(6))) return std::nullopt;
    const int h = (s[0] - '0') * 10 + (s[1] - '0');
    const int m = (s[2] - '0') * 10 + (s[3] - '0');
    const int sec = (s[4] - '0') * 10 + (s[5] - '0');
    if (h > 23 || m > 59 || sec > 59) return std::nullopt;
    qint64 ms = 0;
    if (s.size() > 6) {
        if (s[6] != '.' || !allDigits(s.sliced(7))) return std::nullopt;
        // Keep milliseconds; finer digits do not matter for a replay.
        const QByteArrayView frac = s.sliced(7);
        int scale = 100;
        for (qsizetype i = 0; i < frac.size() && scale > 0; ++i, scale /= 10)
            ms += (frac[i] - '0') * scale;
    }
    return ((h * 60 + m) * 60 + sec) * 1000LL + ms;
}

// "ddmmyy" -> ms of that day's midnight, UTC.
std::optional<qint64> parseDate(QByteArrayView s) {
    if (s.size() != 6 || !allDigits(s)) return std::nullopt;
    const int d = (s[0] - '0') * 10 + (s[1] - '0');
    const int mo = (s[2] - '0') * 10 + (s[3] - '0');
    const int yy = (s[4] - '0') * 10 + (s[5] - '0');
    if (d < 1 || d > 31 || mo < 1 || mo > 12) return std::nullopt;
    // Two-digit years: receivers of the last century are long gone, but the
    // NMEA epoch rule (80..99 -> 19xx) costs nothing.
    const int y = yy < 80 ? 2000 + yy : 1900 + yy;
    // Days from civil (Howard Hinnant's algorithm), to stay clear of time zones.
    const int yr = mo <= 2 ? y - 1 : y;
    const int era = yr / 400;
    const int yoe = yr - era * 400;
    const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const qint64 days = era * 146097LL + doe - 719468;
    return days * kDayMs;
}

// "ddmm.mmmm" (latitude, 2 degree digits) or "dddmm.mmmm" (longitude, 3).
std::optional<double> parseAngle(QByteArrayView s, QByteArrayView hemisphere, int degreeDigits,
                                 char positive, char negative, double limit) {
    if (hemisphere.size() != 1) return std::nullopt;
    const qsizetype dot = s.indexOf('.');
    const QByteArrayView whole = dot < 0 ? s : s.first(dot);
    if (whole.size() != degreeDigits + 2 || !allDigits(whole)) return std::nullopt;
    if (dot >= 0 && !allDigits(s.sliced(dot + 1))) return std::nullopt;
    bool ok = false;
    const double degrees = whole.first(degreeDigits).toByteArray().toDouble(&ok);
    if (!ok) return std::nullopt;
    const double minutes = s.sliced(degreeDigits).toByteArray().toDouble(&ok);
    if (!ok || minutes >= 60.0) return std::nullopt;
    double value = degrees + minutes / 60.0;
    if (value > limit) return std::nullopt;
    if (hemisphere[0] == negative)
        value = -value;
    else if (hemisphere[0] != positive)
        return std::nullopt;
    return value;
}

Parsed parse(QByteArrayView line, qint64 dateMs) {
    Parsed out;
    while (!line.isEmpty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.chop(1);
    if (line.size() < 4 || line[0] != '$') return out;
    const qsizetype star = line.lastIndexOf('*');
    if (star < 0 || star != line.size() - 3) return out;
    const int hi = hexValue(line[star + 1]);
    const int lo = hexValue(line[star + 2]);
    if (hi < 0 || lo < 0) return out;
    unsigned char sum = 0;
    for (qsizetype i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
    if (sum != hi * 16 + lo) return out;

    const QList<QByteArray> f = line.sliced(1, star - 1).toByteArray().split(',');
    // Proprietary and unknown sentences are someone else's business.
    if (f[0].size() != 5) {
        out.kind = Kind::Unused;
        return out;
    }
    const QByteArray type = f[0].right(3);
    if (type == "GGA") {
        if (f.size() < 7) return out;
        if (f[6].isEmpty() || f[6] == "0") return out;
        const auto t = parseTime(f[1]);
        const auto lat = parseAngle(f[2], f[3], 2, 'N', 'S', 90.0);
        const auto lng = parseAngle(f[4], f[5], 3, 'E', 'W', 180.0);
        if (!t || !lat || !lng) return out;
        out.timeOfDayMs = *t;
        out.fix = TrackFix{.latitude = *lat,
                           .longitude = *lng,
                           .timeMs = dateMs + *t,
                           .accuracyM = {},
                           .speedMps = {}};
    } else if (type == "RMC") {
        if (f.size() < 10) return out;
        if (f[2] != "A") return out;
        const auto t = parseTime(f[1]);
        const auto lat = parseAngle(f[3], f[4], 2, 'N', 'S', 90.0);
        const auto lng = parseAngle(f[5], f[6], 3, 'E', 'W', 180.0);
        const auto date = parseDate(f[9]);
        if (!t || !lat || !lng || !date) return out;
        out.timeOfDayMs = *t;
        out.dateMs = *date;
        out.fix = TrackFix{.latitude = *lat,
                           .longitude = *lng,
                           .timeMs = *date + *t,
                           .accuracyM = {},
                           .speedMps = {}};
    } else {
        out.kind = Kind::Unused;
        return out;
    }
    out.kind = Kind::Fix;
    return out;
}

QList<QByteArrayView> lines(QByteArrayView bytes) {
    QList<QByteArrayView> out;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        out.append(bytes.sliced(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

namespace NmeaReader {

std::optional<TrackFix> parseSentence(QByteArrayView sentence, qint64 dateMs) {
    const Parsed p = parse(sentence, dateMs);
    if (p.kind != Kind::Fix) return std::nullopt;
    return p.fix;
}

Track read(QByteArrayView bytes) {
    Track track;
    const QList<QByteArrayView> all = lines(bytes);

    // GGA has no date: count it from the first RMC date of the log, so a log
    // that opens with GGA does not start in 1970 and then jump.
    qint64 date = 0;
    for (QByteArrayView line : all) {
        const Parsed p = parse(line, 0);
        if (p.kind == Kind::Fix && p.dateMs) {
            date = *p.dateMs;
            break;
        }
    }

    std::optional<qint64> lastTimeOfDay;
    for (QByteArrayView line : all) {
        if (line.trimmed().isEmpty()) continue;
        Parsed p = parse(line, date);
        if (p.kind == Kind::Unused) continue;
        if (p.kind == Kind::Bad) {
            ++track.skipped;
            continue;
        }
        if (p.dateMs) {
            date = *p.dateMs;
        } else if (lastTimeOfDay && p.timeOfDayMs + kDayMs / 2 < *lastTimeOfDay) {
            // A GGA whose clock went back by more than half a day crossed midnight.
            date += kDayMs;
            p.fix.timeMs += kDayMs;
        }
        if (lastTimeOfDay && *lastTimeOfDay == p.timeOfDayMs) continue;  // same epoch
        lastTimeOfDay = p.timeOfDayMs;
        track.fixes.append(p.fix);
    }
    return track;
}

}  // namespace NmeaReader
