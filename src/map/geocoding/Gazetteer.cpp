/*
 * Builds a searchable index of places from tab-separated text and answers free-text queries from
 * it. Loading reads countries before places, because a place line finds its country through the
 * code table, and ends by sorting the name keys. Each key pairs one search form with a position in
 * places_, so positions must stay fixed once handed out. Transit stops may be joined afterwards,
 * which appends places and sorts the keys again. A search binary-searches those sorted keys,
 * scores the places it hits by the other comma-separated parts, and turns the best into results.
 */
#include "map/geocoding/Gazetteer.h"

#include <QByteArrayView>
#include <QFile>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "map/geocoding/SearchFold.h"
#include "map/geocoding/SearchForms.h"
#include "map/geometry/GeoPoint.h"

namespace {

// Bounds on what one search looks at, so that a pasted novel costs no more
// than a long address.
constexpr qsizetype kMaxTextLength = 512;
constexpr qsizetype kMaxParts = 8;

// Enumerators follow the column order of a place line and index its field array. A short line has
// 8 fields (0 to 7); a full one has 10, with Kind at 8 and Town at 9.
enum PlaceColumn {
    Name,
    Alternates,
    Lat,
    Lng,
    Rank,
    CountryCode,
    Region,
    Province,
    OldPlaceColumns,  // files made before stations were bundled end here
    Kind = OldPlaceColumns,
    Town,
    PlaceColumns
};

// Cells of the grid that finds a stop's town: a degree is about 111 km, so
// the 3 x 3 cells around a stop hold every town within 50 km or so.
constexpr double kTownCellDegrees = 0.5;
constexpr double kTownMaxMetres = 50000;

// Packs row and column into one hash key. Columns run from about -361 to 361, neighbours included,
// so the factor 1000 keeps two cells from sharing a key. Latitude 43.77 and longitude 11.25 give
// row 87, column 22, key 87022.
qint64 townCell(const GeoPoint& p, int dLat = 0, int dLng = 0) {
    const qint64 row = qint64(std::floor(p.lat() / kTownCellDegrees)) + dLat;
    const qint64 column = qint64(std::floor(p.lng() / kTownCellDegrees)) + dLng;
    return row * 1000 + column;
}

// Splits one line at tabs into exactly `n` fields; false if it has fewer.
bool splitFields(QByteArrayView line, QByteArrayView* fields, int n) {
    int i = 0;
    qsizetype start = 0;
    // Running one position past the last character closes the final field, which has no tab after
    // it. The loop ends once `n` fields are filled, so further columns are ignored. On failure the
    // leading entries of `fields` have already been overwritten.
    for (qsizetype pos = 0; pos <= line.size() && i < n; ++pos) {
        if (pos == line.size() || line[pos] == '\t') {
            fields[i++] = line.sliced(start, pos - start);
            start = pos + 1;
        }
    }
    return i == n;
}

template <typename T>
bool parseNumber(QByteArrayView text, T& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole field must be used up: "12x", an empty field or one with a leading space fails.
    // For a double, "nan" and "inf" do parse, so the caller checks for finite values itself.
    return ec == std::errc() && ptr == end;
}

QStringList splitList(QByteArrayView field) {
    QStringList out;
    if (field.isEmpty()) return out;
    for (const QString& part : QString::fromUtf8(field).split(QLatin1Char('|')))
        if (!part.trimmed().isEmpty()) out << part.trimmed();
    return out;
}

template <typename Fn>
void forEachLine(const QByteArray& data, Fn fn) {
    // The last line needs no newline. Blank lines and lines starting with '#' are passed over
    // without counting as skipped. The view given to `fn` points into `data`, so whatever is kept
    // from it must be copied.
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0) end = data.size();
        QByteArrayView line(data.constData() + start, end - start);
        if (line.endsWith('\r')) line.chop(1);
        if (!line.isEmpty() && line[0] != '#') fn(line);
        start = end + 1;
    }
}

Result<QByteArray> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    return file.readAll();
}

}  // namespace

// Every load starts here, so loading again replaces the whole index, including stops joined by
// addStops(), which must then be added again.
void Gazetteer::clear() {
    places_.clear();
    countries_.clear();
    keys_.clear();
    areaIds_.clear();
    areaFields_.clear();
    countryByCode_.clear();
    countryByName_.clear();
    skippedLines_ = 0;
}

