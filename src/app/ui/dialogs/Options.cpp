#include "app/ui/dialogs/Options.h"

#include <array>

#include "app/AppServices.h"
#include "app/Torvel.h"
#include "storage/SqlConnectionManager.h"
#include "widgets/Title.h"

namespace {
struct RadiusChoice {
    const char* label;
    int metres;
    int zoom;
};
// The map is zoomed so that the radius ring fits on the screen.
constexpr std::array<RadiusChoice, 13> kRadii{{
    {"50m", 50, 16},
    {"100m", 100, 15},
    {"200m", 200, 15},
    {"300m", 300, 14},
    {"500m", 500, 14},
    {"700m", 700, 13},
    {"1km", 1000, 13},
    {"1.5km", 1500, 12},
    {"2km", 2000, 12},
    {"3km", 3000, 11},
    {"5km", 5000, 10},
    {"7km", 7000, 9},
    {"10km", 10000, 9},
}};
constexpr int kRingtones = 7;
// The stored defaults: radius index 4 (500 m), ringtone 6.
constexpr int kDefaultRadiusIndex = 4;
constexpr int kDefaultRingtone = 6;

// The value of `column` in the store's row, or `fallback` when there is no
// row or the value is not an index of a table of `size` entries.
int storedIndex(const SqlConnectionManager& store, const char* column, int size, int fallback) {
    if (!store.sqlresult || store.sqlresult->isEmpty()) return fallback;
    const QVariant v = store.sqlresult->first().value(QString::fromLatin1(column));
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok && i >= 0 && i < size ? i : fallback;
}
}  // namespace

int Options::SELECTED_RADIUS = kRadii[kDefaultRadiusIndex].metres;
int Options::SELECTED_RINGTONE = kDefaultRingtone;
int Options::ZOOM_LEVEL_TO_USE = kRadii[kDefaultRadiusIndex].zoom;
QString Options::SELECTED_LANGUAGE;
const QString Options::ENG = QStringLiteral("English");
const QString Options::ITA = QStringLiteral("Italian");
const QString Options::RELOAD_HOME_DIALOG = QStringLiteral("reload_home");

Options::Options(Torvel& root) : father(root) {
    setName(QStringLiteral("Options"));
    dbManager = std::make_unique<SqlConnectionManager>(father.services().dataDirectory);
    dbManager->openDatabaseConnection();
    setCurrentLanguage();
    initUI();
    setOptionsVariables();
}

Options::~Options() = default;

void Options::initUI() {
    const bool italian = SELECTED_LANGUAGE == ITA;
    title_mc =
        std::make_unique<Title>(italian ? QStringLiteral("Opzioni") : QStringLiteral("Options"));
    addChild(title_mc.get());
}

void Options::setCurrentLanguage() {
    // Any other stored value leaves the language unset, which reads as English.
    const int language = storedIndex(*dbManager, "language", 2, -1);
    if (language == 0) SELECTED_LANGUAGE = ENG;
    if (language == 1) SELECTED_LANGUAGE = ITA;
}

void Options::setOptionsVariables() {
    const RadiusChoice& radius =
        kRadii[storedIndex(*dbManager, "radius", int(kRadii.size()), kDefaultRadiusIndex)];
    SELECTED_RADIUS = radius.metres;
    ZOOM_LEVEL_TO_USE = radius.zoom;
    SELECTED_RINGTONE = storedIndex(*dbManager, "ringtone", kRingtones, kDefaultRingtone);
}

void Options::transitionOutActions() {}

void Options::resetForTest() {
    SELECTED_RADIUS = kRadii[kDefaultRadiusIndex].metres;
    SELECTED_RINGTONE = kDefaultRingtone;
    ZOOM_LEVEL_TO_USE = kRadii[kDefaultRadiusIndex].zoom;
    SELECTED_LANGUAGE.clear();
}
