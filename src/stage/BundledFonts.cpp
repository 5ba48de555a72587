/*
 * Registers a directory's .ttf files with Qt, describes each face from the file itself, and then
 * checks that the bundled family has both upright weights.
 */
#include "stage/BundledFonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <algorithm>

#include "core/DebugLog.h"

namespace {
bool hasUpright(const QList<BundledFonts::Face>& faces, int weight) {
    // The weight must match exactly, and an italic face does not count.
    return std::any_of(faces.begin(), faces.end(), [weight](const BundledFonts::Face& f) {
        return f.weight == weight && !f.italic &&
               f.family.compare(BundledFonts::family(), Qt::CaseInsensitive) == 0;
    });
}
}  // namespace

Result<QList<BundledFonts::Face>> BundledFonts::registerDirectory(const QString& directory) {
    const QDir dir(directory);
    QList<Face> faces;
    for (const QString& name : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        const QString path = dir.absoluteFilePath(name);
        // A negative id means that Qt refused the file. The others still load, and a needed face
        // lost here shows up in the check at the end.
        if (QFontDatabase::addApplicationFont(path) < 0) {
            qCWarning(lcTorvel).noquote() << "font: cannot load" << path;
            continue;
        }
        // The file's own naming, not the database's answer for the family, which
        // the machine's fonts of the same name would blur.
        const QRawFont raw(path, 12);
        faces.push_back({name, raw.familyName(), raw.styleName(), raw.weight(),
                         raw.style() != QFont::StyleNormal});
    }
    QFont::insertSubstitution(QStringLiteral("Droid Sans"), family());
    const bool regular = hasUpright(faces, QFont::Normal);
    const bool bold = hasUpright(faces, QFont::Bold);
    // With both faces missing the message names only the regular one. The substitution above
    // stands even on failure.
    if (!regular || !bold)
        return Result<QList<Face>>::failure(
            QStringLiteral("font: no %1 %2 face in %3")
                .arg(family(), regular ? QStringLiteral("bold") : QStringLiteral("regular"),
                     directory));
    return faces;
}
