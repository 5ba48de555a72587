#include "shell/StageWindow.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cmath>

#include "core/DebugLog.h"
#include "stage/Application.h"
#include "stage/Renderer.h"
#include "stage/Runtime.h"
#include "stage/TextField.h"

namespace {
// Off unless asked for (QT_LOGGING_RULES="torvel.paint.debug=true"): one line a
// paint is too much for the debug log, and just right for a benchmark.
Q_LOGGING_CATEGORY(lcPaint, "torvel.paint", QtWarningMsg)
}  // namespace

void StageWindow::preparePlatform() {
    // On X11, shared-memory images make each paint wait for the server to be done
    // with the last one: a round trip, so two more wake-ups a paint. A paint of a
    // text box is a few kilobytes, cheaper sent down the connection.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
}

StageWindow::StageWindow(Runtime& runtime) : runtime_(runtime), backingStore_(this) {
    setSurfaceType(QSurface::RasterSurface);
    // Painted once the event that made the change is done, in the same wake-up:
    // a frame timer would wake the processor a second time for every change.
    runtime_.stage().onRepaintNeeded = [this] {
        if (paintQueued_) return;
        paintQueued_ = true;
        QMetaObject::invokeMethod(this, &StageWindow::paintChanges, Qt::QueuedConnection);
    };
    runtime_.stage().onTextInputChanged = [this](bool focusMoved) { textInputChanged(focusMoved); };
    QInputMethod* im = QGuiApplication::inputMethod();
    connect(im, &QInputMethod::keyboardRectangleChanged, this,
            &StageWindow::followPlatformKeyboard);
    connect(im, &QInputMethod::visibleChanged, this, &StageWindow::followPlatformKeyboard);
}

// The stage may outlive the window: what changes on it later has nowhere to go.
StageWindow::~StageWindow() {
    runtime_.stage().onRepaintNeeded = {};
    runtime_.stage().onTextInputChanged = {};
}

void StageWindow::paintChanges() {
    paintQueued_ = false;
    // Hidden: the changes wait, and the next exposure paints everything.
    if (!shown_ || !handle()) return;
    Stage& stage = runtime_.stage();
    const QRegion region = stage.takeChanges(Renderer::fitTransform(stage, QSizeF(size())),
                                             QRect(QPoint(0, 0), size()));
    if (region.isEmpty()) {
        stage.repainted();
        return;
    }
    paint(region);
}

void StageWindow::paint(const QRegion& region) {
    if (backingStore_.size() != size()) backingStore_.resize(size());
    backingStore_.beginPaint(region);
    QPaintDevice* device = backingStore_.paintDevice();
    {
        QPainter painter(device);
        Renderer::render(painter, runtime_.stage(), QSizeF(size()), region, Qt::white);
    }
    backingStore_.endPaint();
    backingStore_.flush(region);
    qint64 pixels = 0;
    for (const QRect& r : region) pixels += qint64(r.width()) * r.height();
    paintedPixels_ += pixels;
    qCDebug(lcPaint).noquote() << "paint:" << pixels << "pixels in" << region.rectCount()
                               << "rectangles, total" << paintedPixels_;
    if (!firstFramePainted_) {
        firstFramePainted_ = true;
        if (onFirstFrame) onFirstFrame();
    }
}

void StageWindow::setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    runtime_.animator().setFramesSeen(shown);
    qCInfo(lcTorvel).noquote() << "window:" << (shown ? "exposed" : "not exposed");
}

void StageWindow::exposeEvent(QExposeEvent*) {
    setShown(isExposed());
    if (!shown_) return;
    // The present state, whole: what was marked meanwhile is part of it.
    Stage& stage = runtime_.stage();
    const QRect all(QPoint(0, 0), size());
    stage.takeChanges(Renderer::fitTransform(stage, QSizeF(size())), all);
    paint(all);
}

void StageWindow::resizeEvent(QResizeEvent*) {
    backingStore_.resize(size());
    runtime_.stage().requestRepaint();
}

QPointF StageWindow::toStage(QPointF p) const {
    const Stage& s = runtime_.stage();
    return {p.x() * s.stageWidth() / std::max(1, width()),
            p.y() * s.stageHeight() / std::max(1, height())};
}

QTransform StageWindow::stageToWindow() const {
    return Renderer::fitTransform(runtime_.stage(), QSizeF(size()));
}

void StageWindow::textInputChanged(bool focusMoved) {
    QInputMethod* im = QGuiApplication::inputMethod();
    // The input method's composing state belonged to the field that had the
    // focus; the new one starts afresh.
    if (focusMoved) im->reset();
    im->update(Qt::ImQueryAll);
    if (!focusMoved) return;
    if (runtime_.stage().focus())
        im->show();
    else
        im->hide();
}

void StageWindow::followPlatformKeyboard() {
    const QInputMethod* im = QGuiApplication::inputMethod();
    setKeyboardRectangle(im->isVisible() ? im->keyboardRectangle() : QRectF());
}

