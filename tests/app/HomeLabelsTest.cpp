// Home's list when a station and a town share a name: each row says which is
// which in the interface's language, and the picked row's text is the
// destination's name.
#include <ostream>

#include "HomeFixture.h"
#include "app/Globals.h"
#include "app/LabelledGeocoder.h"
#include "app/ui/InterfaceTexts.h"
#include "app/ui/dialogs/Options.h"

namespace {

// Two geocoder answers with one and the same address text go through a real search, and the rows
// of the picker must still tell them apart by kind. The picked row is then followed into the
// destination's name and point. A second, parameterised part asks for the kind words directly,
// language by language, without opening Home.
const QString kAchern = QStringLiteral("Achern");
const GeocodeResult kAchernTown{QStringLiteral("Achern, Baden-Wurttemberg, Deutschland"),
                                GeoPoint(48.63115, 8.07607), kAchern, PlaceKind::Town,
                                QStringLiteral("Baden-Wurttemberg")};
const GeocodeResult kAchernStation{QStringLiteral("Achern, Baden-Wurttemberg, Deutschland"),
                                   GeoPoint(48.63399, 8.06532), kAchern, PlaceKind::Station,
                                   kAchern};

class HomeLabelsTest : public HomeFixture {
public:
    // Filled in the constructor, so the table is complete before a test launches the application.
    HomeLabelsTest() { geocoderAnswers.insert(kAchern, {kAchernTown, kAchernStation}); }
};

TEST_F(HomeLabelsTest, AStationAndATownOfOneNameAreOfferedApartAndThePickNamesTheDestination) {
    openHome();
    search(kAchern);
    ASSERT_TRUE(pickerIsOpen());
    const QString station = QStringLiteral("Achern (station), Baden-Wurttemberg, Deutschland");
    EXPECT_EQ(rows(), QStringList({QStringLiteral("Achern (town), Baden-Wurttemberg, Deutschland"),
                                   station}));
    // The second row is picked on purpose: taking the first answer regardless would give the
    // town's point, 48.63115, instead of the station's 48.63399.
    pick(station);
    EXPECT_EQ(Globals::currentDestinationName, station);
    EXPECT_EQ(Globals::currentDestination, kAchernStation.point);
}

TEST_F(HomeLabelsTest, TheRowsAreInTheInterfaceLanguage) {
    // Only the word in brackets follows the language; the rest of the address stays as the
    // geocoder gave it.
    openHome({.language = 1});
    search(kAchern);
    EXPECT_EQ(rows(),
              QStringList({QStringLiteral("Achern (città), Baden-Wurttemberg, Deutschland"),
                           QStringLiteral("Achern (stazione), Baden-Wurttemberg, Deutschland")}));
}

// The words must stand in the order the test asks for them, since the lists are compared position
// by position.
struct KindWordsCase {
    QString language;
    QStringList words;  // station, stop, town
};

// Prints the language as a std::string, which a standard stream can take.
void PrintTo(const KindWordsCase& c, std::ostream* os) {
    *os << c.language.toStdString();
}

class KindWords : public HomeFixture, public ::testing::WithParamInterface<KindWordsCase> {};

TEST_P(KindWords, EachLanguageHasItsWords) {
    const InterfaceTexts texts(GetParam().language);
    EXPECT_EQ(QStringList({LabelledGeocoder::kindWord(texts, PlaceKind::Station),
                           LabelledGeocoder::kindWord(texts, PlaceKind::Stop),
                           LabelledGeocoder::kindWord(texts, PlaceKind::Town)}),
              GetParam().words);
}

// With no name generator the cases are numbered in this order, 0 for English to 4 for Spanish, so
// inserting one renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Languages, KindWords,
    ::testing::Values(
        KindWordsCase{Options::ENG,
                      {QStringLiteral("station"), QStringLiteral("stop"), QStringLiteral("town")}},
        KindWordsCase{
            Options::ITA,
            {QStringLiteral("stazione"), QStringLiteral("fermata"), QStringLiteral("città")}},
        KindWordsCase{
            Options::DEU,
            {QStringLiteral("Bahnhof"), QStringLiteral("Haltestelle"), QStringLiteral("Ort")}},
        KindWordsCase{Options::FRA,
                      {QStringLiteral("gare"), QStringLiteral("arrêt"), QStringLiteral("ville")}},
        KindWordsCase{
            Options::SPA,
            {QStringLiteral("estación"), QStringLiteral("parada"), QStringLiteral("ciudad")}}));

}  // namespace
