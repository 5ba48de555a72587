#pragma once
// The top of the display tree that the shell shows: a design surface (480 x 800
// units by default) stretched over its window, exact fit, whose change
// tracking (DisplayRoot) tells the shell what to repaint. The stage turns
// pointer input at stage coordinates into press, release, click, move, double
// click and pinch events on the object under the pointer, and keeps the focused
// text field and the dragged object.
#include <QPointF>

#include "stage/DisplayRoot.h"

class TextField;

class Stage final : public DisplayRoot {
public:
    enum class ScaleMode { ExactFit };

    explicit Stage(Scheduler& scheduler, int width = 480, int height = 800);
    ~Stage() override;

    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode m) { scaleMode_ = m; }

    // Pointer input, in stage units.
    void pointerDown(QPointF at);
    void pointerMove(QPointF at);
    void pointerUp(QPointF at);
    // One step of a pinch; scaleX below 1 means the fingers came closer.
    void pinch(QPointF at, double scaleX, double scaleY);

    // The topmost object that takes pointer input at that point, or the stage.
    DisplayObject* hitTest(QPointF at);

    // Keyboard input for the focused text field.
    TextField* focus() const { return focus_; }
    void setFocus(TextField* field);
    void typeText(const QString& text);
    void editKey(int qtKey);
    // Enter: the focused field dispatches "enter", then loses the focus unless
    // a listener moved it.
    void enterKey();
    // An input method's preedit and commit (see TextField::compose).
    void compose(const QString& preedit, const QString& commit, int replaceFrom = 0,
                 int replaceLength = 0);
    // Called whenever the focus moves, or the focused field's text, caret or
    // preedit change: the shell tells the platform's input method.
    std::function<void(bool focusMoved)> onTextInputChanged;
    void focusedFieldChanged() override;

    // The area an on-screen keyboard covers, in stage units (empty: none).
    // A focused field it would cover is lifted above it, with the whole
    // top-level object that holds it, and put back when the keyboard goes, the
    // focus leaves or moves to a field it would not cover.
    void setKeyboardArea(const QRectF& area);
    const QRectF& keyboardArea() const { return keyboardArea_; }
    static constexpr double kKeyboardMargin = 8.0;

    void beginDrag(DisplayObject* object, const QRectF& bounds) override;
    void endDrag(DisplayObject* object) override;
    DisplayObject* dragged() const { return drag_.object; }

    void forget(const DisplayObject* object) override;

    static constexpr int kDoubleClickMs = 400;
    // How far (in stage units) a press travels before it is a drag, not a tap. Only
    // taps pair into a double click: the end of a drag followed by a tap is
    // not one.
    static constexpr double kTapSlop = 6.0;

private:
    DisplayObject* hitTestIn(DisplayObject* node, QPointF at, bool& hitSomething);
    void followKeyboard();

    ScaleMode scaleMode_ = ScaleMode::ExactFit;
    TextField* focus_ = nullptr;
    QRectF keyboardArea_;
    struct Lift {
        DisplayObject* object = nullptr;
        double by = 0;
    } lift_;
    DisplayObject* pressTarget_ = nullptr;
    QPointF pressedAt_;
    bool pressIsDrag_ = false;
    DisplayObject* lastClickTarget_ = nullptr;
    qint64 lastClickAt_ = -1;
    QPointF lastPointer_;
    struct Drag {
        DisplayObject* object = nullptr;
        QRectF bounds;
        QPointF offset;  // object position minus pointer, in the object's container
    } drag_;
};
