#include "map/position/NmeaReader.h"

#include <QByteArray>
#include <QList>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;
constexpr double kKnotMps = 1852.0 / 3600.0;

enum class Kind { Unused, Bad, Data };

// What one sentence says. A position sentence gives a time of day and a
// position; VTG gives only a speed and GST an accuracy, for the epoch they
// follow (GST may name its epoch by time).
struct Sentence {
    Kind kind = Kind::Bad;
    std::optional<qint64> timeOfDayMs;
    std::optional<qint64> dateMs;  // only RMC has one
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> hdopAccuracyM;
    std::optional<double> measuredAccuracyM;
    std::optional<double> speedMps;
};

using Fields = QList<QByteArrayView>;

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

// A plain non-negative decimal ("12", "0.85", ".5"): what NMEA numbers are.
// Anything else ("nan", "1e9", "-3", "") is not a measurement.
std::optional<double> parseNumber(QByteArrayView s) {
    const qsizetype dot = s.indexOf('.');
    const QByteArrayView whole = dot < 0 ? s : s.first(dot);
    const QByteArrayView frac = dot < 0 ? QByteArrayView() : s.sliced(dot + 1);
    if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;
    if (!whole.isEmpty() && !allDigits(whole)) return std::nullopt;
    if (!frac.isEmpty() && !allDigits(frac)) return std::nullopt;
    bool ok = false;
    const double value = s.toByteArray().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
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

// Latitude and longitude from four fields starting at `at`, or Bad.
bool readPosition(const Fields& f, qsizetype at, Sentence& out) {
    out.latitude = parseAngle(f[at], f[at + 1], 2, 'N', 'S', 90.0);
    out.longitude = parseAngle(f[at + 2], f[at + 3], 3, 'E', 'W', 180.0);
    return out.latitude && out.longitude;
}

// An empty field says nothing; one that holds no sane dilution ("nan", "-3",
// "0", 1e308) says the fix cannot be trusted, which an infinite accuracy
// carries to whoever weighs it.
std::optional<double> accuracyFromHdop(const Fields& f, qsizetype at) {
    if (f.size() <= at || f[at].isEmpty()) return std::nullopt;
    const auto hdop = parseNumber(f[at]);
    const double metres = hdop ? *hdop * TrackFix::kUserRangeErrorM : 0.0;
    if (!hdop || *hdop <= 0.0 || !std::isfinite(metres))
        return std::numeric_limits<double>::infinity();
    return metres;
}

// The NMEA 2.3 mode indicator, where the sentence has one: N is "no fix".
bool modeSaysNoFix(const Fields& f, qsizetype at) {
    return f.size() > at && f[at] == "N";
}

Sentence bad() {
    return Sentence{};
}

Sentence unused() {
    Sentence s;
    s.kind = Kind::Unused;
    return s;
}

Sentence gga(const Fields& f) {
    Sentence s;
    if (!allDigits(f[6]) || f[6] == "0") return bad();  // no fix
    s.timeOfDayMs = parseTime(f[1]);
    if (!s.timeOfDayMs || !readPosition(f, 2, s)) return bad();
    s.hdopAccuracyM = accuracyFromHdop(f, 8);
    s.kind = Kind::Data;
    return s;
}

Sentence rmc(const Fields& f) {
    Sentence s;
    if (f[2] != "A" || modeSaysNoFix(f, 12)) return bad();
    s.timeOfDayMs = parseTime(f[1]);
    s.dateMs = parseDate(f[9]);
    if (!s.timeOfDayMs || !s.dateMs || !readPosition(f, 3, s)) return bad();
    if (const auto knots = parseNumber(f[7])) s.speedMps = *knots * kKnotMps;
    s.kind = Kind::Data;
    return s;
}

Sentence gll(const Fields& f) {
    Sentence s;
    if (f[6] != "A" || modeSaysNoFix(f, 7)) return bad();
    s.timeOfDayMs = parseTime(f[5]);
    if (!s.timeOfDayMs || !readPosition(f, 1, s)) return bad();
    s.kind = Kind::Data;
    return s;
}

Sentence gns(const Fields& f) {
    // One mode letter per constellation; a fix when any of them has one.
    const QByteArrayView modes = f[6];
    bool anyFix = false;
    for (char c : modes) {
        if (!QByteArrayView("ADPRFEMSN").contains(c)) return bad();
        anyFix = anyFix || c != 'N';
    }
    if (!anyFix) return bad();
    Sentence s;
    s.timeOfDayMs = parseTime(f[1]);
    if (!s.timeOfDayMs || !readPosition(f, 2, s)) return bad();
    s.hdopAccuracyM = accuracyFromHdop(f, 8);
    s.kind = Kind::Data;
    return s;
}

Sentence vtg(const Fields& f) {
    if (modeSaysNoFix(f, 9)) return bad();
    Sentence s;
    if (f[8] == "K") {
        if (const auto kmh = parseNumber(f[7])) s.speedMps = *kmh / 3.6;
    }
    if (!s.speedMps && f[6] == "N") {
        if (const auto knots = parseNumber(f[5])) s.speedMps = *knots * kKnotMps;
    }
    if (!s.speedMps) return bad();
    s.kind = Kind::Data;
    return s;
}

Sentence gst(const Fields& f) {
    Sentence s;
    if (!f[1].isEmpty()) {
        s.timeOfDayMs = parseTime(f[1]);
        if (!s.timeOfDayMs) return bad();
    }
    // The deviations of latitude and longitude error, combined into one
    // radius (the distance RMS, about a 65% circle).
    const auto sdLat = parseNumber(f[6]);
    const auto sdLon = parseNumber(f[7]);
    if (!sdLat || !sdLon) return bad();
    s.measuredAccuracyM = std::hypot(*sdLat, *sdLon);
    if (!std::isfinite(*s.measuredAccuracyM)) return bad();
    s.kind = Kind::Data;
    return s;
}

struct Layout {
    QByteArrayView type;
    // Fields up to the last one read, counting the address: enough when the
    // checksum vouches for the sentence.
    qsizetype used;
    // Every field of the type: required when there is no checksum, so that a
    // sentence cut at a comma is not taken for a whole one.
    qsizetype complete;
    Sentence (*parse)(const Fields&);
};

constexpr Layout kLayouts[] = {
    {"GGA", 7, 15, &gga}, {"RMC", 10, 12, &rmc}, {"GLL", 7, 7, &gll},
    {"GNS", 7, 13, &gns}, {"VTG", 9, 9, &vtg},   {"GST", 8, 9, &gst},
};

bool isAddressChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

Fields split(QByteArrayView body) {
    Fields out;
    qsizetype start = 0;
    while (true) {
        const qsizetype comma = body.indexOf(',', start);
        if (comma < 0) {
            out.append(body.sliced(start));
            return out;
        }
        out.append(body.sliced(start, comma - start));
        start = comma + 1;
    }
}

Sentence parse(QByteArrayView line) {
    while (!line.isEmpty() && static_cast<unsigned char>(line.back()) <= ' ') line.chop(1);
    // Noise before a sentence on the same line (a binary packet without a
    // line end) is passed over: the sentence starts at its last start mark.
    const qsizetype start = std::max(line.lastIndexOf('$'), line.lastIndexOf('!'));
    if (start < 0) return bad();
    QByteArrayView s = line.sliced(start);
    const qsizetype star = s.lastIndexOf('*');
    const bool checked = star >= 0;
    if (checked) {
        if (star != s.size() - 3) return bad();
        const int hi = hexValue(s[star + 1]);
        const int lo = hexValue(s[star + 2]);
        if (hi < 0 || lo < 0) return bad();
        unsigned char sum = 0;
        for (qsizetype i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(s[i]);
        if (sum != hi * 16 + lo) return bad();
        s = s.first(star);
    }
    const QByteArrayView body = s.sliced(1);
    for (char c : body)
        if (c < ' ' || c > '~') return bad();  // NMEA is printable ASCII
    if (s[0] == '!') return unused();          // AIS and other encapsulated data

    const Fields f = split(body);
    const QByteArrayView address = f[0];
    for (char c : address)
        if (!isAddressChar(c)) return bad();
    // Proprietary sentences are their maker's business.
    if (address.size() >= 2 && address[0] == 'P') return unused();
    if (address.size() != 5) return bad();
    const QByteArrayView type = address.sliced(2);
    for (const Layout& layout : kLayouts) {
        if (type != layout.type) continue;
        if (f.size() < (checked ? layout.used : layout.complete)) return bad();
        return layout.parse(f);
    }
    return unused();  // GSA, GSV, TXT, other instruments
}

// Calls `visit` with each line that is not blank; stops when it returns false.
template <typename Visit>
void forEachLine(QByteArrayView bytes, Visit visit) {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r') continue;
        const QByteArrayView line = bytes.sliced(start, i - start);
        start = i + 1;
        bool blank = true;
        for (char c : line) blank = blank && static_cast<unsigned char>(c) <= ' ';
        if (!blank && !visit(line)) return;
    }
}

TrackFix fixOf(const Sentence& s, qint64 dateMs) {
    return TrackFix{.latitude = *s.latitude,
                    .longitude = *s.longitude,
                    .timeMs = dateMs + *s.timeOfDayMs,
                    .accuracyM = s.measuredAccuracyM ? s.measuredAccuracyM : s.hdopAccuracyM,
                    .speedMps = s.speedMps};
}

// Gathers the sentences of one epoch into one fix, and dates the fixes.
class LogAssembler {
public:
    struct FirstDate {
        qint64 dateMs;
        qint64 timeOfDayMs;
    };
    explicit LogAssembler(std::optional<FirstDate> firstDate) : firstDate_(firstDate) {}

    void add(const Sentence& s) {
        if (s.timeOfDayMs) {
            if (!open_ || open_->timeOfDayMs != s.timeOfDayMs) {
                flush();
                open_ = Sentence();
                open_->kind = Kind::Data;
                open_->timeOfDayMs = s.timeOfDayMs;
            }
        } else if (!open_) {
            ++track_.skipped;  // a speed or an accuracy with no epoch to belong to
            return;
        }
        merge(*open_, s);
    }

    Track finish() {
        flush();
        return std::move(track_);
    }

    void skip() { ++track_.skipped; }

private:
    static void merge(Sentence& into, const Sentence& s) {
        if (!into.latitude && s.latitude) {
            into.latitude = s.latitude;
            into.longitude = s.longitude;
        }
        if (!into.dateMs) into.dateMs = s.dateMs;
        if (!into.hdopAccuracyM) into.hdopAccuracyM = s.hdopAccuracyM;
        if (!into.measuredAccuracyM) into.measuredAccuracyM = s.measuredAccuracyM;
        if (!into.speedMps) into.speedMps = s.speedMps;
    }

    void flush() {
        if (!open_) return;
        const Sentence e = *open_;
        open_.reset();
        if (!e.latitude) return;  // only speed or accuracy came for it
        const qint64 tod = *e.timeOfDayMs;
        if (e.dateMs) {
            date_ = *e.dateMs;
        } else if (!lastTimeOfDayMs_) {
            // A log that opens without a date counts from the first RMC
            // date, so it does not start in 1970 and then jump; a time of day
            // well after that RMC's was still the day before.
            if (firstDate_)
                date_ =
                    firstDate_->dateMs - (tod > firstDate_->timeOfDayMs + kDayMs / 2 ? kDayMs : 0);
        } else if (tod + kDayMs / 2 < *lastTimeOfDayMs_) {
            date_ += kDayMs;  // a clock that went back by more than half a day crossed midnight
        }
        lastTimeOfDayMs_ = tod;
        TrackFix fix = fixOf(e, date_);
        if (!track_.fixes.isEmpty() && track_.fixes.back().timeMs == fix.timeMs) {
            // The same epoch again after a sentence of another: still one fix.
            TrackFix& last = track_.fixes.back();
            if (!last.accuracyM) last.accuracyM = fix.accuracyM;
            if (!last.speedMps) last.speedMps = fix.speedMps;
            return;
        }
        track_.fixes.append(fix);
    }

    std::optional<FirstDate> firstDate_;
    std::optional<Sentence> open_;
    std::optional<qint64> lastTimeOfDayMs_;
    qint64 date_ = 0;
    Track track_;
};

}  // namespace

namespace NmeaReader {

std::optional<TrackFix> parseSentence(QByteArrayView sentence, qint64 dateMs) {
    const Sentence s = parse(sentence);
    if (s.kind != Kind::Data || !s.latitude) return std::nullopt;
    return fixOf(s, s.dateMs ? *s.dateMs : dateMs);
}

Track read(QByteArrayView bytes) {
    // Sentences without a date need the log's first RMC date; it is near the
    // top of any real log, so this look ahead rarely reads far.
    std::optional<LogAssembler::FirstDate> firstDate;
    forEachLine(bytes, [&](QByteArrayView line) {
        const Sentence s = parse(line);
        if (s.kind == Kind::Data && s.dateMs)
            firstDate = LogAssembler::FirstDate{*s.dateMs, *s.timeOfDayMs};
        return !firstDate;
    });
    LogAssembler assembler(firstDate);
    forEachLine(bytes, [&](QByteArrayView line) {
        const Sentence s = parse(line);
        if (s.kind == Kind::Bad)
            assembler.skip();
        else if (s.kind == Kind::Data)
            assembler.add(s);
        return true;
    });
    return assembler.finish();
}

}  // namespace NmeaReader
