#include "app/ui/dialogs/Options.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/AppServices.h"
#include "app/Torvel.h"
#include "app/ui/InterfaceTexts.h"
#include "core/DebugLog.h"
#include "stage/InputEvents.h"
#include "stage/Runtime.h"
#include "stage/TextField.h"
#include "stage/sound/Sound.h"
#include "storage/SqlConnectionManager.h"
#include "trip/TripEngine.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/ListEvent.h"
#include "widgets/ListPicker.h"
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
struct LeadChoice {
    const char* label;
    int seconds;
};
// Labels without words, like the radii's, so no language needs its own.
constexpr std::array<LeadChoice, 4> kLeads{{
    {"0 min", 0},
    {"1 min", 60},
    {"2 min", 120},
    {"5 min", 300},
}};
constexpr int kDefaultLeadIndex = 1;
constexpr int kDefaultLeadSeconds = kLeads[kDefaultLeadIndex].seconds;
// A lead stored by this screen is the one the engine starts with, and the
// engine takes every choice as it is.
static_assert(kDefaultLeadSeconds == TripEngine::kDefaultLeadSeconds);
static_assert(kLeads.back().seconds <= TripEngine::kMaxLeadSeconds);

constexpr std::array<const char*, 7> kRingtones{"Car Horn",      "Train",       "Cuckoo Clock",
                                                "Comical Piano", "Alarm Clock", "Double Bells",
                                                "Good Morning"};
// The stored defaults: radius index 4 (500 m), ringtone 6, vibration off, English.
constexpr int kDefaultRadiusIndex = 4;
constexpr int kDefaultRingtone = 6;
constexpr int kDefaultLanguage = 0;

// The test sound at twice the file's level: a phone speaker in a street.
constexpr double kTestVolume = 2.0;

// Layout on the 480 x 800 surface: label-and-combo pairs below the title,
// Test under the ringtone combo and Save above the footer menu, both on the right.
constexpr double kLeft = 14;
constexpr double kLabelLeft = 18;
constexpr double kComboWidth = 452;
constexpr double kComboHeight = 60;
constexpr double kButtonWidth = 193;
constexpr double kButtonX = kLeft + kComboWidth - kButtonWidth;
constexpr double kSaveY = 616;

struct PairLayout {
    double firstLabelY;
    double labelToCombo;
    double pitch;
    double comboToTest;
    // Where Test goes below the last of `pairs` combo boxes.
    constexpr double testY(int pairs) const {
        return firstLabelY + (pairs - 1) * pitch + labelToCombo + kComboHeight + comboToTest;
    }
};
// Three pairs: the screen as it has always been, kept under the strict rule.
constexpr PairLayout kThreePairs{80, 42, 132, 22};
// Four pairs: closer together, so that Test still clears Save.
constexpr PairLayout kFourPairs{70, 40, 114, 18};
// Test is about as tall as a combo box; a gap keeps the two buttons apart.
static_assert(kFourPairs.testY(4) + kComboHeight + 10 <= kSaveY);
// A label never runs past the combo box's right edge; a long text gets a
// smaller type instead (the Italian language label needs it).
constexpr double kLabelMaxWidth = kComboWidth - (kLabelLeft - kLeft);
constexpr double kLabelMinSize = 16;

QStringList radiusLabels() {
    QStringList labels;
    for (const RadiusChoice& r : kRadii) labels << QString::fromLatin1(r.label);
    return labels;
}
QHash<QString, int> radiusMetres() {
    QHash<QString, int> metres;
    for (const RadiusChoice& r : kRadii) metres.insert(QString::fromLatin1(r.label), r.metres);
    return metres;
}
QStringList leadLabels() {
    QStringList labels;
    for (const LeadChoice& l : kLeads) labels << QString::fromLatin1(l.label);
    return labels;
}
QHash<QString, int> leadSeconds() {
    QHash<QString, int> seconds;
    for (const LeadChoice& l : kLeads) seconds.insert(QString::fromLatin1(l.label), l.seconds);
    return seconds;
}
bool isLeadChoice(int seconds) {
    return std::any_of(kLeads.begin(), kLeads.end(),
                       [seconds](const LeadChoice& l) { return l.seconds == seconds; });
}
QString leadLabelFor(int seconds) {
    for (const LeadChoice& l : kLeads)
        if (l.seconds == seconds) return QString::fromLatin1(l.label);
    return QString::fromLatin1(kLeads[kDefaultLeadIndex].label);
}

QStringList ringtoneNames() {
    QStringList names;
    for (const char* name : kRingtones) names << QString::fromLatin1(name);
    return names;
}

