#pragma once
// A text box: one format, a colour, optional auto-size (growing from the left
// edge, the right edge or the centre), line breaks and word wrap, and, for input
// fields, editing with a caret. The stage gives it focus on a press and feeds it
// typed text, editing keys and what an input method composes (a preedit shown
// underlined at the caret, a commit that may replace text around it); it
// dispatches "change" after each edit.
#include <QString>
#include <Qt>

#include "stage/DisplayObject.h"
#include "stage/TextFormat.h"

class TextField : public DisplayObject {
public:
    enum class AutoSize { None, Left, Right, Center };
    enum class Type { Dynamic, Input };
    static const QString CHANGE;  // "change"
    // "enter": Enter was pressed in the focused field (bubbles).
    static const QString ENTER;
    // "placeholderCleared": the first input replaced the placeholder.
    static const QString PLACEHOLDER_CLEARED;
    static constexpr double kGutter = 2.0;

    TextField();

    const QString& text() const { return text_; }
    void setText(const QString& text);

    const TextFormat& format() const { return format_; }
    void setFormat(const TextFormat& format);
    QColor textColor() const { return format_.color; }
    void setTextColor(const QColor& color);

    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    // Lines wider than the box end in an ellipsis instead of being cut off.
    bool elideRight() const { return elideRight_; }
    void setElideRight(bool v);

    Type type() const { return type_; }
    void setType(Type t) { type_ = t; }
    bool isInput() const { return type_ == Type::Input; }
    int caret() const { return caret_; }
    bool hasFocus() const { return focused_; }

    // Box size: the field's own width and height, not a scale.
    double width() const override { return boxWidth_ * scaleX(); }
    double height() const override { return boxHeight_ * scaleY(); }
    void setWidth(double w) override;
    void setHeight(double h) override;
    double textWidth() const;
    double textHeight() const;

    void insertText(const QString& typed);
    void editKey(int qtKey);
    void focusChanged(bool focused);

    // The text shown is a placeholder, not the user's: an input method sees an
    // empty field, and the first input (typed, composed or committed) clears it.
    bool placeholderShown() const { return placeholderShown_; }
    void setPlaceholderShown(bool v) { placeholderShown_ = v; }
    void clearPlaceholder();

    // An input method's step: `commit` replaces `replaceLength` UTF-16 units
    // from `replaceFrom` (relative to the caret), then `preedit` is shown at the
    // caret, not yet part of the text.
    void compose(const QString& preedit, const QString& commit, int replaceFrom = 0,
                 int replaceLength = 0);
    const QString& preedit() const { return preedit_; }
    // Moves the caret (an input method's own cursor move), by whole code points.
    void setCaret(int index);
    // The caret as the input method places its candidates, in local units.
    QRectF caretRect() const;

    Qt::InputMethodHints inputHints() const { return inputHints_; }
    void setInputHints(Qt::InputMethodHints h) { inputHints_ = h; }
    Qt::EnterKeyType enterKeyType() const { return enterKeyType_; }
    void setEnterKeyType(Qt::EnterKeyType t) { enterKeyType_ = t; }

    QRectF contentBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }
    void paintContent(QPainter& painter) const override;
    bool hitTestContent(QPointF local) const override { return contentBounds().contains(local); }

private:
    QStringList lines() const;
    // The text with the preedit at the caret, as it is shown.
    QString shownText() const;
    double scrollFor(const QStringList& shownLines) const;
    void inputChanged();
    // UTF-16 index of the code point boundary before or after `index`.
    int codePointBefore(int index) const;
    int codePointAfter(int index) const;
    void fitToText();
    void edited();

    QString text_;
    TextFormat format_;
    AutoSize autoSize_ = AutoSize::None;
    Type type_ = Type::Dynamic;
    bool wordWrap_ = false;
    bool elideRight_ = false;
    bool focused_ = false;
    int caret_ = 0;
    QString preedit_;
    bool placeholderShown_ = false;
    Qt::InputMethodHints inputHints_ = Qt::ImhNone;
    Qt::EnterKeyType enterKeyType_ = Qt::EnterKeyDefault;
    double boxWidth_ = 100;
    double boxHeight_ = 100;
};
