#pragma once
// The top of the display tree: a fixed design surface (480 x 800 units by
// default) that the shell stretches over its window, exact fit. The stage turns
// pointer input at stage coordinates into press, release, click, move, double
// click and pinch events on the object under the pointer; keeps the focused text
// field and the dragged object; and tells the shell when something must repaint
// and where: the area that changed since the last paint, in stage units, from
// the old and new areas of every object that moved, faded, changed, came or went.
#include <QPointF>
#include <QRegion>
#include <QTransform>
#include <functional>
#include <vector>

#include "stage/DisplayContainer.h"

class Scheduler;
class TextField;

class Stage final : public DisplayContainer {
public:
    enum class Quality { Low, High };
    enum class ScaleMode { ExactFit };

    explicit Stage(Scheduler& scheduler, int width = 480, int height = 800);
    ~Stage() override;

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    Quality quality() const { return quality_; }
    void setQuality(Quality q);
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
    void focusedFieldChanged();

    // The area an on-screen keyboard covers, in stage units (empty: none).
    // A focused field it would cover is lifted above it, with the whole
    // top-level object that holds it, and put back when the keyboard goes, the
    // focus leaves or moves to a field it would not cover.
    void setKeyboardArea(const QRectF& area);
    const QRectF& keyboardArea() const { return keyboardArea_; }
    static constexpr double kKeyboardMargin = 8.0;

    void beginDrag(DisplayObject* object, const QRectF& bounds);
    void endDrag(DisplayObject* object);
    DisplayObject* dragged() const { return drag_.object; }

    bool needsRepaint() const { return needsRepaint_; }
    // Everything repaints at the next paint (a new quality, an object gone).
    void requestRepaint();
    void repainted() { needsRepaint_ = false; }
    // Called once after the first change since the last paint.
    std::function<void()> onRepaintNeeded;

    // The device pixels to repaint for what changed since the last call, and the
    // caches' new areas noted on the way: each changed area mapped through
    // `stageToDevice`, rounded outward by a pixel for antialiased edges, within
    // `device`. The tracking starts again from here.
    QRegion takeChanges(const QTransform& stageToDevice, const QRect& device);
    // Stage-unit areas waiting for the next takeChanges (tests).
    const std::vector<QRectF>& changedAreas() const { return changed_; }
    bool wholeChanged() const { return wholeChanged_; }

    // Called when an object dies, so that no pointer to it is kept.
    void forget(const DisplayObject* object);

    static constexpr int kDoubleClickMs = 400;
    // How far (in stage units) a press travels before it is a drag, not a tap. Only
    // taps pair into a double click: the end of a drag followed by a tap is
    // not one.
    static constexpr double kTapSlop = 6.0;

    // How many changes were noted so far: the renderer stamps a cache drawn
    // whole with it.
    quint64 changeCount() const { return changeCount_; }

private:
    friend class DisplayObject;
    // Changes are counted: a cache drawn whole after an object's latest change
    // needs nothing more from it (DisplayObject::markArea).
    quint64 noteChange(DisplayObject* object);
    quint64 countChange() { return ++changeCount_; }
    void dropChange(DisplayObject* object);
    void markChanged(const QRectF& area) { changed_.push_back(area); }
    void askForPaint();

    DisplayObject* hitTestIn(DisplayObject* node, QPointF at, bool& hitSomething);
    void followKeyboard();

    Scheduler& scheduler_;
    int width_;
    int height_;
    Quality quality_ = Quality::High;
    ScaleMode scaleMode_ = ScaleMode::ExactFit;
    bool needsRepaint_ = true;
    bool wholeChanged_ = true;
    std::vector<QRectF> changed_;
    // Objects whose area after the change is marked at the next takeChanges.
    std::vector<DisplayObject*> changedObjects_;
    quint64 changeCount_ = 0;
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