// The reference points into areaFields_, so it holds only until the next call inserts an entry or
// the cache is cleared. The caller finishes with one field before asking for the next.
const Gazetteer::AreaField& Gazetteer::areaField(QByteArrayView field) {
    // The same few hundred region and province fields recur on thousands of
    // lines: fold each once.
    const QByteArray raw = field.toByteArray();
    const auto cached = areaFields_.constFind(raw);
    if (cached != areaFields_.constEnd()) return *cached;
    AreaField area;
    const QStringList names = splitList(field);
    for (const QString& name : names) area.ids.push_back(areaId(name));
    if (!names.isEmpty()) {
        area.first = names.first();
        area.firstFolded = foldForSearch(area.first);
    }
    return *areaFields_.insert(raw, std::move(area));
}

int Gazetteer::areaId(const QString& name) {
    const QString folded = foldForSearch(name);
    const auto it = areaIds_.constFind(folded);
    if (it != areaIds_.constEnd()) return *it;
    // Ids count up from 0 in order of first sight, as the table's size before the insert is the
    // next free id. This holds only while single entries are never removed.
    const int id = int(areaIds_.size());
    areaIds_.insert(folded, id);
    return id;
}

Result<void> Gazetteer::loadDirectory(const QString& directory) {
    const Result<QByteArray> places = readAll(directory + QLatin1String("/places.tsv"));
    if (!places.ok() || places->isEmpty()) {
        clear();
        if (!places.ok()) return Error{places.error()};
        return Error{QStringLiteral("%1/places.tsv is empty").arg(directory)};
    }
    // Without the countries, places are still found; they only lose the
    // country from their address and as a qualifier.
    const Result<QByteArray> countries = readAll(directory + QLatin1String("/countries.tsv"));
    return loadData(*places, countries.ok() ? *countries : QByteArray());
}

Result<void> Gazetteer::loadData(const QByteArray& places, const QByteArray& countries) {
    clear();
    forEachLine(countries, [this](QByteArrayView line) {
        QByteArrayView f[3];
        if (!splitFields(line, f, 3)) {
            if (!splitFields(line, f, 2)) {
                ++skippedLines_;
                return;
            }
            // Two fields are enough for a country. The third, a list of further names, is emptied
            // here because the failed first split leaves it unset.
            f[2] = {};
        }
        const QString code = QString::fromUtf8(f[0]).trimmed();
        Country country{QString::fromUtf8(f[1]).trimmed(), {}};
        if (code.isEmpty() || country.display.isEmpty()) {
            ++skippedLines_;
            return;
        }
        const int index = int(countries_.size());
        QStringList names = splitList(f[2]);
        names << code << country.display;
        for (const QString& name : names) {
            // One name may stand for several countries, so each name keeps a list. The check keeps
            // a country from entering a list twice when its code or names fold to the same text.
            QList<int>& list = countryByName_[foldForSearch(name)];
            if (!list.contains(index)) list.append(index);
        }
        countryByCode_.insert(code, index);
        countries_.push_back(std::move(country));
    });

    forEachLine(places, [this](QByteArrayView line) {
        QByteArrayView f[PlaceColumns];
        double lat = 0, lng = 0;
        qint64 rank = 0;
        const bool withKind = splitFields(line, f, PlaceColumns);
        // A line with 9 fields has filled Kind before the split failed. Clearing both makes it
        // count as a line of the older 8-column form, a town with no kind given.
        if (!withKind) f[Kind] = f[Town] = {};
        if (!(withKind || splitFields(line, f, OldPlaceColumns)) || f[Name].trimmed().isEmpty() ||
            !parseNumber(f[Lat], lat) || !parseNumber(f[Lng], lng) || !parseNumber(f[Rank], rank) ||
            !std::isfinite(lat) || !std::isfinite(lng) || std::abs(lat) > 90 ||
            std::abs(lng) > 180) {
            ++skippedLines_;
            return;
        }
        Place place;
        place.name = QString::fromUtf8(f[Name]).trimmed();
        place.point = GeoPoint(lat, lng);
        place.rank = rank;
        // An unknown code gives -1, meaning no country: the address then omits it and no country
        // qualifier can match.
        place.country = countryByCode_.value(QString::fromUtf8(f[CountryCode]), -1);
        if (f[Kind] == "station") place.kind = PlaceKind::Station;
        place.town = QString::fromUtf8(f[Town]).trimmed();

        const QString foldedName = foldForSearch(place.name);
        QStringList shown;
        // Province comes before region, which sets the order in the address. An area named like
        // the place is left out of the address but still counts as a qualifier: Firenze in
        // province Firenze, region Toscana, shows only "Toscana".
        for (const QByteArrayView field : {f[Province], f[Region]}) {
            const AreaField& area = areaField(field);
            place.areas.insert(place.areas.end(), area.ids.begin(), area.ids.end());
            if (!area.first.isEmpty() && area.firstFolded != foldedName) shown << area.first;
        }
        place.displayArea = shown.join(QLatin1String(", "));

        // The key takes the index the place is about to get, so this must come before the
        // push_back, which also moves the name away.
        addKeys(place.name, splitList(f[Alternates]), int(places_.size()));
        places_.push_back(std::move(place));
    });

    areaFields_.clear();  // only needed while loading
    if (places_.empty()) {
        // Saved first, since clear() sets the count back to zero.
        const int skipped = skippedLines_;
        clear();
        return Error{
            QStringLiteral("no usable place in the gazetteer (%1 lines skipped)").arg(skipped)};
    }
    sortKeys();
    return {};
}

