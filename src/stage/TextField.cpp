/*
 * Keeps a text box's string, caret and preedit, breaks the text into lines, sizes the box to them
 * and paints the result. The caret is a UTF-16 index into the stored text; the preedit stays apart
 * from it and is spliced in at the caret only for layout and painting. Changes that can alter the
 * measured text run fitToText and then invalidateContent, so the old box is marked before its size
 * moves. Typing, composing and deleting end in edited, which dispatches "change" and then tells
 * the stage; a caret move or a preedit step tells the stage without that event.
 */
#include "stage/TextField.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "stage/DisplayRoot.h"

const QString TextField::CHANGE = QStringLiteral("change");
const QString TextField::ENTER = QStringLiteral("enter");
const QString TextField::PLACEHOLDER_CLEARED = QStringLiteral("placeholderCleared");

TextField::TextField() {
    setMouseEnabled(true);
}

// Puts the caret at the end and dispatches no "change", so a listener may set the text from within
// that event without causing another.
void TextField::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    caret_ = static_cast<int>(text_.size());
    fitToText();
    invalidateContent();
    inputChanged();
}

void TextField::setFormat(const TextFormat& format) {
    if (format == format_) return;
    format_ = format;
    fitToText();
    invalidateContent();
}

// No refit here: colour has no part in the font metrics.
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

// Affects painting alone; textWidth still measures the whole line, so the box needs no refit.
void TextField::setElideRight(bool v) {
    if (v == elideRight_) return;
    elideRight_ = v;
    invalidateContent();
}

void TextField::setWidth(double w) {
    if (!acceptFinite("width", w)) return;
    willChange();
    // The box is stored unscaled: a width of 200 at scaleX 2 is kept as 100, and width() gives 200
    // again. A zero scale divides by 1 instead.
    boxWidth_ = std::max(0.0, w / (scaleX() == 0 ? 1 : scaleX()));
    invalidateContent();
}

// With auto-size on, the next fitToText replaces this height. A set width survives it only under
// word wrap.
void TextField::setHeight(double h) {
    if (!acceptFinite("height", h)) return;
    willChange();
    boxHeight_ = std::max(0.0, h / (scaleY() == 0 ? 1 : scaleY()));
    invalidateContent();
}

QString TextField::shownText() const {
    if (preedit_.isEmpty()) return text_;
    QString shown = text_;
    shown.insert(caret_, preedit_);
    return shown;
}

