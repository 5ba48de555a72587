/*
 * Finds answers whose names fold to the same text and renames them in place. qualifySharedNames
 * gathers the row numbers for each folded name, and qualifyGroup works out the qualifiers for a
 * group of two or more. Rows are never added, removed or moved, so the gathered numbers stay valid
 * throughout.
 */
#include "map/geocoding/QualifiedNames.h"

#include <QHash>
#include <vector>

#include "map/geocoding/SearchFold.h"

namespace {

void rename(GeocodeResult& result, const QString& qualifier) {
    const QString named = result.name + QLatin1String(" (") + qualifier + QLatin1Char(')');
    // With the qualifier "town", the address "Bonn, Germany" becomes "Bonn (town), Germany". An
    // address that does not start with the name is replaced by the new name alone.
    if (result.address.startsWith(result.name))
        result.address = named + result.address.mid(result.name.size());
    else
        result.address = named;
    result.name = named;
}

void qualifyGroup(QList<GeocodeResult>& results, const std::vector<qsizetype>& group,
                  const std::function<QString(PlaceKind)>& kindWord) {
    QHash<PlaceKind, int> perKind;
    for (const qsizetype i : group) ++perKind[results[i].kind];
    QHash<QString, int> seen;  // qualifiers given so far, for the numbers
    QHash<QString, int> total;
    std::vector<QString> qualifiers;
    for (const qsizetype i : group) {
        const GeocodeResult& r = results[i];
        QString q = kindWord(r.kind);
        if (perKind.value(r.kind) > 1 && !r.town.isEmpty()) q += QLatin1String(", ") + r.town;
        ++total[q];
        qualifiers.push_back(q);
    }
    // Numbering needs the finished totals, hence a second loop. Two answers both qualified "stop,
    // Bonn" become "stop, Bonn, 1" and "stop, Bonn, 2"; a qualifier that occurs once gets no
    // number.
    for (size_t k = 0; k < group.size(); ++k) {
        QString q = qualifiers[k];
        if (total.value(q) > 1) q += QLatin1String(", ") + QString::number(++seen[q]);
        rename(results[group[k]], q);
    }
}

}  // namespace

void qualifySharedNames(QList<GeocodeResult>& results,
                        const std::function<QString(PlaceKind)>& kindWord) {
    QHash<QString, std::vector<qsizetype>> byName;
    std::vector<QString> order;
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (results[i].name.isEmpty()) continue;
        // Folding puts names that differ only in case, accents or punctuation into one group.
        const QString key = foldForSearch(results[i].name);
        if (!byName.contains(key)) order.push_back(key);
        byName[key].push_back(i);
    }
    for (const QString& key : order)
        if (byName[key].size() > 1) qualifyGroup(results, byName[key], kindWord);
}
