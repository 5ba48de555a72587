#pragma once
// The desktop or phone window that shows a Runtime's stage: paints it stretched
// over the whole window (exact fit), turns mouse, touch, wheel and key input into
// stage and application events, and repaints only when the stage asks.
#include <QRasterWindow>

class Runtime;

class StageWindow final : public QRasterWindow {
    Q_OBJECT
public:
    explicit StageWindow(Runtime& runtime);

    // Escape stands for the hardware Back key (on a desktop set to "ARM").
    void setEscapeIsBack(bool v) { escapeIsBack_ = v; }
    // Called once the first frame has been painted (start-up timing).
    std::function<void()> onFirstFrame;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointF toStage(QPointF windowPos) const;
    int applicationKey(const QKeyEvent* event) const;

    Runtime& runtime_;
    bool escapeIsBack_ = false;
    bool firstFramePainted_ = false;
    double pinchStartDistance_ = 0;
};
