/*
 * Turns pointer, pinch and key input into events sent to the display object under the pointer or
 * to the focused field. A press is remembered from pointerDown to pointerUp, which decides from it
 * between click, drag and double click. Focus and the keyboard's area together decide how far the
 * focused field's screen is lifted. The objects remembered here are plain pointers, so forget()
 * must be told before one of them goes away.
 */
#include "stage/Stage.h"

#include <algorithm>
#include <cmath>

#include "stage/InputEvents.h"
#include "stage/Scheduler.h"
#include "stage/TextField.h"

Stage::Stage(Scheduler& scheduler, int width, int height) : DisplayRoot(scheduler, width, height) {
    setName(QStringLiteral("stage"));
}

Stage::~Stage() = default;

DisplayObject* Stage::hitTest(QPointF at) {
    bool unused = false;
    DisplayObject* target = hitTestIn(this, at, unused);
    return target ? target : this;
}

// Depth first, the topmost child before those below it and a container's own content last. `hit`
// is apart from the result because a container with both mouseChildren and mouseEnabled off still
// stops the search: it answers null with `hit` set, and hitTest then falls back to the stage.
DisplayObject* Stage::hitTestIn(DisplayObject* node, QPointF at, bool& hit) {
    hit = false;
    if (!node->visible() || node->isMask()) return nullptr;
    if (DisplayObject* m = node->mask()) {
        // The mask's path is mapped by the mask's own transform, so it cuts off input wherever the
        // mask sits in the tree.
        if (!m->globalTransform().map(m->maskPath()).contains(at)) return nullptr;
    }
    if (auto* c = dynamic_cast<DisplayContainer*>(node)) {
        const auto& kids = c->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            bool childHit = false;
            DisplayObject* t = hitTestIn(*it, at, childHit);
            if (!childHit) continue;
            hit = true;
            if (c->mouseChildren()) return t;
            return c->mouseEnabled() ? c : nullptr;
        }
    }
    // Objects that do not take input let the pointer through to what lies below.
    if (!node->mouseEnabled() || node == this) return nullptr;
    if (node->hitTestContent(node->globalToLocal(at))) {
        hit = true;
        return node;
    }
    return nullptr;
}

void Stage::pointerDown(QPointF at) {
    lastPointer_ = at;
    DisplayObject* target = hitTest(at);
    pressTarget_ = target;
    pressedAt_ = at;
    pressIsDrag_ = false;
    auto* field = dynamic_cast<TextField*>(target);
    // Focus moves before MOUSE_DOWN is sent; a press on anything but an input field takes it away.
    setFocus(field && field->isInput() ? field : nullptr);
    PointerEvent e(PointerEvent::MOUSE_DOWN, at);
    target->dispatchEvent(e);
}

void Stage::pointerMove(QPointF at) {
    lastPointer_ = at;
    if (DisplayObject* d = drag_.object) {
        QPointF inParent = d->parent() ? d->parent()->globalToLocal(at) : at;
        QPointF pos = inParent + drag_.offset;
        const QRectF& b = drag_.bounds;
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow: with left 10 and right 4, x is held at 10.
        pos.setX(std::clamp(pos.x(), b.left(), std::max(b.left(), b.right())));
        pos.setY(std::clamp(pos.y(), b.top(), std::max(b.top(), b.bottom())));
        d->setPosition(pos.x(), pos.y());
    }
    if (pressTarget_ && !pressIsDrag_) {
        const QPointF travel = at - pressedAt_;
        // Once the travel reaches the slop the press stays a drag until release, even if the
        // pointer comes back.
        pressIsDrag_ = std::hypot(travel.x(), travel.y()) >= kTapSlop;
    }
    DisplayObject* target = hitTest(at);
    PointerEvent e(PointerEvent::MOUSE_MOVE, at, pressIsDrag_);
    target->dispatchEvent(e);
}

void Stage::pointerUp(QPointF at) {
    lastPointer_ = at;
    DisplayObject* target = hitTest(at);
    DisplayObject* pressed = pressTarget_;
    // The press is cleared before any event goes out, so a listener finds none in progress.
    pressTarget_ = nullptr;
    const bool drag = pressIsDrag_;
    pressIsDrag_ = false;
    PointerEvent up(PointerEvent::MOUSE_UP, at, drag);
    target->dispatchEvent(up);
    if (target != pressed) return;
    PointerEvent click(PointerEvent::CLICK, at, drag);
    target->dispatchEvent(click);
    // A drag that ends on its own target still sends CLICK, marked as a drag, but cannot be half
    // of a double click.
    if (drag) {
        lastClickTarget_ = nullptr;
        return;
    }
    const qint64 now = scheduler().now();
    if (lastClickTarget_ == target && now - lastClickAt_ <= kDoubleClickMs) {
        // Forgotten so that a third quick click starts a new pair instead of making a second
        // DOUBLE_CLICK.
        lastClickTarget_ = nullptr;
        PointerEvent dbl(PointerEvent::DOUBLE_CLICK, at);
        target->dispatchEvent(dbl);
    } else {
        lastClickTarget_ = target;
        lastClickAt_ = now;
    }
}

