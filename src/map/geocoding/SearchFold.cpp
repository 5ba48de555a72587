#include "map/geocoding/SearchFold.h"

namespace {

// Latin letters that Unicode does not decompose into a base and a mark.
const char16_t* spelledOut(char16_t c) {
    switch (c) {
        case u'ß':
            return u"ss";
        case u'æ':
        case u'Æ':
            return u"ae";
        case u'œ':
        case u'Œ':
            return u"oe";
        case u'ø':
        case u'Ø':
            return u"o";
        case u'ł':
        case u'Ł':
            return u"l";
        case u'đ':
        case u'Đ':
            return u"d";
        case u'ħ':
        case u'Ħ':
            return u"h";
        case u'ı':
            return u"i";
        case u'þ':
        case u'Þ':
            return u"th";
        default:
            return nullptr;
    }
}

void foldChar(QString& out, QChar c, bool& pendingSpace, int depth) {
    const char16_t u = c.unicode();
    // Decompositions are stored one level at a time ("ǘ" -> "ü" + acute).
    if (u >= 0x80 && depth < 4 && c.decompositionTag() != QChar::NoDecomposition) {
        const QString parts = c.decomposition();
        for (const QChar p : parts) foldChar(out, p, pendingSpace, depth + 1);
        return;
    }
    if (c.isMark()) return;
    const char16_t* spelled = u >= 0x80 ? spelledOut(u) : nullptr;
    // Surrogate halves pass through: they are letters of the astral planes
    // (or emoji) and have no folding that matters for place names.
    const bool keep = spelled || c.isLetterOrNumber() || c.isSurrogate();
    if (!keep) {
        pendingSpace = !out.isEmpty();
        return;
    }
    if (pendingSpace) {
        out += QLatin1Char(' ');
        pendingSpace = false;
    }
    if (spelled)
        out += QString::fromUtf16(spelled);
    else if (u < 0x80)
        out += QChar(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
    else if (c.isSurrogate())
        out += c;
    else
        out += c.toCaseFolded();
}

}  // namespace

QString foldForSearch(QStringView text) {
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar c : text) foldChar(out, c, pendingSpace, 0);
    return out;
}
