/*
 * Converts between UTF-16 and UTF-8 so that any text encoded here decodes to the same code units,
 * even with lone surrogates, which strict UTF-8 forbids. Encoding joins proper pairs into
 * four-byte forms and passes every other unit through by itself; decoding reverses both. Malformed
 * bytes become replacement characters instead of an error, so encoding such a result does not
 * restore the original bytes.
 */
#include "core/SqliteText.h"

namespace {
constexpr char16_t kReplacement = 0xFFFD;

bool isHigh(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

void append(QByteArray& out, char32_t cp) {
    if (cp < 0x80) {
        out.append(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.append(static_cast<char>(0xC0 | (cp >> 6)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(static_cast<char>(0xE0 | (cp >> 12)));
        out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (cp >> 18)));
        out.append(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
}  // namespace

QByteArray SqliteText::encode(QStringView text) {
    QByteArray out;
    // Three bytes per unit is the worst case, since a pair takes four bytes for two units.
    out.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i].unicode();
        if (isHigh(unit) && i + 1 < text.size() && isLow(text[i + 1].unicode())) {
            const char32_t low = text[++i].unicode();
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            append(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            append(out, unit);  // a lone surrogate as the three bytes of its unit
        }
    }
    return out;
}

// With size 0 the pointer is never read, so it may be null.
QString SqliteText::decode(const char* bytes, qsizetype size) {
    QString out;
    out.reserve(size);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = b[i];
        int length = 0;
        char32_t cp = 0;
        char32_t least = 0;  // below it, an overlong form
        if (lead < 0x80) {
            out.append(QChar(lead));
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, cp = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, cp = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, cp = lead & 0x07, least = 0x10000;
        }
        // Checked before the loop below, so a sequence cut off by the end is never read past it; a
        // stray continuation byte keeps length 0 and fails here too.
        bool whole = length > 0 && i + length <= size;
        for (int k = 1; whole && k < length; ++k) {
            whole = isContinuation(b[i + k]);
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        // C0 80 yields 0, below its least 0x80, so each of its two bytes becomes a replacement
        // character.
        if (!whole || cp < least || cp > 0x10FFFF) {
            out.append(QChar(kReplacement));
            // Skipping one byte, not the claimed length, keeps valid text that follows: E2 41
            // gives a replacement character, then A.
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10))));
            out.append(QChar(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))));
        } else {
            out.append(QChar(static_cast<char16_t>(cp)));  // surrogate units included
        }
        i += length;
    }
    return out;
}
