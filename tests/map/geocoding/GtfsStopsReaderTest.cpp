// The stops reader on stored files: a golden file for the whole of the
// reference's rules at once, and a table for the shapes of file it must
// accept or refuse.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "map/geocoding/GtfsStopsReader.h"

namespace {

// The trailing slash matters because file names are appended by plain concatenation. The macro has
// to expand to a string literal, since it is joined to the next literal at compile time.
const QString kDir = QStringLiteral(TORVEL_TEST_DATA "/gtfs/");

// A file that cannot be opened comes back as an empty array, the same as an empty file, so a
// caller that needs the content has to check for emptiness itself.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// One line per stop, "name<TAB>lat<TAB>lon", then the count of bad rows.
QString describe(const GtfsStops& stops) {
    // Coordinates are written with six fixed decimals, so a latitude of 1 reads "1.000000", and
    // the golden file has to use the same form.
    QString text;
    for (const TransitStop& s : stops.stops)
        text += QStringLiteral("%1\t%2\t%3\n")
                    .arg(s.name)
                    .arg(s.point.lat(), 0, 'f', 6)
                    .arg(s.point.lng(), 0, 'f', 6);
    // This line is written even when there are no stops, so the text is never empty and cannot
    // equal a golden file that is missing or empty.
    return text + QStringLiteral("bad rows: %1\n").arg(stops.badRows);
}

TEST(GtfsStopsReader, ReferenceFileGivesItsGoldenStops) {
    const QByteArray input = readFile(kDir + QStringLiteral("stops-reference.txt"));
    // Stops here when the input is missing, so that the failure points at the test data and not at
    // the reader.
    ASSERT_FALSE(input.isEmpty());
    const Result<GtfsStops> stops = readGtfsStops(input);
    ASSERT_TRUE(stops.ok()) << stops.error().toStdString();
    const QString expected =
        QString::fromUtf8(readFile(kDir + QStringLiteral("stops-reference.out.tsv")));
    const QString actual = describe(*stops);
    if (actual != expected) {
        // The lines that differ, so a failure reads as a diff.
        const QStringList a = actual.split(QLatin1Char('\n'));
        const QStringList e = expected.split(QLatin1Char('\n'));
        // Runs to the longer of the two lists; value() gives an empty string past the end, so a
        // surplus line on either side is compared with "". ADD_FAILURE does not end the test, so
        // later differences are listed too.
        for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i)
            if (a.value(i) != e.value(i))
                ADD_FAILURE() << "line " << i + 1 << ": got \"" << a.value(i).toStdString()
                              << "\", want \"" << e.value(i).toStdString() << "\"";
    }
}

struct ShapeCase {
    const char* what;
    // A plain literal converts only up to its first NUL, so bytes with zeros in them need the
    // constructor that takes a length, as the "not text" row does with 6.
    QByteArray bytes;
    QStringList names;  // the stops read, in order; unused when refused
    int badRows;
    bool refused;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShapeCase; a failing row is then shown by its description.
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.what;
}

class GtfsShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(GtfsShapes, ReadAsTheReferenceSays) {
    const ShapeCase& c = GetParam();
    const Result<GtfsStops> stops = readGtfsStops(c.bytes);
    // A fatal check, because the lines below dereference the result. The conditional asks for the
    // error text only when there is one.
    ASSERT_EQ(!stops.ok(), c.refused) << (stops.ok() ? "" : stops.error().toStdString());
    if (c.refused) return;
    QStringList names;
    for (const TransitStop& s : stops->stops) names << s.name;
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(stops->badRows, c.badRows);
}

// Accepting a file and accepting its rows are separate matters: a lone header gives no stops and
// no error, while an empty file is refused. In the short-row case "1,2" fills latitude and
// longitude but has no name, so it counts as one bad row and C is still read. The platform p is
// dropped in favour of its parent s without being counted as bad, although s comes a row later.
// The open quote swallows the rest of its row, which leaves no coordinates and makes one bad row.
INSTANTIATE_TEST_SUITE_P(
    Table, GtfsShapes,
    ::testing::Values(ShapeCase{"LF and only the required columns",
                                "stop_name,stop_lat,stop_lon\nA,1,2\nB,3,4\n",
                                {QStringLiteral("A"), QStringLiteral("B")},
                                0,
                                false},
                      ShapeCase{"CR line ends and no end of line at the end",
                                "stop_name,stop_lat,stop_lon\rA,1,2\rB,3,4",
                                {QStringLiteral("A"), QStringLiteral("B")},
                                0,
                                false},
                      ShapeCase{"padded header names",
                                " stop_name , stop_lat ,stop_lon\r\nA,1,2\r\n",
                                {QStringLiteral("A")},
                                0,
                                false},
                      ShapeCase{"rows shorter than the header",
                                "stop_lat,stop_lon,stop_name\n1,2\n1,2,C\n",
                                {QStringLiteral("C")},
                                1,
                                false},
                      ShapeCase{"header only", "stop_name,stop_lat,stop_lon\n", {}, 0, false},
                      ShapeCase{"a platform whose station comes after it",
                                "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\n"
                                "p,Gleis 1,1,2,0,s\ns,Bahnhof,1,2,1,\n",
                                {QStringLiteral("Bahnhof")},
                                0,
                                false},
                      ShapeCase{"an unterminated quote reads to the end",
                                "stop_name,stop_lat,stop_lon\n\"A,1,2\n",
                                {},
                                1,
                                false},
                      ShapeCase{"no stop_lon column", "stop_name,stop_lat\nA,1\n", {}, 0, true},
                      ShapeCase{"empty file", "", {}, 0, true},
                      ShapeCase{"not text", QByteArray("\x00\x01\x02,\xff\xfe", 6), {}, 0, true}));

}  // namespace
