/*
 * Turns the bytes of stops.txt into named points in two passes. CsvRecords cuts the bytes into
 * records; the first that is not blank names the columns, and later ones are passed over, counted
 * in badRows or kept as a Row. The set of station ids is complete only after the last record, so
 * platforms are dropped in favour of their station in the second pass. A platform may therefore
 * stand before its station in the file.
 */
#include "map/geocoding/GtfsStopsReader.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <charconv>
#include <cmath>

namespace {

// Splits CSV records (RFC 4180, as GTFS uses it) one at a time.
class CsvRecords {
public:
    explicit CsvRecords(QByteArrayView data) : data_(data) {}

    // False at the end of the data.
    bool next(std::vector<QByteArray>& fields) {
        fields.clear();
        if (pos_ >= data_.size()) return false;
        QByteArray field;
        bool quoted = false;
        while (pos_ < data_.size()) {
            const char c = data_[pos_++];
            // Inside quotes, commas and line breaks are plain text. A doubled quote gives one
            // quote and a single one ends the quoting, so "A ""B"", C" is read as the one field A
            // "B", C.
            if (quoted) {
                if (c != '"') {
                    field += c;
                } else if (pos_ < data_.size() && data_[pos_] == '"') {
                    field += '"';
                    ++pos_;
                } else {
                    quoted = false;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                fields.push_back(std::exchange(field, {}));
            } else if (c == '\r' || c == '\n') {
                // CRLF is consumed as one line end; otherwise the LF would come back as a blank
                // record of its own.
                if (c == '\r' && pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
                break;
            } else {
                field += c;
            }
        }
        // The last field has no comma after it, so it is added here, also when the data ends
        // without a line break. A blank line thus gives one empty field, which is what
        // isBlankRecord looks for.
        fields.push_back(std::move(field));
        return true;
    }

private:
    // A view, not a copy: the bytes must outlive this object.
    QByteArrayView data_;
    qsizetype pos_ = 0;
};

// The number must fill the whole trimmed text, so "12.5N" fails. from_chars takes no leading plus,
// hence the skip, and it accepts "inf" and "nan", hence the finite check. A value equal to the
// limit passes.
bool parseDegrees(const QByteArray& text, double limit, double& value) {
    const QByteArray t = text.trimmed();
    if (t.isEmpty()) return false;
    const char* begin = t.constData();
    if (*begin == '+') ++begin;
    const char* end = t.constData() + t.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value) && std::abs(value) <= limit;
}

bool isBlankRecord(const std::vector<QByteArray>& fields) {
    return fields.size() == 1 && fields.front().trimmed().isEmpty();
}

struct Row {
    QByteArray id;
    QString name;
    GeoPoint point;
    QByteArray parent;
    bool station = false;
};

}  // namespace

Result<GtfsStops> readGtfsStops(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    CsvRecords records(bytes);
    std::vector<QByteArray> fields;
    // The condition does the work. If the data holds no records, fields ends up empty and the file
    // is refused below for lacking its columns.
    while (records.next(fields) && isBlankRecord(fields)) {
    }
    QHash<QByteArray, int> column;
    for (int i = 0; i < int(fields.size()); ++i) column.insert(fields[size_t(i)].trimmed(), i);
    const int nameAt = column.value("stop_name", -1);
    const int latAt = column.value("stop_lat", -1);
    const int lonAt = column.value("stop_lon", -1);
    if (nameAt < 0 || latAt < 0 || lonAt < 0)
        return Error{QStringLiteral("stops.txt lacks the stop_name, stop_lat or stop_lon column")};
    const int idAt = column.value("stop_id", -1);
    const int typeAt = column.value("location_type", -1);
    const int parentAt = column.value("parent_station", -1);
    // An absent column (-1) and a row too short to reach it both read as empty. A missing
    // location_type therefore means an ordinary stop, while a missing name makes the row bad.
    const auto field = [&fields](int at) {
        return at >= 0 && at < int(fields.size()) ? fields[size_t(at)] : QByteArray();
    };

    GtfsStops out;
    std::vector<Row> rows;
    QSet<QByteArray> stations;
    while (records.next(fields)) {
        if (isBlankRecord(fields)) continue;
        const QByteArray type = field(typeAt).trimmed();
        if (type == "2" || type == "3" || type == "4") continue;
        if (!type.isEmpty() && type != "0" && type != "1") {
            ++out.badRows;
            continue;
        }
        Row row;
        row.name = QString::fromUtf8(field(nameAt)).simplified();
        double lat = 0, lon = 0;
        if (row.name.isEmpty() || !parseDegrees(field(latAt), 90, lat) ||
            !parseDegrees(field(lonAt), 180, lon)) {
            ++out.badRows;
            continue;
        }
        row.point = GeoPoint(lat, lon);
        row.id = field(idAt).trimmed();
        row.parent = field(parentAt).trimmed();
        row.station = type == "1";
        // Only stations that passed the checks are entered, so the platforms of a station skipped
        // as bad still appear as stops themselves.
        if (row.station && !row.id.isEmpty()) stations.insert(row.id);
        rows.push_back(std::move(row));
    }
    // Station S with platforms P1 and P2 naming it as parent gives one stop. If S is not among the
    // stations, P1 and P2 are both kept.
    for (Row& row : rows) {
        // A platform of a station in this file is found as the station.
        if (!row.station && !row.parent.isEmpty() && stations.contains(row.parent)) continue;
        out.stops.push_back({std::move(row.name), row.point});
    }
    return out;
}
