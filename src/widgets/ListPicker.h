#pragma once
// The modal chooser: a full-screen backdrop and a ListDialog. show() puts the
// picker on top of its container (the application's root), hides the owning
// screen and fades the backdrop in; a tap on a row or, on "ARM", the Back key
// closes it again, and the backdrop fades out before the screen comes back and
// the picker leaves the root. The chosen row reaches the owner as the
// ListEvent::CLICK that bubbles through the picker after it has begun closing.
// ON_OPEN and ON_CLOSE bubble from the picker and are also delivered, without
// bubbling, to the hidden screen, which is not the picker's ancestor.
// The owner creates the picker, attaches it once to the root (the picker then
// prepares itself and leaves at once) and keeps it for the life of the process.
// Neither the container nor the screen is owned.
#include <QSizeF>
#include <QStringList>
#include <memory>

#include "widgets/ArtControl.h"

class KeyEvent;
class ListDialog;

class ListPicker : public ArtControl {
public:
    static const QString ON_OPEN;   // "opened"
    static const QString ON_CLOSE;  // "closed"
    static constexpr double kFadeSeconds = 0.35;

    ListPicker(DisplayContainer* container, DisplayContainer* screenToHide);
    ~ListPicker() override;

    // Opens with these rows, top to bottom; without rows it stays closed.
    void show(const QStringList& rows);

    // Draws the backdrop's full-screen image and the dialog's frame for a
    // device of this size while the picker is closed (when the application is
    // idle), so that the first frame of the fade blits them instead of
    // rasterising them. With `rows`, the ones most likely opened first, the
    // dialog is filled with them and drawn whole as well: their opening then
    // blits it, as every later opening of the same rows does.
    void prepare(QSizeF device, const QStringList& rows = {});

    ListDialog* dialog() const { return dialog_.get(); }
    DisplayObject* block() const { return block_; }

protected:
    void build() override;

private:
    void doListRendered(Event& e);
    void doListClick();
    void handleKeys(KeyEvent& e);
    void close();
    void announce(const QString& type);

    DisplayContainer* myContainer_;
    DisplayContainer* containerToHide_;
    std::unique_ptr<ListDialog> dialog_;
    DisplayObject* block_;
    bool opening_ = false;
    bool preparing_ = false;  // filled on the stage unseen: nothing opens
    quint64 keyListener_ = 0;
};