// Breaks greedily at spaces. A single word wider than the box is not split but gets a line of its
// own, and empty text still yields one empty line, so the height never drops below one line.
QStringList TextField::lines() const {
    const QStringList paragraphs = shownText().split(QLatin1Char('\n'));
    if (!wordWrap_) return paragraphs;
    const QFontMetricsF fm(format_.qfont());
    // A box of 100 leaves 96 between the two gutters; the floor of 1 keeps a tiny box from giving
    // a negative room.
    const double room = std::max(1.0, boxWidth_ - 2 * kGutter);
    QStringList out;
    for (const QString& para : paragraphs) {
        QString line;
        for (const QString& word : para.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // The test for an empty line keeps an overlong first word from pushing out a blank
            // line before it.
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
    // Under word wrap the width decides where lines break, so it stays as set and only the height
    // follows the text.
    if (!wordWrap_) {
        const double newWidth = textWidth() + 2 * kGutter;
        // Scaled because x is in the parent's units. Growing from 100 to 140 at scale 1 gives 40:
        // x moves left by 40 to hold the right edge, or by 20 to hold the centre.
        const double grow = (newWidth - boxWidth_) * scaleX();
        if (autoSize_ == AutoSize::Right) setX(x() - grow);
        if (autoSize_ == AutoSize::Center) setX(x() - grow / 2);
        boxWidth_ = newWidth;
    }
    boxHeight_ = newHeight;
}

double TextField::scrollFor(const QStringList& shownLines) const {
    // A single-line input being edited scrolls sideways so that the caret stays
    // in the box; once it loses the focus it shows its beginning again.
    if (!focused_ || !isInput() || shownLines.size() != 1) return 0;
    const QFontMetricsF fm(format_.qfont());
    const double room = boxWidth_ - 2 * kGutter;
    // The caret is drawn after the preedit, so its width counts too. With a room of 96 and the
    // caret at 120 the line shifts by 24, which puts the caret at the right gutter.
    const double caretX = fm.horizontalAdvance(shownText().left(caret_ + preedit_.size()));
    return caretX > room ? caretX - room : 0;
}

QRectF TextField::caretRect() const {
    const QFontMetricsF fm(format_.qfont());
    const QString before = shownText().left(caret_ + preedit_.size());
    // lastIndexOf gives -1 when there is no line break, so the first line starts at 0.
    const qsizetype lineStart = before.lastIndexOf(QLatin1Char('\n')) + 1;
    const double x = kGutter + fm.horizontalAdvance(before.mid(lineStart)) - scrollFor(lines());
    const double y =
        kGutter + fm.lineSpacing() * static_cast<double>(before.count(QLatin1Char('\n')));
    return {x, y, 1.0, fm.height()};
}

void TextField::paintContent(QPainter& painter) const {
    const QFont font = format_.qfont();
    const QFontMetricsF fm(font);
    painter.setFont(font);
    painter.setPen(format_.color);
    const QStringList ls = lines();
    const double room = boxWidth_ - 2 * kGutter;
    // drawText takes the baseline, not the top of the line, hence the ascent.
    double y = kGutter + fm.ascent();
    const double scroll = scrollFor(ls);
    painter.save();
    // Intersect: a mask around the field already clips the painter.
    painter.setClipRect(contentBounds(), Qt::IntersectClip);
    for (const QString& line : ls) {
        // Input fields are never elided, since the user must be able to reach the end of the line.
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
        const QRectF caret = caretRect();
        // The caret rectangle lies behind the preedit, so the underline runs back from it by the
        // preedit's width.
        if (!preedit_.isEmpty()) {
            // Underlined, as every text box shows what is still being composed.
            const double start = caret.x() - fm.horizontalAdvance(preedit_);
            const double under = caret.y() + fm.ascent() + std::max(1.0, fm.underlinePos());
            painter.setPen(QPen(format_.color, std::max(1.0, fm.lineWidth())));
            painter.drawLine(QPointF(start, under), QPointF(caret.x(), under));
        }
        painter.setPen(QPen(format_.color, 1.5));
        painter.drawLine(caret.topLeft(), caret.bottomLeft());
    }
    painter.restore();
}

namespace {
// Control characters such as line breaks and tabs are dropped too, so typing or composing cannot
// add a line.
QString printable(const QString& typed) {
    // Whole code points: each half of a surrogate pair (an emoji, a CJK
    // extension ideograph) is unprintable on its own, the pair is not.
    QString out;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c.isHighSurrogate() && i + 1 < typed.size() && typed.at(i + 1).isLowSurrogate()) {
            const QChar low = typed.at(++i);
            if (QChar::isPrint(QChar::surrogateToUcs4(c, low))) {
                out += c;
                out += low;
            }
        } else if (!c.isSurrogate() && c.isPrint()) {
            out += c;
        }
    }
    return out;
}
}  // namespace

void TextField::insertText(const QString& typed) {
    if (!isInput()) return;
    const QString cleaned = printable(typed);
    if (cleaned.isEmpty()) return;
    // Must precede the insert: it empties the text and sets the caret to 0. Input with nothing
    // printable has already returned and leaves the placeholder standing.
    clearPlaceholder();
    text_.insert(caret_, cleaned);
    caret_ += static_cast<int>(cleaned.size());
    edited();
}

