/*
 * Lays out, paints and edits one string in a box. lines() is the single source of line breaks,
 * used by measuring and painting alike, so both agree on where text wraps. Setters that affect
 * layout pass through fitToText, which resizes the box when auto-size is on, and then invalidate
 * the content. Typed text and editing keys change text_ at caret_, a UTF-16 index that must stay
 * within the text, and finish in edited(), which refits before it announces the change.
 */
#include "stage/TextField.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

const QString TextField::CHANGE = QStringLiteral("change");

TextField::TextField() {
    setMouseEnabled(true);
}

void TextField::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // The old caret index could lie beyond the new text, so it moves to the end. No CHANGE is
    // dispatched here; that is kept for edits through insertText and editKey.
    caret_ = static_cast<int>(text_.size());
    fitToText();
    invalidateContent();
}

void TextField::setFormat(const TextFormat& format) {
    if (format == format_) return;
    format_ = format;
    fitToText();
    invalidateContent();
}

void TextField::setTextColor(const QColor& color) {
    if (color == format_.color) return;
    format_.color = color;
    invalidateContent();
}

void TextField::setAutoSize(AutoSize a) {
    autoSize_ = a;
    fitToText();
    invalidateContent();
}

void TextField::setWordWrap(bool v) {
    wordWrap_ = v;
    fitToText();
    invalidateContent();
}

void TextField::setElideRight(bool v) {
    if (v == elideRight_) return;
    elideRight_ = v;
    invalidateContent();
}

void TextField::setWidth(double w) {
    if (!acceptFinite("width", w)) return;
    willChange();
    // The box is stored unscaled, so that width() gives back w: at scaleX 2, a width of 200 stores
    // 100. A zero scale divides by 1 instead, and negative results become 0.
    boxWidth_ = std::max(0.0, w / (scaleX() == 0 ? 1 : scaleX()));
    invalidateContent();
}

void TextField::setHeight(double h) {
    if (!acceptFinite("height", h)) return;
    willChange();
    boxHeight_ = std::max(0.0, h / (scaleY() == 0 ? 1 : scaleY()));
    invalidateContent();
}

