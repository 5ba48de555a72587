#include "app/ui/dialogs/Bookmarks.h"

#include <QFontMetricsF>

#include "app/AppServices.h"
#include "app/Globals.h"
#include "app/Torvel.h"
#include "app/ui/InterfaceTexts.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/Options.h"
#include "core/DebugLog.h"
#include "stage/InputEvents.h"
#include "stage/Runtime.h"
#include "stage/Scheduler.h"
#include "stage/TextField.h"
#include "storage/SqlConnectionManagerBookmarks.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Footer.h"
#include "widgets/FooterEvent.h"
#include "widgets/Label.h"
#include "widgets/ListEvent.h"
#include "widgets/ListPicker.h"
#include "widgets/Title.h"

const QString Bookmarks::LOAD_CHECK_DIALOG = QStringLiteral("load_check");
const QString Bookmarks::HIDE_FOOTER_MENU = QStringLiteral("hide_footer");
const QString Bookmarks::SHOW_FOOTER_MENU = QStringLiteral("show_footer");

namespace {
// Layout on the 480 x 800 surface, top to bottom: title, add button, label,
// combo box; the footer bar sits just above the footer menu (y 704).
constexpr double kAddX = 10;
constexpr double kAddY = 80;
constexpr double kAddWidth = 460;
constexpr double kLabelX = 18;
constexpr double kLabelY = 178;
constexpr double kComboX = 14;
constexpr double kComboY = 220;
constexpr double kComboWidth = 452;
constexpr double kFooterY = 596;

// The add button's caption gets a smaller type rather than running past the
// button's rounded ends (the Italian caption needs it).
constexpr double kCaptionPadding = 16;
constexpr double kCaptionMinSize = 14;

// Seconds.
constexpr double kFooterFade = 0.5;
constexpr double kFooterShowDelay = 0.8;
constexpr double kScreenFade = 0.4;
constexpr double kOverlaySlide = 0.4;
// Milliseconds between two attempts at a bookmark file that could not be read.
constexpr qint64 kStoreRetryMs = 1000;

Animator& animator() {
    return Runtime::current().animator();
}
}  // namespace

Bookmarks::Texts Bookmarks::textsFor(const InterfaceTexts& texts) {
    return {//: The screen's title, "Bookmarks" (the English text keeps its old spelling).
            texts.translate("Bookmarks", "Bookmars"),
            //: Button across the screen; its type shrinks to fit a long text.
            texts.translate("Bookmarks", "Add current destination to Bookmarks"),
            texts.translate("Bookmarks", "Select bookmark"),
            //: In the list box, when there are bookmarks to choose from.
            texts.translate("Bookmarks", "click to select"),
            texts.translate("Bookmarks", "There are no Bookmarks!"),
            //: Button: starts a trip to the chosen bookmark.
            texts.translate("Bookmarks", "Go"), texts.translate("Bookmarks", "Delete Bookmark"),
            texts.translate("Bookmarks", "Destination already in Bookmarks list"),
            //: Followed on the next line by the destination's name.
            texts.translate("Bookmarks", "Destination added"),
            texts.translate("Bookmarks", "First select a destination"),
            texts.translate("Bookmarks", "The destination could not be saved")};
}

Bookmarks::Bookmarks(Torvel& root)
    : father(root), texts_(textsFor(InterfaceTexts(Options::SELECTED_LANGUAGE))) {
    setName(QStringLiteral("Bookmarks"));

    confirmDialog_mc = std::make_unique<Confirm>();
    confirmDialog_mc->addEventListener(Confirm::REMOVE_DIALOG,
                                       [this](Event&) { removeConfirmDialog(); });

    initUi();

    addEventListener(Event::REMOVED_FROM_STAGE, [this](Event& e) { onRemovedFromStage(e); });
    addEventListener(Event::ADDED_TO_STAGE, [this](Event& e) {
        if (e.target() == this) retryUnreadStore();
    });

    sqlManager = std::make_unique<SqlConnectionManagerBookmarks>(father.services().dataDirectory);
    sqlManager->openDatabaseConnection();
    storeTriedAt_ = Runtime::current().scheduler().now();
    if (!sqlManager->sqlresult)
        qCWarning(lcTorvel).noquote()
            << "bookmarks: the bookmark file" << sqlManager->filePath()
            << "could not be read (see the store's error above); the list stays empty and the "
               "file is left as it is";
}

// Each control, the picker and the overlay detach themselves as they go.
Bookmarks::~Bookmarks() = default;

