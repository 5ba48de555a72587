#pragma once
// The full-screen message overlay with a single OK: the Check screen's arrival
// alarm and the Bookmarks screen's messages. Each of those screens owns one and
// does all the moving, showing and removing; the overlay only reports the
// confirmation with "remove". On the phone, while it is on the stage and not yet
// confirmed, any key confirms it.
#include <QString>
#include <memory>

#include "app/ui/dialogs/Dialog.h"
#include "stage/EventDispatcher.h"

class Button;
class KeyEvent;
class TextField;

class Confirm final : public Dialog {
public:
    static const QString REMOVE_DIALOG;  // "remove": the message was confirmed

    Confirm();
    ~Confirm() override;

    // The message; an owner may replace its text.
    TextField* label_txt = nullptr;
    // The background, stretched over the whole stage on every showing.
    DisplayObject* bg_mc = nullptr;
    // "OK" in English and Italian.
    const Button& okButton() const { return *ok_btn; }

private:
    void initUi();
    void onBackClick(KeyEvent& event);
    void stopBackEventPropagation(KeyEvent& event);
    void onOkClick();
    void unsubscribeKeys();

    Art* art_ = nullptr;
    std::unique_ptr<Button> ok_btn;
    ListenerId keyDown_ = 0;
    ListenerId keyUp_ = 0;
};