void Stage::pinch(QPointF at, double scaleX, double scaleY) {
    GestureEvent e(at, scaleX, scaleY);
    hitTest(at)->dispatchEvent(e);
}

void Stage::setFocus(TextField* field) {
    if (field == focus_) return;
    TextField* old = focus_;
    // Set before anyone is told, so both fields and their listeners already see the new focus.
    focus_ = field;
    if (old) old->focusChanged(false);
    if (field) field->focusChanged(true);
    if (old) {
        FocusEvent out(FocusEvent::FOCUS_OUT);
        old->dispatchEvent(out);
    }
    if (field) {
        FocusEvent in(FocusEvent::FOCUS_IN);
        field->dispatchEvent(in);
    }
    // A listener may have moved the focus again: that move has told its own.
    if (focus_ != field) return;
    followKeyboard();
    if (onTextInputChanged) onTextInputChanged(true);
}

void Stage::typeText(const QString& text) {
    if (focus_) focus_->insertText(text);
}

void Stage::editKey(int qtKey) {
    if (focus_) focus_->editKey(qtKey);
}

void Stage::enterKey() {
    TextField* field = focus_;
    if (!field) return;
    Event enter(TextField::ENTER, true);
    field->dispatchEvent(enter);
    // A listener of ENTER may have moved the focus on, to the next field say; only a focus still
    // here is dropped.
    if (focus_ == field) setFocus(nullptr);
}

void Stage::compose(const QString& preedit, const QString& commit, int replaceFrom,
                    int replaceLength) {
    if (focus_) focus_->compose(preedit, commit, replaceFrom, replaceLength);
}

void Stage::focusedFieldChanged() {
    if (onTextInputChanged) onTextInputChanged(false);
}

void Stage::setKeyboardArea(const QRectF& area) {
    if (area == keyboardArea_) return;
    keyboardArea_ = area;
    followKeyboard();
}

void Stage::followKeyboard() {
    DisplayObject* top = nullptr;
    double by = 0;
    if (focus_ && !keyboardArea_.isEmpty() && focus_->stage() == this) {
        top = focus_;
        while (top->parent() && top->parent() != this) top = top->parent();
        // Where the field would be with nothing lifted.
        QRectF field = focus_->boundsIn(nullptr);
        // Measured without the present lift, so repeated calls reach the same answer instead of
        // adding up.
        if (lift_.object == top) field.translate(0, lift_.by);
        // With the field's bottom and margin at 720 and the keyboard's top at 500 the overlap is
        // 220; a field whose top is at 150 is lifted by only 150.
        const double overlap = field.bottom() + kKeyboardMargin - keyboardArea_.top();
        const bool covered = overlap > 0 && field.right() > keyboardArea_.left() &&
                             field.left() < keyboardArea_.right();
        // Never past the top of the stage: a field taller than the room left
        // shows its top.
        if (covered) by = std::min(overlap, std::max(0.0, field.top()));
    }
    if (lift_.object && (lift_.object != top || lift_.by != by)) {
        // The lift is taken back from the present y, not from a stored one, so a move made
        // meanwhile is kept.
        lift_.object->setY(lift_.object->y() + lift_.by);
        lift_ = {};
    }
    if (top && by > 0 && !lift_.object) {
        top->setY(top->y() - by);
        lift_ = {top, by};
    }
}

void Stage::beginDrag(DisplayObject* object, const QRectF& bounds) {
    drag_.object = object;
    drag_.bounds = bounds;
    // Keep the grip: the object keeps its offset to the pointer.
    const QPointF grip =
        object->parent() ? object->parent()->globalToLocal(lastPointer_) : lastPointer_;
    // An object at x 100 gripped at 120 gets the offset -20; with the pointer at 150 it goes to
    // 130.
    drag_.offset = QPointF(object->x(), object->y()) - grip;
}

void Stage::endDrag(DisplayObject* object) {
    if (drag_.object == object) drag_ = {};
}

void Stage::forget(const DisplayObject* object) {
    DisplayRoot::forget(object);
    if (focus_ == object) focus_ = nullptr;
    // The lift is dropped without moving the object back, since it is going away.
    if (lift_.object == object) lift_ = {};
    if (pressTarget_ == object) pressTarget_ = nullptr;
    if (lastClickTarget_ == object) lastClickTarget_ = nullptr;
    if (drag_.object == object) drag_ = {};
}
