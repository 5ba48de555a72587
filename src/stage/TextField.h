#pragma once
// A text box: one format, a colour, optional auto-size (growing from the left
// edge, the right edge or the centre), line breaks and word wrap, and, for input
// fields, editing with a caret. The stage gives it focus on a press and feeds it
// typed text and editing keys; it dispatches "change" after each edit.
#include <QString>

#include "stage/DisplayObject.h"
#include "stage/TextFormat.h"

class TextField : public DisplayObject {
public:
    enum class AutoSize { None, Left, Right, Center };
    enum class Type { Dynamic, Input };
    static const QString CHANGE;  // "change"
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

    QRectF contentBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }
    void paintContent(QPainter& painter) const override;
    bool hitTestContent(QPointF local) const override { return contentBounds().contains(local); }

private:
    QStringList lines() const;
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
    double boxWidth_ = 100;
    double boxHeight_ = 100;
};