void TextField::clearPlaceholder() {
    if (!placeholderShown_) return;
    // Lowered before the event goes out, so a nested call from a listener returns at once.
    placeholderShown_ = false;
    text_.clear();
    caret_ = 0;
    fitToText();
    invalidateContent();
    Event cleared(PLACEHOLDER_CLEARED, false);
    dispatchEvent(cleared);
    inputChanged();
}

void TextField::compose(const QString& preedit, const QString& commit, int replaceFrom,
                        int replaceLength) {
    if (!isInput()) return;
    const QString committed = printable(commit);
    const QString composing = printable(preedit);
    if (!composing.isEmpty() || !committed.isEmpty()) clearPlaceholder();
    // Measured after the placeholder is gone, so the range is clamped to the text that remains.
    const int n = static_cast<int>(text_.size());
    // The range is the input method's; it may reach past either end of the
    // text or into the middle of a surrogate pair: it is held to whole code
    // points within the text.
    const qint64 wantFrom = qint64(caret_) + replaceFrom;
    // With 5 units of text and the caret at 5, an offset of -2 and length 2 replace 3 to 5. An
    // offset of -9 with length 2 lies wholly before the text and clamps to an empty range at 0.
    // The 64-bit sum cannot overflow.
    int from = static_cast<int>(std::clamp<qint64>(wantFrom, 0, n));
    int to = static_cast<int>(std::clamp<qint64>(wantFrom + std::max(0, replaceLength), from, n));
    if (from > 0 && from < n && text_.at(from).isLowSurrogate() &&
        text_.at(from - 1).isHighSurrogate())
        --from;
    if (to > 0 && to < n && text_.at(to).isLowSurrogate() && text_.at(to - 1).isHighSurrogate())
        ++to;
    const bool textChanges = to > from || !committed.isEmpty();
    // A step that alters neither text nor preedit stops here, without a repaint or a notice to the
    // stage.
    if (!textChanges && composing == preedit_) return;
    preedit_ = composing;
    // Only the preedit differs: the box and the stage must follow, but the text is the same, so no
    // "change" is dispatched.
    if (!textChanges) {
        fitToText();
        invalidateContent();
        inputChanged();
        return;
    }
    text_.replace(from, to - from, committed);
    // The caret lands behind the commit, which is where the new preedit is then shown.
    caret_ = from + static_cast<int>(committed.size());
    edited();
}

void TextField::setCaret(int index) {
    const int n = static_cast<int>(text_.size());
    int at = std::clamp(index, 0, n);
    // An index inside a surrogate pair falls back to the pair's start: 1 becomes 0 when the pair
    // fills units 0 and 1.
    if (at > 0 && at < n && text_.at(at).isLowSurrogate() && text_.at(at - 1).isHighSurrogate())
        --at;
    if (at == caret_) return;
    caret_ = at;
    invalidateContent();
    inputChanged();
}

void TextField::inputChanged() {
    if (!focused_) return;
    if (DisplayRoot* root = stage()) root->focusedFieldChanged();
}

// For a letter followed by an emoji (3 units), the boundary before 3 is 1 and the one before 1 is
// 0.
int TextField::codePointBefore(int index) const {
    if (index <= 0) return 0;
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
    // Only caret moves get here; the deleting keys return earlier because edited() already
    // repaints and notifies.
    invalidateContent();
    inputChanged();
}

void TextField::focusChanged(bool focused) {
    focused_ = focused;
    if (focused) caret_ = static_cast<int>(text_.size());
    // What was still being composed goes with the focus: the shell commits it
    // first when the user taps elsewhere.
    if (!preedit_.isEmpty()) {
        // Dropped without a "change", as it was never part of the text; the box may have been
        // sized for it and is refitted.
        preedit_.clear();
        fitToText();
    }
    invalidateContent();
}

// The box is fitted before listeners run, so they see the new size. The stage is told last, after
// whatever they did to the text.
void TextField::edited() {
    fitToText();
    invalidateContent();
    Event change(CHANGE, true);
    dispatchEvent(change);
    inputChanged();
}