// An index of a table of `size` entries, or the default when the stored value
// lies outside it (only a change of the file from outside can put it there).
int withinTable(int stored, qsizetype size, int fallback) {
    return stored >= 0 && stored < size ? stored : fallback;
}

void shrinkToFit(Label& label) {
    TextField* field = label.field();
    if (!field) return;
    TextFormat format = field->format();
    while (field->textWidth() > kLabelMaxWidth && format.size > kLabelMinSize) {
        format.size -= 1;
        field->setFormat(format);
    }
}
}  // namespace

int Options::SELECTED_RADIUS = kRadii[kDefaultRadiusIndex].metres;
int Options::SELECTED_RINGTONE = kDefaultRingtone;
int Options::ZOOM_LEVEL_TO_USE = kRadii[kDefaultRadiusIndex].zoom;
int Options::SELECTED_LEAD_SECONDS = kDefaultLeadSeconds;
QString Options::SELECTED_LANGUAGE;
const QString Options::ENG = QStringLiteral("English");
const QString Options::ITA = QStringLiteral("Italian");
const QString Options::DEU = QStringLiteral("German");
const QString Options::FRA = QStringLiteral("French");
const QString Options::SPA = QStringLiteral("Spanish");
const QString Options::RELOAD_HOME_DIALOG = QStringLiteral("reload_home");

Options::Options(Torvel& root)
    : radiusArray(radiusLabels()),
      radiusToValueArray(radiusMetres()),
      leadArray(leadLabels()),
      leadToSecondsArray(leadSeconds()),
      ringtoneArray(ringtoneNames()),
      languageArray({ENG, ITA, DEU, FRA, SPA}),
      father(root) {
    setName(QStringLiteral("Options"));
    dbManager = std::make_unique<SqlConnectionManager>(father.services().dataDirectory);
    dbManager->openDatabaseConnection();
    storeReadable_ = storedRow().has_value();
    if (!storeReadable_) {
        qCWarning(lcTorvel).noquote()
            << "options: the settings could not be read from" << dbManager->filePath()
            << "- running on the defaults; the file is left as it is";
        inMemoryRow_ = Row{};
        inMemoryLead_ = kDefaultLeadSeconds;
    } else {
        logLeadFallback();
    }
    setCurrentLanguage();
    initUI();
    setOptions();
    // The screen manager adds the screen when it starts to slide it in: every
    // showing starts from the stored row, dropping a choice that was not saved.
    addEventListener(Event::ADDED_TO_STAGE, [this](Event&) { setOptions(); });
}

Options::~Options() = default;

std::optional<Options::Row> Options::storedRow() const {
    if (!dbManager->sqlresult || dbManager->sqlresult->isEmpty()) return std::nullopt;
    const QVariantMap& stored = dbManager->sqlresult->first();
    // A value that is not an integer reads as outside every table.
    auto value = [&stored](const char* column, int otherwise) {
        bool ok = false;
        const int v = stored.value(QString::fromLatin1(column)).toInt(&ok);
        return ok ? v : otherwise;
    };
    return Row{value("radius", -1), value("ringtone", -1), value("vibration", 0),
               value("language", -1)};
}

Options::Row Options::shownRow() const {
    if (inMemoryRow_) return *inMemoryRow_;
    return storedRow().value_or(Row{});
}

std::optional<int> Options::storedLead() const {
    const Result<std::optional<int>>& stored = dbManager->leadresult;
    if (!stored || !stored->has_value() || !isLeadChoice(**stored)) return std::nullopt;
    return **stored;
}

int Options::shownLead() const {
    if (inMemoryLead_) return *inMemoryLead_;
    return storedLead().value_or(kDefaultLeadSeconds);
}

void Options::logLeadFallback() const {
    const Result<std::optional<int>>& stored = dbManager->leadresult;
    QString why;
    if (!stored)
        why = QStringLiteral("could not be read (%1)").arg(stored.error());
    else if (!stored->has_value())
        why = QStringLiteral("is not stored yet");
    else if (!isLeadChoice(**stored))
        why = QStringLiteral("of %1 s is not one of the choices").arg(**stored);
    else
        return;
    qCWarning(lcTorvel).noquote() << "options: the wake-me lead time" << why << "in"
                                  << dbManager->filePath() << "- using" << kDefaultLeadSeconds
                                  << "s";
}

bool Options::showsLead() const {
    return father.services().arrivalRule != ArrivalRule::Strict;
}

