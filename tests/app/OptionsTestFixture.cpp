/*
 * Drives the Options screen by taps and drags on the stage, advancing the clock after a tap so
 * that movements have ended before the next step. Settings pass through the file in dataDir: each
 * storage helper opens a connection of its own there, so a read shows what reached the file and
 * not what the screen holds. A choice runs from openList() to pick(), which looks its row up
 * through listRows() and needs the list already open.
 */
#include "OptionsTestFixture.h"

#include <QDir>

#include "app/Torvel.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "app/ui/dialogs/Options.h"
#include "core/SqliteDatabase.h"
#include "stage/ArtGroup.h"
#include "stage/Shape.h"
#include "stage/TextField.h"
#include "storage/SqlConnectionManager.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/List.h"
#include "widgets/ListDialog.h"
#include "widgets/ListItem.h"
#include "widgets/ListPicker.h"

namespace {
// Long enough for any fade, slide or list opening to have finished.
constexpr qint64 kSettle = 1000;
// How much of a row must show before a tap on it is a fair one.
constexpr double kVisibleEnough = 40;
}  // namespace

Options& OptionsFixture::options() {
    return manager().options();
}

void OptionsFixture::storeSettings(const QList<int>& row) {
    SqlConnectionManager store(dataDir.path());
    store.openDatabaseConnection();
    store.inserResults(row);
}

QList<int> OptionsFixture::storedSettings() {
    SqlConnectionManager store(dataDir.path());
    store.openDatabaseConnection();
    // No result or no row gives an empty list, which a test can tell from a stored row of four
    // zeros.
    if (!store.sqlresult || store.sqlresult->isEmpty()) return {};
    const QVariantMap& r = store.sqlresult->first();
    return {r.value("radius").toInt(), r.value("ringtone").toInt(), r.value("vibration").toInt(),
            r.value("language").toInt()};
}

void OptionsFixture::writeSettingsFile(const QStringList& statements) {
    // Opens the file without SqlConnectionManager, so that any statement can run. The assertions
    // leave this helper at the first statement that fails; the later ones are not run.
    SqliteDatabase db;
    const Result<void> opened = db.open(
        QDir(dataDir.path()).filePath(QString::fromLatin1(SqlConnectionManager::kFileName)));
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    for (const QString& sql : statements) {
        const Result<void> ran = db.execute(sql);
        ASSERT_TRUE(ran.ok()) << sql.toStdString() << ": " << ran.error().toStdString();
    }
}

std::optional<int> OptionsFixture::storedLead() {
    SqlConnectionManager store(dataDir.path());
    store.openDatabaseConnection();
    if (!store.leadresult) return std::nullopt;
    return *store.leadresult;
}

void OptionsFixture::goToOptions() {
    pressFooter(manager().menu().options_btn);
    ASSERT_EQ(manager().currentDialog(), &options());
}

void OptionsFixture::openList(ComboBox& combo) {
    tap(&combo);
    advance(kSettle);
}

bool OptionsFixture::listIsOpen() {
    return options().listPicker().parent() == &root();
}

QStringList OptionsFixture::listRows() {
    QStringList rows;
    List* list = options().listPicker().dialog()->list();
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->label();
    return rows;
}

void OptionsFixture::pick(const QString& label) {
    List* list = options().listPicker().dialog()->list();
    // indexOf gives -1 for an unknown label, and the assertion then returns before item() is asked
    // for it. Of equal labels the first is taken.
    const int index = int(listRows().indexOf(label));
    ASSERT_GE(index, 0) << label.toStdString() << " is not in the open list";
    const QRectF visible = list->masking()->boundsIn(nullptr);
    QRectF row = list->item(index)->boundsIn(nullptr);
    // With a visible part ending at 400 and a row from 380 to 440, 20 show, so the list is dragged
    // up by 40. The row has moved then, and its bounds are read again.
    if (row.intersected(visible).height() < kVisibleEnough) {
        // Drag the list up by as much as the row lies below the visible part.
        const QPointF from = visible.center();
        const QPointF to = from - QPointF(0, row.bottom() - visible.bottom());
        stage().pointerDown(from);
        stage().pointerMove(to);
        stage().pointerUp(to);
        row = list->item(index)->boundsIn(nullptr);
    }
    // The tap goes to the middle of the part that shows, since the middle of a row cut by the mask
    // could lie outside the list.
    const QRectF shown = row.intersected(visible);
    ASSERT_GE(shown.height(), kVisibleEnough)
        << "could not bring " << label.toStdString() << " into view";
    tapAt(shown.center());
    advance(kSettle);
}

void OptionsFixture::choose(ComboBox& combo, const QString& label) {
    openList(combo);
    pick(label);
}

void OptionsFixture::save() {
    tap(&options().saveButton());
    advance(kSettle);
}

QStringList OptionsFixture::footerCaptions() {
    QStringList captions;
    FooterMenu& menu = manager().menu();
    // The order of this list is the order of the captions returned.
    for (ArtGroup* button :
         {menu.home_btn, menu.options_btn, menu.bookmarks_btn, menu.credits_btn, menu.exit_btn}) {
        auto* face =
            dynamic_cast<DisplayContainer*>(button->childByName(QStringLiteral("button_mc")));
        captions
            << dynamic_cast<TextField*>(face->childByName(QStringLiteral("label_txt")))->text();
    }
    return captions;
}