// Appends keys unsorted. A caller must run sortKeys() after its last addition and before any
// search, as the lookup is a binary search.
void Gazetteer::addKeys(const QString& name, const QStringList& alternates, int place) {
    for (QString& form : searchForms(name)) keys_.push_back({std::move(form), place});
    for (const QString& alternate : alternates)
        for (QString& form : searchForms(alternate)) keys_.push_back({std::move(form), place});
}

void Gazetteer::sortKeys() {
    // Ordering equal texts by place puts duplicates side by side, which std::unique needs to drop
    // them.
    std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
        return a.text < b.text || (a.text == b.text && a.place < b.place);
    });
    // A name and its alternates often share forms; one match per place and form.
    keys_.erase(std::unique(keys_.begin(), keys_.end(),
                            [](const Key& a, const Key& b) {
                                return a.place == b.place && a.text == b.text;
                            }),
                keys_.end());
}

// Changes places_ and keys_, so no search may run meanwhile.
int Gazetteer::addStops(const std::vector<TransitStop>& stops) {
    if (stops.empty()) return 0;
    QHash<QString, std::vector<int>> byName;
    QHash<qint64, std::vector<int>> townsByCell;
    for (int i = 0; i < int(places_.size()); ++i) {
        byName[searchForm(places_[i].name)].push_back(i);
        if (places_[i].kind == PlaceKind::Town)
            townsByCell[townCell(places_[i].point)].push_back(i);
    }
    // Returns the index of the closest town in the surrounding cells, or -1 if none is nearer than
    // kTownMaxMetres. Stations and stops are not in these cells.
    const auto nearestTown = [&](const GeoPoint& point) {
        int best = -1;
        double bestMetres = kTownMaxMetres;
        for (int dLat = -1; dLat <= 1; ++dLat)
            for (int dLng = -1; dLng <= 1; ++dLng)
                for (const int town : townsByCell.value(townCell(point, dLat, dLng))) {
                    const double metres = distanceMetres(point, places_[town].point);
                    if (metres < bestMetres) {
                        bestMetres = metres;
                        best = town;
                    }
                }
        return best;
    };

    int merged = 0;
    for (const TransitStop& stop : stops) {
        const QString name = stop.name.trimmed();
        // Compared written out, so "Hauptstr." and "Hauptstraße" are one stop.
        const QString folded = searchForm(name);
        if (folded.isEmpty()) continue;
        std::vector<int>& sameName = byName[folded];
        // Stops added earlier in this run are compared too. A merged stop leaves no trace, so
        // distances count from the place kept: with stops at 0, 150 and 300 metres, the second
        // merges into the first and the third becomes new.
        const bool known = std::any_of(sameName.begin(), sameName.end(), [&](int i) {
            return distanceMetres(places_[i].point, stop.point) <= kMergeMetres;
        });
        if (known) {
            ++merged;
            continue;
        }
        Place place;
        place.name = name;
        place.point = stop.point;
        place.kind = PlaceKind::Stop;
        // The stop takes over its town's country and areas, so the same qualifiers find both. With
        // no town near, it has neither. Its rank stays 0.
        if (const int town = nearestTown(stop.point); town >= 0) {
            const Place& t = places_[size_t(town)];
            place.town = t.name;
            place.country = t.country;
            place.areas = t.areas;
            if (searchForm(t.name) != folded) place.displayArea = t.name;
        }
        const int index = int(places_.size());
        addKeys(place.name, {}, index);
        places_.push_back(std::move(place));
        // Lets later stops in the list merge with this one.
        sameName.push_back(index);
    }
    sortKeys();
    return merged;
}

