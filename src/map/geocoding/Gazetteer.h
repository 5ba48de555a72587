#pragma once
// An in-memory index of named places, read once from the bundled gazetteer
// files (places.tsv and countries.tsv, made by scripts/make-gazetteer.js) and
// then searched many times. Immutable after loading, so one loaded Gazetteer
// may be shared and searched from any thread.
//
// A search text is a place name, optionally followed by comma-separated
// qualifiers: "Firenze", "Florence, Italy", "Firenze, Toscana, Italia". Names
// match case- and accent-insensitively, by the whole name or an alternate
// name (exact) or by its beginning (prefix). Places that satisfy more of the
// qualifiers (a region, province, province code, country name or code) come
// first, then exact before prefix matches, then larger before smaller places.
// When the first part names no place ("Via Roma 1, Firenze"), the next parts
// are tried as the name in turn. Names are indexed under every form of
// searchForms ("Koeln Hbf" and "Köln Hauptbahnhof" find "Köln Hbf").
//
// Each place is a town, a station (bundled) or a stop (added from transit
// feeds with addStops, before the index is shared).
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Result.h"
#include "map/geocoding/GeocodeResult.h"
#include "map/geocoding/TransitStop.h"

class Gazetteer {
public:
    static constexpr int kDefaultLimit = 10;

    // Loading fills this object in place (rather than a factory making one):
    // the index is built into its own members, and a failed load leaves it
    // empty, as a fresh one. Reads <directory>/places.tsv and
    // <directory>/countries.tsv.
    Result<void> loadDirectory(const QString& directory);
    // The same from the files' bytes. Malformed lines are skipped; a file
    // without a single usable place is an error.
    Result<void> loadData(const QByteArray& places, const QByteArray& countries);

    // Joins a feed's stops to the index. A stop with the same search form as a
    // place within kMergeMetres of it is that place, not a new one (the two
    // sides of a street, one stop in two feeds, a stop that is a station).
    // Returns how many stops were merged so.
    static constexpr double kMergeMetres = 200;
    int addStops(const std::vector<TransitStop>& stops);

    bool isLoaded() const { return !places_.empty(); }
    int placeCount() const { return int(places_.size()); }
    int skippedLines() const { return skippedLines_; }

    // Best first, at most `limit`; empty when nothing matches.
    QList<GeocodeResult> search(const QString& text, int limit = kDefaultLimit) const;

private:
    struct Place {
        QString name;
        QString displayArea;  // province and/or region shown after the name
        GeoPoint point;
        qint64 rank = 0;
        int country = -1;
        std::vector<int> areas;  // ids of folded region and province names
        PlaceKind kind = PlaceKind::Town;
        QString town;  // a station's or stop's town; empty for a town
    };
    struct Country {
        QString display;
        QStringList folded;  // code, names
    };
    struct Key {
        QString text;  // folded name or alternate
        int place;
    };
    struct Candidate {
        int place;
        int qualifiers;
        bool exact;
    };

    struct AreaField {
        std::vector<int> ids;
        QString first;  // shown in addresses
        QString firstFolded;
    };

    void clear();
    int areaId(const QString& name);
    const AreaField& areaField(QByteArrayView field);
    bool matchName(const QString& name, const QStringList& qualifiers,
                   std::vector<Candidate>& out) const;
    GeocodeResult resultFor(const Place& place) const;
    void addKeys(const QString& name, const QStringList& alternates, int place);
    void sortKeys();

    std::vector<Place> places_;
    std::vector<Country> countries_;
    std::vector<Key> keys_;  // sorted by text
    QHash<QString, int> areaIds_;
    QHash<QByteArray, AreaField> areaFields_;
    QHash<QString, int> countryByCode_;
    QHash<QString, QList<int>> countryByName_;  // folded code or name -> countries
    int skippedLines_ = 0;
};