// Wrapping is greedy: with room for seven equally wide letters, "one two six" becomes "one two"
// and "six". A word wider than the room is not split but gets a line to itself. Empty text still
// yields one empty line, so textHeight() is never less than one line.
QStringList TextField::lines() const {
    const QStringList paragraphs = text_.split(QLatin1Char('\n'));
    if (!wordWrap_) return paragraphs;
    const QFontMetricsF fm(format_.qfont());
    const double room = std::max(1.0, boxWidth_ - 2 * kGutter);
    QStringList out;
    for (const QString& para : paragraphs) {
        QString line;
        for (const QString& word : para.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && fm.horizontalAdvance(candidate) > room) {
                out << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        out << line;
    }
    return out;
}

double TextField::textWidth() const {
    const QFontMetricsF fm(format_.qfont());
    double w = 0;
    for (const QString& l : lines()) w = std::max(w, fm.horizontalAdvance(l));
    return w;
}

double TextField::textHeight() const {
    const QFontMetricsF fm(format_.qfont());
    return fm.lineSpacing() * static_cast<double>(lines().size());
}

void TextField::fitToText() {
    // The box is about to follow the text: the old box is marked while known.
    willChange();
    if (autoSize_ == AutoSize::None) return;
    const double newHeight = textHeight() + 2 * kGutter;
    // With word wrap the width is an input to the line breaks, so only the height follows the
    // text.
    if (!wordWrap_) {
        const double newWidth = textWidth() + 2 * kGutter;
        // Growth is scaled because x is in the parent's units. When the box goes from 100 to 140
        // at scale 1, Right moves x by -40 to hold the right edge, and Center by -20 to hold the
        // middle.
        const double grow = (newWidth - boxWidth_) * scaleX();
        if (autoSize_ == AutoSize::Right) setX(x() - grow);
        if (autoSize_ == AutoSize::Center) setX(x() - grow / 2);
        boxWidth_ = newWidth;
    }
    boxHeight_ = newHeight;
}

void TextField::paintContent(QPainter& painter) const {
    const QFont font = format_.qfont();
    const QFontMetricsF fm(font);
    painter.setFont(font);
    painter.setPen(format_.color);
    const QStringList ls = lines();
    const double room = boxWidth_ - 2 * kGutter;
    // drawText takes the baseline, so the first line starts one ascent below the gutter.
    double y = kGutter + fm.ascent();
    // A single-line input being edited scrolls sideways so that the caret stays
    // in the box; once it loses the focus it shows its beginning again.
    double scroll = 0;
    if (focused_ && isInput() && ls.size() == 1) {
        const double caretX = fm.horizontalAdvance(text_.left(caret_));
        // In a box 100 wide the room is 96; a caret at 130 scrolls by 34 and is drawn at 98, the
        // inner edge of the right gutter.
        if (caretX > room) scroll = caretX - room;
    }
    painter.save();
    // Intersect: a mask around the field already clips the painter.
    painter.setClipRect(contentBounds(), Qt::IntersectClip);
    for (const QString& line : ls) {
        // Input fields are not elided, since the caret position is measured on the full text.
        const QString l = elideRight_ && !isInput() && fm.horizontalAdvance(line) > room
                              ? fm.elidedText(line, Qt::ElideRight, room)
                              : line;
        const double w = fm.horizontalAdvance(l);
        double x = kGutter;
        if (format_.align == TextFormat::Align::Center) x = kGutter + (room - w) / 2;
        if (format_.align == TextFormat::Align::Right) x = kGutter + room - w;
        painter.drawText(QPointF(x - scroll, y), l);
        y += fm.lineSpacing();
    }
    if (focused_ && isInput()) {
        const double caretX = kGutter + fm.horizontalAdvance(text_.left(caret_)) - scroll;
        painter.setPen(QPen(format_.color, 1.5));
        painter.drawLine(QPointF(caretX, kGutter), QPointF(caretX, kGutter + fm.height()));
    }
    painter.restore();
}

void TextField::insertText(const QString& typed) {
    if (!isInput() || typed.isEmpty()) return;
    // Whole code points: each half of a surrogate pair (an emoji, a CJK
    // extension ideograph) is unprintable on its own, the pair is not.
    QString clean;
    // Control characters and lone surrogates are dropped, so a typed "a", line break, "b" inserts
    // "ab".
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c.isHighSurrogate() && i + 1 < typed.size() && typed.at(i + 1).isLowSurrogate()) {
            const QChar low = typed.at(++i);
            if (QChar::isPrint(QChar::surrogateToUcs4(c, low))) {
                clean += c;
                clean += low;
            }
        } else if (!c.isSurrogate() && c.isPrint()) {
            clean += c;
        }
    }
    if (clean.isEmpty()) return;
    text_.insert(caret_, clean);
    caret_ += static_cast<int>(clean.size());
    edited();
}

int TextField::codePointBefore(int index) const {
    if (index <= 0) return 0;
    // For "a" followed by an emoji the size is 3: from 3 this steps to 1, then to 0. An unpaired
    // half counts as one step.
    if (index >= 2 && text_.at(index - 1).isLowSurrogate() && text_.at(index - 2).isHighSurrogate())
        return index - 2;
    return index - 1;
}

int TextField::codePointAfter(int index) const {
    const int n = static_cast<int>(text_.size());
    if (index >= n) return n;
    if (index + 1 < n && text_.at(index).isHighSurrogate() && text_.at(index + 1).isLowSurrogate())
        return index + 2;
    return index + 1;
}

void TextField::editKey(int qtKey) {
    if (!isInput()) return;
    const int n = static_cast<int>(text_.size());
    // The caret moves and deletes by code point, so no edit leaves half of a
    // surrogate pair behind.
    switch (qtKey) {
        case Qt::Key_Backspace:
            if (caret_ > 0) {
                const int from = codePointBefore(caret_);
                text_.remove(from, caret_ - from);
                caret_ = from;
                edited();
            }
            return;
        case Qt::Key_Delete:
            if (caret_ < n) {
                text_.remove(caret_, codePointAfter(caret_) - caret_);
                edited();
            }
            return;
        case Qt::Key_Left:
            caret_ = codePointBefore(caret_);
            break;
        case Qt::Key_Right:
            caret_ = codePointAfter(caret_);
            break;
        case Qt::Key_Home:
            caret_ = 0;
            break;
        case Qt::Key_End:
            caret_ = n;
            break;
        default:
            return;
    }
    invalidateContent();
}

void TextField::focusChanged(bool focused) {
    focused_ = focused;
    if (focused) caret_ = static_cast<int>(text_.size());
    invalidateContent();
}

void TextField::edited() {
    // Refitting comes first, so that CHANGE handlers read the new box size.
    fitToText();
    invalidateContent();
    Event change(CHANGE, true);
    dispatchEvent(change);
}