void Options::setCurrentLanguage() {
    const int language = withinTable(shownRow().language, languageArray.size(), kDefaultLanguage);
    SELECTED_LANGUAGE = languageArray[language];
}

void Options::initUI() {
    const InterfaceTexts texts(SELECTED_LANGUAGE);

    //: The screen's title.
    title_mc = std::make_unique<Title>(texts.translate("Options", "Options"));
    addChild(title_mc.get());

    //: Above the list of arrival radii (50m to 10km).
    radius_lbl = std::make_unique<Label>(texts.translate("Options", "Set radius"));
    //: Above the list of lead times (0 min to 5 min): how long before the
    //: predicted arrival the alarm rings.
    lead_lbl = std::make_unique<Label>(texts.translate("Options", "Wake me before arrival"));
    //: The chosen language shows from the next start of the application.
    language_lbl =
        std::make_unique<Label>(texts.translate("Options", "Select language (restart required)"));
    ringtone_lbl = std::make_unique<Label>(texts.translate("Options", "Select ringtone"));
    radius_cmb = std::make_unique<ComboBox>(QString(), kComboWidth);
    lead_cmb = std::make_unique<ComboBox>(QString(), kComboWidth);
    language_cmb = std::make_unique<ComboBox>(QString(), kComboWidth);
    ringtone_cmb = std::make_unique<ComboBox>(QString(), kComboWidth);

    std::vector<std::pair<Label*, ComboBox*>> pairs{{radius_lbl.get(), radius_cmb.get()}};
    if (showsLead()) pairs.emplace_back(lead_lbl.get(), lead_cmb.get());
    pairs.emplace_back(language_lbl.get(), language_cmb.get());
    pairs.emplace_back(ringtone_lbl.get(), ringtone_cmb.get());
    const PairLayout& layout = showsLead() ? kFourPairs : kThreePairs;
    double y = layout.firstLabelY;
    for (const auto& pair : pairs) {
        Label* label = pair.first;
        ComboBox* combo = pair.second;
        label->setPosition(kLabelLeft, y);
        combo->setPosition(kLeft, y + layout.labelToCombo);
        addChild(label);
        addChild(combo);
        // Runs after the label has built its look on its first showing.
        label->addEventListener(Event::ADDED_TO_STAGE, [label](Event&) { shrinkToFit(*label); });
        y += layout.pitch;
    }
    radius_cmb->addEventListener(PointerEvent::CLICK,
                                 [this](Event&) { openList(radius_cmb.get(), radiusArray); });
    lead_cmb->addEventListener(PointerEvent::CLICK,
                               [this](Event&) { openList(lead_cmb.get(), leadArray); });
    language_cmb->addEventListener(PointerEvent::CLICK,
                                   [this](Event&) { openList(language_cmb.get(), languageArray); });
    ringtone_cmb->addEventListener(PointerEvent::CLICK,
                                   [this](Event&) { openList(ringtone_cmb.get(), ringtoneArray); });

    //: Button: plays the chosen ringtone once.
    test_btn = std::make_unique<Button>(texts.translate("Options", "Test"), kButtonWidth);
    test_btn->setPosition(kButtonX, layout.testY(int(pairs.size())));
    addChild(test_btn.get());
    test_btn->addEventListener(PointerEvent::MOUSE_UP, [this](Event&) { testSound(); });

    save_btn = std::make_unique<Button>(texts.translate("Options", "Save"), kButtonWidth);
    save_btn->setPosition(kButtonX, kSaveY);
    addChild(save_btn.get());
    save_btn->addEventListener(PointerEvent::MOUSE_UP, [this](Event&) { saveData(); });

    // One attach prepares the picker, which then leaves the root until it is shown.
    listPicker_ = std::make_unique<ListPicker>(&father, this);
    father.addChild(listPicker_.get());
    listPicker_->on<ListEvent>(ListEvent::CLICK, [this](ListEvent& e) { doListingClick(e); });
}

void Options::setOptions() {
    const Row row = shownRow();
    radius_cmb->setLabel(
        radiusArray[withinTable(row.radius, radiusArray.size(), kDefaultRadiusIndex)]);
    ringtone_cmb->setLabel(
        ringtoneArray[withinTable(row.ringtone, ringtoneArray.size(), kDefaultRingtone)]);
    language_cmb->setLabel(
        languageArray[withinTable(row.language, languageArray.size(), kDefaultLanguage)]);
    lead_cmb->setLabel(leadLabelFor(shownLead()));
    vibration = row.vibration != 0;
    setOptionsVariables();
}

