#pragma once
// The look of a text field's text. "Droid Sans" is the design's font; the shell
// maps it onto the bundled open font.
#include <QColor>
#include <QFont>
#include <QString>

struct TextFormat {
    enum class Align { Left, Center, Right };

    QString font = QStringLiteral("Droid Sans");
    double size = 12.0;  // design units
    bool bold = false;
    Align align = Align::Left;
    QColor color = QColor(0, 0, 0);

    QFont qfont() const;
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};
