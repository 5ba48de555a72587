#pragma once
// The Options screen: radius, wake-me lead time, ringtone and interface
// language, a Test button that plays the chosen ringtone and a Save button.
// Under the strict arrival rule no lead time applies, and the screen has no
// lead time box: it is laid out as it was before there was one. Its class also holds the
// effective settings that the rest of Torvel reads, published from the settings
// store when the screen is built (first of all the screens, so every later
// constructor finds the language set), each time it is shown and after Save.
// The screen manager owns the one instance; the screen owns its settings store,
// its controls, its list picker (hosted by the root) and its test sound.
// When the store cannot give its row, the screen runs on the stored defaults
// and never writes to that file; whatever is saved then holds for this run only.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "app/ui/dialogs/Dialog.h"
#include "stage/sound/SoundChannel.h"

class Torvel;
class Title;
class Label;
class Button;
class ComboBox;
class ListPicker;
class ListEvent;
class Sound;
class SqlConnectionManager;

class Options final : public Dialog {
public:
    // The effective settings: one copy per process, read directly.
    static int SELECTED_RADIUS;    // metres
    static int SELECTED_RINGTONE;  // 0 to 6: media/N.mp3
    static int ZOOM_LEVEL_TO_USE;  // map zoom level that goes with the radius
    // How long before the predicted arrival the full rule wakes the traveller:
    // 0, 60, 120 or 300 seconds (0: the radius rules alone).
    static int SELECTED_LEAD_SECONDS;
    // A name of the language table; empty until the first Options is built.
    static QString SELECTED_LANGUAGE;
    // The language table, in stored order: a settings file's index 0 is English,
    // 1 Italian, whatever languages later versions add after them.
    static const QString ENG;  // "English"
    static const QString ITA;  // "Italian"
    static const QString DEU;  // "German"
    static const QString FRA;  // "French"
    static const QString SPA;  // "Spanish"

    static const QString RELOAD_HOME_DIALOG;  // "reload_home": after Save

    // `father` hosts the screen's list picker; its services name the data and
    // media directories.
    explicit Options(Torvel& father);
    ~Options() override;

    // True from a combo box's click until a row is picked; the screen manager
    // clears it when Back closes the list.
    bool hasListPickingOpened = false;

    // The tables, the same in every language: what the combo boxes and the
    // list show, and what Save looks up again.
    const QStringList radiusArray;
    const QHash<QString, int> radiusToValueArray;  // label -> metres
    const QStringList leadArray;                   // "0 min" to "5 min"
    const QHash<QString, int> leadToSecondsArray;  // label -> seconds
    const QStringList ringtoneArray;               // index N plays media/N.mp3
    const QStringList languageArray;               // ENG, ITA, DEU, FRA, SPA

    // The map zoom level for a radius of the table, or -1 for another value.
    static int zoomLevelFor(int metres);

    const Title& title() const { return *title_mc; }
    Label& radiusLabel() const { return *radius_lbl; }
    // Built in every mode, shown only under the full arrival rule.
    Label& leadLabel() const { return *lead_lbl; }
    Label& languageLabel() const { return *language_lbl; }
    Label& ringtoneLabel() const { return *ringtone_lbl; }
    ComboBox& radiusCombo() const { return *radius_cmb; }
    ComboBox& leadCombo() const { return *lead_cmb; }
    ComboBox& languageCombo() const { return *language_cmb; }
    ComboBox& ringtoneCombo() const { return *ringtone_cmb; }
    Button& testButton() const { return *test_btn; }
    Button& saveButton() const { return *save_btn; }
    ListPicker& listPicker() const { return *listPicker_; }
    // While idle: the picker's images at this device size, with the radius
    // list, the one opened most, drawn in full.
    void prepareListPicker(QSizeF device);
    // Whether the settings file gave its row; when it did not, Save leaves it alone.
    bool storeReadable() const { return storeReadable_; }

    void transitionOutActions() override;

    static void resetForTest();

private:
    // A settings row as stored: indices that may lie outside their tables.
    struct Row {
        int radius = 4;
        int ringtone = 6;
        int vibration = 0;
        int language = 0;
        friend bool operator==(const Row&, const Row&) = default;
    };

    void setCurrentLanguage();
    void initUI();
    // Fills the combo boxes and the vibration flag from the stored row, then
    // publishes the effective settings.
    void setOptions();
    // Publishes radius, lead time, ringtone and zoom level from the combo boxes.
    void setOptionsVariables();
    // Whether the lead time box is part of the screen: not under the strict rule.
    bool showsLead() const;

    void openList(ComboBox* combo, const QStringList& rows);
    void doListingClick(const ListEvent& e);
    void testSound();
    void stopTestSound();
    void saveData();

    // The store's row, or nothing when the store holds none.
    std::optional<Row> storedRow() const;
    // What setOptions shows: the store's row, or what stands in for it.
    Row shownRow() const;
    // The store's lead time when it is one of the choices.
    std::optional<int> storedLead() const;
    // What the lead time box shows: the store's, or what stands in for it.
    int shownLead() const;
    // Says once, at start, why the lead time is the default and not the stored one.
    void logLeadFallback() const;
    void saveLead(int seconds);

    Torvel& father;
    std::unique_ptr<SqlConnectionManager> dbManager;
    bool storeReadable_ = false;
    // Stands in for the stored row when the store cannot give it or take a save.
    std::optional<Row> inMemoryRow_;
    // The same for the lead time, which the file keeps apart from the row.
    std::optional<int> inMemoryLead_;

    std::unique_ptr<Title> title_mc;
    std::unique_ptr<Label> radius_lbl;
    std::unique_ptr<Label> lead_lbl;
    std::unique_ptr<Label> language_lbl;
    std::unique_ptr<Label> ringtone_lbl;
    std::unique_ptr<ComboBox> radius_cmb;
    std::unique_ptr<ComboBox> lead_cmb;
    std::unique_ptr<ComboBox> language_cmb;
    std::unique_ptr<ComboBox> ringtone_cmb;
    std::unique_ptr<Button> test_btn;
    std::unique_ptr<Button> save_btn;
    std::unique_ptr<ListPicker> listPicker_;

    bool vibration = false;
    ComboBox* currentCombo = nullptr;
    QList<int> optionsToStoreInDb;

    std::unique_ptr<Sound> testSound_;
    SoundChannel testChannel_;
};
