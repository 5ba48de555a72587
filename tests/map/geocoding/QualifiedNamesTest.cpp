// Answers that share a name come out with texts a list picker can tell apart,
// the qualifier as short as the answer allows.
#include <gtest/gtest.h>

#include <QSet>

#include "map/geocoding/QualifiedNames.h"

namespace {

// Passed to qualifySharedNames as the source of the kind words, so these strings appear literally
// in the expected addresses below. The switch has no default, which lets the compiler warn when a
// new kind is left out; Unknown falls through to "place".
QString englishWord(PlaceKind kind) {
    switch (kind) {
        case PlaceKind::Station:
            return QStringLiteral("station");
        case PlaceKind::Stop:
            return QStringLiteral("stop");
        case PlaceKind::Town:
            return QStringLiteral("town");
        case PlaceKind::Unknown:
            break;
    }
    return QStringLiteral("place");
}

// Builds the address as name followed by rest, so it starts with the name, as the test requires.
// With kBw as rest, "Achern" becomes "Achern, Baden-Wurttemberg, Deutschland". The point is the
// same for each answer made here, so position cannot tell them apart.
GeocodeResult place(const char* name, PlaceKind kind, const char* town, const char* rest = "") {
    const QString n = QString::fromUtf8(name);
    return {n + QString::fromUtf8(rest), GeoPoint(48.6, 8.0), n, kind, QString::fromUtf8(town)};
}

struct QualifierCase {
    const char* what;
    QList<GeocodeResult> answer;
    QStringList addresses;  // after qualifying, in the answer's order
};

void PrintTo(const QualifierCase& c, std::ostream* os) {
    *os << c.what;
}

class QualifiedNames : public ::testing::TestWithParam<QualifierCase> {};

TEST_P(QualifiedNames, SharedNamesGetTheShortestQualifierThatTellsThemApart) {
    // A copy, because qualifySharedNames changes the list in place and the parameter is const.
    QList<GeocodeResult> results = GetParam().answer;
    qualifySharedNames(results, englishWord);
    QStringList addresses;
    QSet<QString> distinct;
    // One answer without a name switches off the distinctness check for the whole case, since such
    // answers keep their text even when two are equal.
    bool named = true;
    for (const GeocodeResult& r : results) {
        addresses << r.address;
        distinct.insert(r.address);
        named = named && !r.name.isEmpty();
        // The qualifier has to go after the name, never before it. An empty name passes, as every
        // string starts with the empty one.
        EXPECT_TRUE(r.address.startsWith(r.name)) << r.address.toStdString();
    }
    EXPECT_EQ(addresses, GetParam().addresses);
    if (named) {
        EXPECT_EQ(distinct.size(), results.size());
    }

    // Qualified once is qualified for good.
    QList<GeocodeResult> again = results;
    // The second run gets addresses that already carry a qualifier; "Achern (town)" must not grow
    // into "Achern (town) (town)".
    qualifySharedNames(again, englishWord);
    for (qsizetype i = 0; i < results.size(); ++i) EXPECT_EQ(again[i].address, results[i].address);
}

// Starts with a comma and a space because place() adds no separator of its own.
const char* kBw = ", Baden-Wurttemberg, Deutschland";

// The expected texts show the qualifier growing only as far as needed. Among the three Hauptstraße
// answers the kind alone singles out the station, so it gets "(station)", while the two stops also
// need Berlin and Potsdam. The two Kirche stops share kind and town, so they are numbered from 1
// in the answer's order, and the town of that name stays unnumbered. "Köln" and "Köln Hbf" are
// different names, so neither changes.
INSTANTIATE_TEST_SUITE_P(
    Table, QualifiedNames,
    ::testing::Values(
        QualifierCase{"a station and its town",
                      {place("Achern", PlaceKind::Town, "Baden-Wurttemberg", kBw),
                       place("Achern", PlaceKind::Station, "Achern", kBw)},
                      {QStringLiteral("Achern (town), Baden-Wurttemberg, Deutschland"),
                       QStringLiteral("Achern (station), Baden-Wurttemberg, Deutschland")}},
        QualifierCase{"names alone keep their text",
                      {place("Köln", PlaceKind::Town, "North Rhine-Westphalia"),
                       place("Köln Hbf", PlaceKind::Station, "Köln")},
                      {QStringLiteral("Köln"), QStringLiteral("Köln Hbf")}},
        QualifierCase{"two stops of one name need their towns",
                      {place("Hauptstraße", PlaceKind::Stop, "Berlin"),
                       place("Hauptstraße", PlaceKind::Stop, "Potsdam"),
                       place("Hauptstraße", PlaceKind::Station, "Berlin")},
                      {QStringLiteral("Hauptstraße (stop, Berlin)"),
                       QStringLiteral("Hauptstraße (stop, Potsdam)"),
                       QStringLiteral("Hauptstraße (station)")}},
        QualifierCase{
            "two stops of one name in one town are numbered",
            {place("Kirche", PlaceKind::Stop, "Berlin"), place("Kirche", PlaceKind::Stop, "Berlin"),
             place("Kirche", PlaceKind::Town, "")},
            {QStringLiteral("Kirche (stop, Berlin, 1)"), QStringLiteral("Kirche (stop, Berlin, 2)"),
             QStringLiteral("Kirche (town)")}},
        QualifierCase{"names that differ only in case and accents are one name",
                      {place("Achern", PlaceKind::Town, ""), place("ACHERN", PlaceKind::Stop, "")},
                      {QStringLiteral("Achern (town)"), QStringLiteral("ACHERN (stop)")}},
        QualifierCase{"answers without a name are left alone",
                      {GeocodeResult{QStringLiteral("Via Roma, Prato"), GeoPoint(43.88, 11.1)},
                       GeocodeResult{QStringLiteral("Via Roma, Prato"), GeoPoint(43.89, 11.1)}},
                      {QStringLiteral("Via Roma, Prato"), QStringLiteral("Via Roma, Prato")}}));

}  // namespace
