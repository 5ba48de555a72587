#pragma once
// The Bookmarks screen: saves the current destination as a bookmark, picks a
// saved one to travel to ("Go") or to delete. The screen manager owns the one
// instance; the screen owns its controls, its list picker, its confirmation
// overlay and the bookmark store. The picker and the overlay are placed on the
// root (which the screen does not own) while they are open. Everything runs on
// the event thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "app/ui/dialogs/Dialog.h"
#include "map/geometry/GeoPoint.h"

class Torvel;
class Title;
class Button;
class Label;
class ComboBox;
class Footer;
class ListPicker;
class Confirm;
class Event;
class InterfaceTexts;
class SqlConnectionManagerBookmarks;

// One bookmark as the store listed it.
struct BookmarkRecord {
    QString name;
    double lat = 0;
    double lng = 0;
};

class Bookmarks final : public Dialog {
public:
    static const QString LOAD_CHECK_DIALOG;  // "load_check": Go, after the destination is set
    static const QString HIDE_FOOTER_MENU;   // "hide_footer": the overlay is coming in
    static const QString SHOW_FOOTER_MENU;   // "show_footer": the overlay has gone

    // `father` hosts the list picker and the overlay; its services name the data directory.
    explicit Bookmarks(Torvel& father);
    ~Bookmarks() override;

    // True while the list picker or the overlay is open.
    bool hasListPickingOpened = false;

    // Forgets the picked bookmark: every visit starts with nothing selected.
    void transitionOutActions() override;

    const Title& title() const { return *title_mc; }
    const Button& addButton() const { return *add_btn; }
    const Label& selectLabel() const { return *label_mc; }
    const ComboBox& comboBox() const { return *bookmarks_cmb; }
    Footer& footerBar() const { return *footer_mc; }
    ListPicker& listPicker() const { return *listPicker_mc; }
    const Confirm& confirmDialog() const { return *confirmDialog_mc; }
    Confirm& confirmDialog() { return *confirmDialog_mc; }

    // The bookmarks as last read from the store, in the order they were added,
    // and their names in the same order (a shared name appears once per bookmark).
    const QList<BookmarkRecord>& bookmarksArray() const { return bookmarks_; }
    const QStringList& bookmarksLabelsArray() const { return labels_; }
    // The point of the picked bookmark; none before a pick and after leaving.
    const std::optional<GeoPoint>& currentSelectedDesination() const { return selectedPoint_; }
    // The picked bookmark's whole name (the combo box may show it shortened).
    const QString& selectedName() const { return selectedName_; }

private:
    // The texts of the interface language, chosen once at construction.
    struct Texts {
        QString title, add, select, clickToSelect, noBookmarks, go, remove, alreadySaved, added,
            noDestination, notSaved;
    };
    static Texts textsFor(const InterfaceTexts& texts);

    void initUi();
    void fitAddCaption();
    void onRemovedFromStage(Event& e);
    void retryUnreadStore();

    // `leaving`: the screen is being taken off the display, where no one sees
    // the footer bar fade; it goes at once, before the screen's image is drawn
    // while idle, which a fade running on after it would make redraw whole.
    void resetVariables(bool leaving = false);
    void updateBookmarkList();
    void showComboText(const QString& text);
    void bookmarkComboClick();
    void doListingClick(const QString& label);
    void showFooter();
    void hideFooter(bool atOnce = false);
    void goToSelectedBookmark();
    void deleteSelectedBookmark();
    void addBookmark();
    void showConfirmDialog(const QString& message);
    void removeConfirmDialog();
    void afterRemoveConfirmDialog();
    void dispatchPlain(const QString& type);

    Torvel& father;
    Texts texts_;
    std::unique_ptr<Confirm> confirmDialog_mc;
    std::unique_ptr<Title> title_mc;
    std::unique_ptr<Button> add_btn;
    std::unique_ptr<Label> label_mc;
    std::unique_ptr<ComboBox> bookmarks_cmb;
    std::unique_ptr<Footer> footer_mc;
    std::unique_ptr<ListPicker> listPicker_mc;
    std::unique_ptr<SqlConnectionManagerBookmarks> sqlManager;

    QList<BookmarkRecord> bookmarks_;
    QStringList labels_;
    std::optional<GeoPoint> selectedPoint_;
    QString selectedName_;
    qint64 storeTriedAt_ = 0;  // scheduler time of the last attempt to read the file
};