// Expects `name` as a search form and `qualifiers` folded, as the tables are keyed. Returns
// whether any place matched; unmet qualifiers lower a candidate's score but do not exclude it.
bool Gazetteer::matchName(const QString& name, const QStringList& qualifiers,
                          std::vector<Candidate>& out) const {
    out.clear();
    if (name.isEmpty()) return false;

    // Each qualifier names an area and/or some countries.
    struct Qualifier {
        int area;
        QList<int> countries;
    };
    std::vector<Qualifier> wanted;
    for (const QString& q : qualifiers)
        wanted.push_back({areaIds_.value(q, -1), countryByName_.value(q)});

    QHash<int, qsizetype> seen;
    // In sorted order all keys beginning with `name` lie together, starting at the first key not
    // less than it. For "rom" the scan passes "roma" and "romano" and stops at the first key
    // without that beginning.
    auto it = std::lower_bound(keys_.begin(), keys_.end(), name,
                               [](const Key& k, const QString& text) { return k.text < text; });
    for (; it != keys_.end() && it->text.startsWith(name); ++it) {
        const bool exact = it->text.size() == name.size();
        const auto prior = seen.constFind(it->place);
        // A place can be reached through several of its forms. It stays one candidate, and counts
        // as exact if any form matched whole.
        if (prior != seen.constEnd()) {
            out[*prior].exact = out[*prior].exact || exact;
            continue;
        }
        const Place& place = places_[it->place];
        int satisfied = 0;
        for (const Qualifier& q : wanted) {
            const bool inArea = q.area >= 0 && std::find(place.areas.begin(), place.areas.end(),
                                                         q.area) != place.areas.end();
            // A qualifier counts once even when it names both an area and a country.
            if (inArea || q.countries.contains(place.country)) ++satisfied;
        }
        seen.insert(it->place, qsizetype(out.size()));
        out.push_back({it->place, satisfied, exact});
    }
    return !out.empty();
}

GeocodeResult Gazetteer::resultFor(const Place& place) const {
    QString address = place.name;
    if (!place.displayArea.isEmpty()) address += QLatin1String(", ") + place.displayArea;
    if (place.country >= 0) address += QLatin1String(", ") + countries_[place.country].display;
    GeocodeResult result{address, place.point, place.name, place.kind, place.town};
    // A town has no town of its own, so the result carries its first shown area instead, or an
    // empty text if there is none.
    if (place.kind == PlaceKind::Town)
        result.town = place.displayArea.section(QLatin1Char(','), 0, 0);
    return result;
}

QList<GeocodeResult> Gazetteer::search(const QString& text, int limit) const {
    QStringList parts;
    for (const QString& part : text.left(kMaxTextLength).split(QLatin1Char(','))) {
        QString folded = foldForSearch(part);
        if (!folded.isEmpty()) parts << folded;
        if (parts.size() == kMaxParts) break;
    }
    std::vector<Candidate> candidates;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QStringList qualifiers = parts;
        // Removed by position, so a repeated word such as "Luxembourg, Luxembourg" still leaves
        // one as qualifier.
        qualifiers.removeAt(i);
        // The first part that matches anything, even as a prefix, settles the name. Only that part
        // is turned into a search form, as the qualifier tables hold plain folded names.
        if (matchName(searchFormOfFolded(parts[i]), qualifiers, candidates)) break;
    }
    const auto better = [this](const Candidate& a, const Candidate& b) {
        if (a.qualifiers != b.qualifiers) return a.qualifiers > b.qualifiers;
        if (a.exact != b.exact) return a.exact;
        const Place& pa = places_[a.place];
        const Place& pb = places_[b.place];
        if (pa.rank != pb.rank) return pa.rank > pb.rank;
        // The index breaks the last tie, so equal places come out in the same order each time.
        return a.place < b.place;
    };
    // A negative limit counts as 0 and gives an empty list.
    const auto count = std::min<qsizetype>(qsizetype(candidates.size()), std::max(limit, 0));
    std::partial_sort(candidates.begin(), candidates.begin() + count, candidates.end(), better);
    QList<GeocodeResult> results;
    results.reserve(count);
    for (qsizetype i = 0; i < count; ++i) results.append(resultFor(places_[candidates[i].place]));
    return results;
}
