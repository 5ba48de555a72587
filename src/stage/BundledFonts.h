#pragma once
// The open font installed with the program (Open Sans, regular and bold),
// registered with Qt at start so that text looks the same on every machine,
// whatever fonts it has: every face in the fonts directory, with the design's
// "Droid Sans" mapped onto the bundled family. Keeps nothing itself: Qt's font
// database, process-wide by nature, holds what is registered. Event thread,
// before any text is laid out.
#include <QList>
#include <QString>

#include "core/Result.h"

class BundledFonts {
public:
    struct Face {
        QString file;
        QString family;
        QString style;
        int weight = 0;  // QFont::Weight
        bool italic = false;
    };

    static QString family() { return QStringLiteral("Open Sans"); }

    // Registers every .ttf file of `directory` and answers the faces it holds.
    // Fails, after registering what it could, when the family lacks its
    // regular or its bold face: text would then fall back on the machine's.
    static Result<QList<Face>> registerDirectory(const QString& directory);
};