void StageWindow::setKeyboardRectangle(const QRectF& windowRect) {
    Stage& stage = runtime_.stage();
    const QRectF area =
        windowRect.isEmpty() ? QRectF() : stageToWindow().inverted().mapRect(windowRect);
    stage.setKeyboardArea(area);
    // A lifted field moved with what holds it: so did its caret.
    if (stage.focus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void StageWindow::answerInputMethod(QInputMethodQueryEvent* q) const {
    const TextField* field = runtime_.stage().focus();
    const bool enabled = field && field->isInput();
    // What the user typed, never the placeholder shown in its place.
    const QString text = enabled && !field->placeholderShown() ? field->text() : QString();
    const int caret = text.isEmpty() ? 0 : field->caret();
    for (uint bit = 1; bit != 0; bit <<= 1) {
        const auto query = Qt::InputMethodQuery(bit);
        if (!(q->queries() & query)) continue;
        switch (query) {
            case Qt::ImEnabled:
                q->setValue(query, enabled);
                break;
            case Qt::ImHints:
                q->setValue(query, int(enabled ? field->inputHints() : Qt::ImhNone));
                break;
            case Qt::ImEnterKeyType:
                q->setValue(query, int(enabled ? field->enterKeyType() : Qt::EnterKeyDefault));
                break;
            case Qt::ImCursorRectangle:
                if (enabled)
                    q->setValue(query, (field->globalTransform() * stageToWindow())
                                           .mapRect(field->caretRect())
                                           .toAlignedRect());
                break;
            case Qt::ImInputItemClipRectangle:
                if (enabled)
                    q->setValue(query, (field->globalTransform() * stageToWindow())
                                           .mapRect(field->contentBounds())
                                           .toAlignedRect());
                break;
            case Qt::ImFont:
                if (enabled) q->setValue(query, field->format().qfont());
                break;
            case Qt::ImSurroundingText:
                q->setValue(query, text);
                break;
            case Qt::ImCursorPosition:
            case Qt::ImAnchorPosition:
            case Qt::ImAbsolutePosition:
                q->setValue(query, caret);
                break;
            case Qt::ImCurrentSelection:
                q->setValue(query, QString());
                break;
            case Qt::ImTextBeforeCursor:
                q->setValue(query, text.left(caret));
                break;
            case Qt::ImTextAfterCursor:
                q->setValue(query, text.mid(caret));
                break;
            case Qt::ImMaximumTextLength:
                q->setValue(query, QVariant());
                break;
            default:
                break;
        }
    }
    q->accept();
}

void StageWindow::takeInputMethod(const QInputMethodEvent* e) {
    Stage& stage = runtime_.stage();
    stage.compose(e->preeditString(), e->commitString(), e->replacementStart(),
                  e->replacementLength());
    // An input method may also move the caret within the committed text.
    for (const QInputMethodEvent::Attribute& a : e->attributes()) {
        if (a.type != QInputMethodEvent::Selection || !stage.focus()) continue;
        stage.focus()->setCaret(a.start + a.length);
    }
}

void StageWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // What is still being composed becomes text before a tap can move the focus.
    if (const TextField* field = runtime_.stage().focus(); field && !field->preedit().isEmpty())
        QGuiApplication::inputMethod()->commit();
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
    if (e->type() == QEvent::InputMethodQuery) {
        answerInputMethod(static_cast<QInputMethodQueryEvent*>(e));
        return true;
    }
    if (e->type() == QEvent::InputMethod) {
        takeInputMethod(static_cast<QInputMethodEvent*>(e));
        e->accept();
        return true;
    }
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
    // Keys released elsewhere are never heard of: none is held any longer.
    if (e->type() == QEvent::FocusOut) heldKeys_.clear();
    return QWindow::event(e);
}

int StageWindow::applicationKey(const QKeyEvent* e) const {
    if (e->key() == Qt::Key_Back) return Application::BACK;
    if (escapeIsBack_ && e->key() == Qt::Key_Escape) return Application::BACK;
    return e->key();
}

namespace {
// Keys that go on acting while held, as in any text box: characters and the
// editing keys. Enter and Back act once however long they are held: a repeated
// Enter would be a repeated Find, a repeated Back walks out of the application.
bool repeatsInField(const QKeyEvent& e) {
    switch (e.key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Back:
            return false;
        default:
            return !e.text().isEmpty();
    }
}

// A dead key or a key the layout does not name has no key code; its scan code
// still tells one physical key from another.
int physicalKey(const QKeyEvent& e) {
    return e.key() != 0 && e.key() != Qt::Key_unknown ? e.key()
                                                      : -static_cast<int>(e.nativeScanCode());
}
}  // namespace

void StageWindow::keyPressEvent(QKeyEvent* e) {
    const int key = applicationKey(e);
    const bool repeat = heldKeys_.press(physicalKey(*e), e->timestamp(), e->isAutoRepeat());
    // The application hears the first press of a held key only; a held
    // editing key still repeats in the focused field.
    if (repeat) {
        if (key == Application::BACK || !repeatsInField(*e)) return;
    } else {
        const bool prevented = runtime_.application().deliverKeyDown(key);
        if (prevented) return;
        if (key == Application::BACK) {
            // The platform's own action for Back: leave the application.
            runtime_.application().exit(0);
            return;
        }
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
            stage.enterKey();
            return;
        case Qt::Key_Escape:
        case Qt::Key_Tab:
            stage.setFocus(nullptr);
            return;
        default:
            if (!e->text().isEmpty()) stage.typeText(e->text());
    }
}

void StageWindow::keyReleaseEvent(QKeyEvent* e) {
    heldKeys_.release(physicalKey(*e), e->timestamp(), e->isAutoRepeat());
    if (e->isAutoRepeat()) return;
    runtime_.application().deliverKeyUp(applicationKey(e));
}