void Bookmarks::initUi() {
    title_mc = std::make_unique<Title>(texts_.title);
    addChild(title_mc.get());

    add_btn = std::make_unique<Button>(texts_.add, kAddWidth);
    add_btn->setPosition(kAddX, kAddY);
    fitAddCaption();
    add_btn->addEventListener(PointerEvent::MOUSE_UP, [this](Event&) { addBookmark(); });
    addChild(add_btn.get());

    label_mc = std::make_unique<Label>(texts_.select);
    label_mc->setPosition(kLabelX, kLabelY);
    addChild(label_mc.get());

    bookmarks_cmb = std::make_unique<ComboBox>(texts_.clickToSelect, kComboWidth);
    bookmarks_cmb->setPosition(kComboX, kComboY);
    bookmarks_cmb->addEventListener(PointerEvent::CLICK, [this](Event&) { bookmarkComboClick(); });
    addChild(bookmarks_cmb.get());

    footer_mc = std::make_unique<Footer>(texts_.go, texts_.remove);
    footer_mc->setPosition(0, kFooterY);
    footer_mc->addEventListener(FooterEvent::OK, [this](Event&) { goToSelectedBookmark(); });
    footer_mc->addEventListener(FooterEvent::CANCEL, [this](Event&) { deleteSelectedBookmark(); });
    addChild(footer_mc.get());

    // The overlay's message is centred, whatever its art says.
    if (TextField* message = confirmDialog_mc->label_txt) {
        TextFormat format = message->format();
        format.align = TextFormat::Align::Center;
        message->setFormat(format);
    }

    listPicker_mc = std::make_unique<ListPicker>(&father, this);
    listPicker_mc->addEventListener(ListEvent::CLICK, [this](Event& e) {
        if (auto* pick = dynamic_cast<ListEvent*>(&e)) doListingClick(pick->label);
    });
    // The picker prepares itself on this first attach and leaves the root at once.
    father.addChild(listPicker_mc.get());
}

void Bookmarks::fitAddCaption() {
    TextField* caption = add_btn->art()->textPart(QStringLiteral("field"));
    if (!caption) return;
    TextFormat format = caption->format();
    const double room = kAddWidth - 2 * (TextField::kGutter + kCaptionPadding);
    while (format.size > kCaptionMinSize &&
           QFontMetricsF(format.qfont()).horizontalAdvance(texts_.add) > room)
        format.size -= 1;
    caption->setFormat(format);
}

void Bookmarks::onRemovedFromStage(Event& e) {
    if (e.target() == this) resetVariables(true);
}

void Bookmarks::retryUnreadStore() {
    // A file another program held locked at start is read once it lets go,
    // instead of staying unread for the whole run. A file that was read is
    // never asked again here. Each attempt at a locked file waits out SQLite's
    // busy time-out, so the screen manager's attach right after construction,
    // or a quick back-and-forth, does not pay for another one.
    if (!sqlManager || sqlManager->sqlresult) return;
    const Scheduler& clock = Runtime::current().scheduler();
    if (clock.now() - storeTriedAt_ < kStoreRetryMs) return;
    sqlManager->openDatabaseConnection();
    storeTriedAt_ = clock.now();
    if (!sqlManager->sqlresult) return;
    qCInfo(lcTorvel).noquote() << "bookmarks: the bookmark file" << sqlManager->filePath()
                               << "could be read on a later visit";
    updateBookmarkList();
    showComboText(labels_.isEmpty() ? texts_.noBookmarks : texts_.clickToSelect);
}

void Bookmarks::transitionOutActions() {
    selectedPoint_.reset();
    selectedName_.clear();
}

// --- The list ---------------------------------------------------------------

void Bookmarks::resetVariables(bool leaving) {
    hideFooter(leaving);
    updateBookmarkList();
    showComboText(labels_.isEmpty() ? texts_.noBookmarks : texts_.clickToSelect);
}

void Bookmarks::updateBookmarkList() {
    bookmarks_.clear();
    labels_.clear();
    // Without a result (the file could not be read) there is nothing to list.
    if (!sqlManager || !sqlManager->sqlresult) return;
    for (const QVariantMap& row : *sqlManager->sqlresult) {
        BookmarkRecord record{row.value(QStringLiteral("name")).toString(),
                              row.value(QStringLiteral("lat")).toDouble(),
                              row.value(QStringLiteral("lng")).toDouble()};
        labels_ << record.name;
        bookmarks_ << record;
    }
}

void Bookmarks::showComboText(const QString& text) {
    // A name is shown on one line, shortened with an ellipsis to the box; the
    // whole name stays in selectedName_.
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (const TextField* field = bookmarks_cmb->art()->textPart(QStringLiteral("field"))) {
        const double room = field->width() - 2 * TextField::kGutter;
        shown = QFontMetricsF(field->format().qfont()).elidedText(shown, Qt::ElideRight, room);
    }
    bookmarks_cmb->setLabel(shown);
}

void Bookmarks::bookmarkComboClick() {
    updateBookmarkList();
    if (labels_.isEmpty()) return;
    listPicker_mc->show(labels_);
    hasListPickingOpened = true;
}

