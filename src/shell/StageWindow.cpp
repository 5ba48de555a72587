#include "shell/StageWindow.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cmath>

#include "stage/Application.h"
#include "stage/Renderer.h"
#include "stage/Runtime.h"
#include "stage/TextField.h"

StageWindow::StageWindow(Runtime& runtime) : runtime_(runtime) {
    // update(), not requestUpdate(): a paint-device window paints only what is marked dirty.
    runtime_.stage().onRepaintNeeded = [this] { update(); };
}

void StageWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
    Renderer::render(painter, runtime_.stage(), QSizeF(size()));
    painter.end();
    if (!firstFramePainted_) {
        firstFramePainted_ = true;
        if (onFirstFrame) onFirstFrame();
    }
}

QPointF StageWindow::toStage(QPointF p) const {
    const Stage& s = runtime_.stage();
    return {p.x() * s.stageWidth() / std::max(1, width()),
            p.y() * s.stageHeight() / std::max(1, height())};
}

void StageWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    runtime_.stage().pointerDown(toStage(e->position()));
    // Phones show their keyboard only while a text field has focus.
    if (runtime_.stage().focus())
        QGuiApplication::inputMethod()->show();
    else
        QGuiApplication::inputMethod()->hide();
}

void StageWindow::mouseMoveEvent(QMouseEvent* e) {
    runtime_.stage().pointerMove(toStage(e->position()));
}

void StageWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    runtime_.stage().pointerUp(toStage(e->position()));
}

void StageWindow::wheelEvent(QWheelEvent* e) {
    // Ctrl + wheel is the desktop's pinch: one zoom step per notch.
    if (!(e->modifiers() & Qt::ControlModifier) || e->angleDelta().y() == 0) return;
    const double scale = e->angleDelta().y() > 0 ? 1.1 : 0.9;
    runtime_.stage().pinch(toStage(e->position()), scale, scale);
}

bool StageWindow::event(QEvent* e) {
    if (e->type() == QEvent::NativeGesture) {
        auto* g = static_cast<QNativeGestureEvent*>(e);
        if (g->gestureType() == Qt::ZoomNativeGesture && g->value() != 0) {
            const double scale = 1.0 + g->value();
            runtime_.stage().pinch(toStage(g->position()), scale, scale);
            return true;
        }
    }
    if (e->type() == QEvent::TouchUpdate) {
        auto* t = static_cast<QTouchEvent*>(e);
        if (t->points().size() == 2) {
            const QPointF a = t->points()[0].position(), b = t->points()[1].position();
            const double d = std::hypot(a.x() - b.x(), a.y() - b.y());
            if (pinchStartDistance_ > 0 && d > 0 &&
                std::abs(d / pinchStartDistance_ - 1.0) > 0.08) {
                const double scale = d / pinchStartDistance_;
                runtime_.stage().pinch(toStage((a + b) / 2), scale, scale);
                pinchStartDistance_ = d;
            } else if (pinchStartDistance_ <= 0) {
                pinchStartDistance_ = d;
            }
            return true;
        }
    }
    if (e->type() == QEvent::TouchEnd || e->type() == QEvent::TouchCancel) pinchStartDistance_ = 0;
    return QRasterWindow::event(e);
}

int StageWindow::applicationKey(const QKeyEvent* e) const {
    if (e->key() == Qt::Key_Back) return Application::BACK;
    if (escapeIsBack_ && e->key() == Qt::Key_Escape) return Application::BACK;
    return e->key();
}

void StageWindow::keyPressEvent(QKeyEvent* e) {
    const int key = applicationKey(e);
    // A held key repeats its press. The application hears the first press only,
    // or a held Back would walk through every step of Back and leave; a held
    // editing key still repeats in the focused field, as in any text box.
    if (!e->isAutoRepeat()) {
        const bool prevented = runtime_.application().deliverKeyDown(key);
        if (prevented) return;
        if (key == Application::BACK) {
            // The platform's own action for Back: leave the application.
            runtime_.application().exit(0);
            return;
        }
    } else if (key == Application::BACK) {
        return;
    }
    Stage& stage = runtime_.stage();
    if (!stage.focus()) return;
    switch (e->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            stage.editKey(e->key());
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
            stage.setFocus(nullptr);
            return;
        default:
            if (!e->text().isEmpty()) stage.typeText(e->text());
    }
}

void StageWindow::keyReleaseEvent(QKeyEvent* e) {
    if (e->isAutoRepeat()) return;
    runtime_.application().deliverKeyUp(applicationKey(e));
}
