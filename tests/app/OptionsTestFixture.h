#pragma once
// The whole application with the Options screen driven the way a user drives
// it: through the footer menu, the combo boxes' lists and the two buttons. The
// settings file is written before launch and read back with a second store.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "AppFixture.h"

class Options;
class ComboBox;

class OptionsFixture : public AppFixture {
public:
    Options& options();

    // Writes radius, ringtone, vibration and language indices into the settings
    // file; call before launch().
    void storeSettings(const QList<int>& row);
    // Row 0 of the settings file, as radius, ringtone, vibration, language.
    QList<int> storedSettings();
    // Runs SQL statements on the settings file, for values the application
    // itself never writes; call before launch().
    void writeSettingsFile(const QStringList& statements);
    // The lead time the settings file holds, as its store reads it; nullopt
    // when there is none or it cannot be read.
    std::optional<int> storedLead();

    // Through the footer menu; waits until the screen has arrived.
    void goToOptions();
    // Taps the combo box and waits until its list is drawn.
    void openList(ComboBox& combo);
    // Taps the row with that label in the open list, dragging it into view
    // first when it lies below the visible part, and waits until the list is gone.
    void pick(const QString& label);
    void choose(ComboBox& combo, const QString& label);
    // Taps Save and waits until the next screen has arrived.
    void save();

    bool listIsOpen();
    QStringList listRows();
    QStringList footerCaptions();
};