void Bookmarks::doListingClick(const QString& label) {
    hasListPickingOpened = false;
    showComboText(label);
    // Rows that share a name cannot be told apart: the one added last wins.
    for (auto it = bookmarks_.crbegin(); it != bookmarks_.crend(); ++it) {
        if (it->name != label) continue;
        selectedPoint_ = GeoPoint(it->lat, it->lng);
        selectedName_ = it->name;
        showFooter();
        return;
    }
}

// --- The footer bar ---------------------------------------------------------

void Bookmarks::showFooter() {
    animator().killTweensOf(footer_mc.get());
    footer_mc->setMouseEnabled(true);
    footer_mc->setMouseChildren(true);
    animator().fadeIn(footer_mc.get(), kFooterFade, {kFooterShowDelay, Ease::SineIn, {}});
}

void Bookmarks::hideFooter(bool atOnce) {
    // Deaf from the start of the fade: a second tap on Delete or a late Go must
    // not act on a bookmark that is gone or on the combo box's prompt.
    footer_mc->setMouseEnabled(false);
    footer_mc->setMouseChildren(false);
    if (!atOnce) {
        animator().fadeOut(footer_mc.get(), kFooterFade, {0, Ease::SineIn, {}});
        return;
    }
    animator().killTweensOf(footer_mc.get());
    footer_mc->setAlpha(0);
    footer_mc->setVisible(false);
}

void Bookmarks::goToSelectedBookmark() {
    if (!selectedPoint_ || !selectedPoint_->isValid()) {
        qCWarning(lcTorvel) << "bookmarks: Go without a usable picked bookmark was ignored";
        return;
    }
    Globals::currentDestinationName = selectedName_;
    Globals::currentDestination = *selectedPoint_;
    qCDebug(lcTorvel).noquote() << "bookmarks: going to" << selectedName_.left(200);
    dispatchPlain(LOAD_CHECK_DIALOG);
}

void Bookmarks::deleteSelectedBookmark() {
    if (!selectedPoint_) {
        qCWarning(lcTorvel) << "bookmarks: Delete without a picked bookmark was ignored";
        return;
    }
    sqlManager->deleteBookmark(selectedName_);
    resetVariables();
}

// --- Adding and the overlay -------------------------------------------------

void Bookmarks::addBookmark() {
    // A second press while the overlay is already coming in would only
    // replace its message with "already saved".
    if (confirmDialog_mc->parent()) return;

    const QString& name = Globals::currentDestinationName;
    const std::optional<GeoPoint>& destination = Globals::currentDestination;
    bool alreadySaved = false;
    if (destination)
        for (const BookmarkRecord& b : bookmarks_)
            if (b.name == name && b.lat == destination->lat() && b.lng == destination->lng())
                alreadySaved = true;

    QString message;
    if (alreadySaved) {
        message = texts_.alreadySaved;
    } else if (!name.isEmpty() && destination) {
        sqlManager->inserBookmark(name, destination->lat(), destination->lng());
        updateBookmarkList();
        // Saying "added" when the store refused it would be a failure shown as a
        // success: the list is read back from the store, so it tells.
        bool saved = false;
        for (const BookmarkRecord& b : bookmarks_)
            if (b.name == name && b.lat == destination->lat() && b.lng == destination->lng())
                saved = true;
        message = saved ? texts_.added + QLatin1Char('\n') + name : texts_.notSaved;
    } else {
        // A name without a point cannot be saved; nothing has been chosen that can.
        message = texts_.noDestination;
    }
    showConfirmDialog(message);
}

void Bookmarks::showConfirmDialog(const QString& message) {
    if (confirmDialog_mc->label_txt) confirmDialog_mc->label_txt->setText(message);
    dispatchPlain(HIDE_FOOTER_MENU);
    hasListPickingOpened = true;

    const double width = Runtime::current().stage().stageWidth();
    confirmDialog_mc->setPosition(width, 0);
    father.addChild(confirmDialog_mc.get());
    animator().fadeOut(this, kScreenFade, {0, Ease::SineIn, {}});
    animator().to(confirmDialog_mc.get(), kOverlaySlide, {{Prop::X, 0.0}},
                  {kScreenFade, Ease::SineOut, {}});
}

void Bookmarks::removeConfirmDialog() {
    const double width = Runtime::current().stage().stageWidth();
    animator().to(confirmDialog_mc.get(), kOverlaySlide, {{Prop::X, -width}},
                  {0, Ease::SineIn, [this] { afterRemoveConfirmDialog(); }});
}

void Bookmarks::afterRemoveConfirmDialog() {
    animator().fadeIn(this, kScreenFade, {0, Ease::SineIn, {}});
    resetVariables();
    hasListPickingOpened = false;
    if (confirmDialog_mc->parent() == &father) father.removeChild(confirmDialog_mc.get());
    dispatchPlain(SHOW_FOOTER_MENU);
}

void Bookmarks::dispatchPlain(const QString& type) {
    Event e(type);
    dispatchEvent(e);
}