int Options::zoomLevelFor(int metres) {
    for (const RadiusChoice& r : kRadii)
        if (r.metres == metres) return r.zoom;
    return -1;
}

void Options::setOptionsVariables() {
    SELECTED_RADIUS = radiusToValueArray.value(radius_cmb->label(), SELECTED_RADIUS);
    SELECTED_RINGTONE = ringtoneArray.indexOf(ringtone_cmb->label());
    ZOOM_LEVEL_TO_USE = zoomLevelFor(SELECTED_RADIUS);
    SELECTED_LEAD_SECONDS = leadToSecondsArray.value(lead_cmb->label(), kDefaultLeadSeconds);
}

void Options::prepareListPicker(QSizeF device) {
    listPicker_->prepare(device, radiusArray);
}

void Options::openList(ComboBox* combo, const QStringList& rows) {
    hasListPickingOpened = true;
    currentCombo = combo;
    listPicker_->show(rows);
}

void Options::doListingClick(const ListEvent& e) {
    hasListPickingOpened = false;
    if (currentCombo) currentCombo->setLabel(e.label);
}

void Options::testSound() {
    const qsizetype index = ringtoneArray.indexOf(ringtone_cmb->label());
    if (index < 0) return;
    stopTestSound();
    // Every failure below leaves the screen as it was; the next press tries again.
    SoundOutput* output = Runtime::current().soundOutput();
    if (!output) {
        qCWarning(lcTorvel) << "options: no sound output, the test sound is not played";
        return;
    }
    testSound_ = std::make_unique<Sound>(*output);
    const QString path = father.services().mediaDirectory + QStringLiteral("/%1.mp3").arg(index);
    if (!testSound_->load(path).ok()) return;  // the sound has logged why
    testChannel_ = testSound_->play(1, kTestVolume);
    if (!testChannel_.isValid())
        qCWarning(lcTorvel).noquote() << "options: the test sound" << path << "did not start";
}

void Options::stopTestSound() {
    testChannel_.stop();
    testChannel_ = {};
}

void Options::saveData() {
    const Row choice{int(radiusArray.indexOf(radius_cmb->label())),
                     int(ringtoneArray.indexOf(ringtone_cmb->label())), vibration ? 1 : 0,
                     int(languageArray.indexOf(language_cmb->label()))};
    optionsToStoreInDb = {choice.radius, choice.ringtone, choice.vibration, choice.language};
    if (!storeReadable_) {
        // The file may hold the user's settings in a shape this version cannot
        // read; writing the choice over it could lose them for good.
        qCWarning(lcTorvel).noquote()
            << "options: settings not saved to" << dbManager->filePath()
            << "because it could not be read; they hold until the application ends";
        inMemoryRow_ = choice;
    } else {
        dbManager->inserResults(optionsToStoreInDb);
        if (storedRow() == choice) {
            inMemoryRow_.reset();
        } else {
            // The store has logged its failure; the choice still holds for this run.
            qCWarning(lcTorvel).noquote()
                << "options: the settings file did not take the new settings; they hold until"
                   " the application ends";
            inMemoryRow_ = choice;
        }
    }
    // Under the strict rule the box is not there to choose from, and the file
    // keeps whatever lead time it held.
    if (showsLead()) saveLead(leadToSecondsArray.value(lead_cmb->label(), kDefaultLeadSeconds));
    Event reload(RELOAD_HOME_DIALOG);
    dispatchEvent(reload);
    setOptionsVariables();
}

void Options::saveLead(int seconds) {
    if (!storeReadable_) {
        // Logged with the rest of the settings.
        inMemoryLead_ = seconds;
        return;
    }
    dbManager->insertLeadSeconds(seconds);
    const Result<std::optional<int>>& stored = dbManager->leadresult;
    if (stored && stored->has_value() && **stored == seconds) {
        inMemoryLead_.reset();
        return;
    }
    // The store has logged its failure; the choice still holds for this run.
    qCWarning(lcTorvel).noquote()
        << "options: the settings file did not take the new lead time; it holds until the"
           " application ends";
    inMemoryLead_ = seconds;
}

void Options::transitionOutActions() {
    stopTestSound();
}

void Options::resetForTest() {
    SELECTED_RADIUS = kRadii[kDefaultRadiusIndex].metres;
    SELECTED_RINGTONE = kDefaultRingtone;
    ZOOM_LEVEL_TO_USE = kRadii[kDefaultRadiusIndex].zoom;
    SELECTED_LEAD_SECONDS = kDefaultLeadSeconds;
    SELECTED_LANGUAGE.clear();
}
