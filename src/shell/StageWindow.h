#pragma once
// The desktop or phone window that shows a Runtime's stage: paints it stretched
// over the whole window (exact fit), turns mouse, touch, wheel and key input into
// stage and application events, and speaks Qt's input-method protocol for the
// focused text field (queries, preedit and commit, updates, the on-screen
// keyboard's area), so that on-screen keyboards and compose keys type into it.
// It repaints only what the stage marks as
// changed, into its own backing store, at the end of the event that changed it
// (no frame timer of its own), and nothing at all while it cannot be seen:
// then the animations skip their in-between frames, and the first exposure
// paints the present state whole. Event thread only.
#include <QBackingStore>
#include <QTransform>
#include <QWindow>
#include <functional>

#include "shell/HeldKeys.h"

class QInputMethodEvent;
class QInputMethodQueryEvent;
class Runtime;

class StageWindow final : public QWindow {
    Q_OBJECT
public:
    explicit StageWindow(Runtime& runtime);
    ~StageWindow() override;
    // Before the QGuiApplication exists: settings of the platform that suit a
    // window painted in small pieces. The environment still has the last word.
    static void preparePlatform();

    // Escape stands for the hardware Back key (on a desktop set to "ARM").
    void setEscapeIsBack(bool v) { escapeIsBack_ = v; }
    // Called once the first frame has been painted (start-up timing).
    std::function<void()> onFirstFrame;
    // Device pixels painted so far (benchmarks).
    qint64 paintedPixels() const { return paintedPixels_; }
    // Where the platform's on-screen keyboard covers the window, in window
    // coordinates; empty when it is gone. Follows QInputMethod by itself.
    void setKeyboardRectangle(const QRectF& windowRect);

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointF toStage(QPointF windowPos) const;
    QTransform stageToWindow() const;
    void answerInputMethod(QInputMethodQueryEvent* query) const;
    void takeInputMethod(const QInputMethodEvent* event);
    void textInputChanged(bool focusMoved);
    void followPlatformKeyboard();
    int applicationKey(const QKeyEvent* event) const;
    void paintChanges();
    void paint(const QRegion& region);
    void setShown(bool shown);

    Runtime& runtime_;
    QBackingStore backingStore_;
    bool paintQueued_ = false;
    bool shown_ = false;
    qint64 paintedPixels_ = 0;
    bool escapeIsBack_ = false;
    bool firstFramePainted_ = false;
    double pinchStartDistance_ = 0;
    HeldKeys heldKeys_;
};
