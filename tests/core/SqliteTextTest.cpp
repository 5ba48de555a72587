// Text through SQLite: what UTF-8 can spell is written as plain UTF-8, the
// same bytes as before; a leading byte-order mark and lone surrogates come
// back as they went in; bytes that are no UTF-8 read as replacement characters.
#include <gtest/gtest.h>

#include "core/SqliteText.h"

namespace {

// The size goes along with the pointer, so a NUL inside the bytes does not end the text: "a\0b" is
// decoded as three characters.
QString decode(const QByteArray& bytes) {
    return SqliteText::decode(bytes.constData(), bytes.size());
}

std::string hex(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

TEST(SqliteText, TextUtf8CanSpellIsPlainUtf8BothWays) {
    // The null string, text outside the BMP, an inner NUL and noncharacters such as U+FFFE all
    // have a plain UTF-8 spelling, so QString::toUtf8() can serve as the reference. The length 3
    // keeps the NUL and the b.
    const QString texts[] = {QString(),
                             QStringLiteral("Firenze"),
                             QStringLiteral("Città / Citta\u0300"),
                             QStringLiteral("Москва"),
                             QStringLiteral("東京駅"),
                             QStringLiteral("🚉 Stazione 🚆"),
                             QString::fromUtf8("a\0b", 3),
                             QString(QChar(0xFFFE)) + QChar(0xFFFF),
                             QStringLiteral("x\U0010FFFF")};
    for (const QString& t : texts) {
        EXPECT_EQ(SqliteText::encode(t), t.toUtf8()) << hex(t.toUtf8());
        EXPECT_EQ(decode(t.toUtf8()), t) << hex(t.toUtf8());
    }
}

TEST(SqliteText, WhatQtsConversionsWouldChangeComesBackUnchanged) {
    const struct {
        const char* what;
        QString text;
        // A lone surrogate is spelled by the usual three-byte pattern: 0xD800 is 1101 100000
        // 000000 in bits, which gives ED A0 80. The literal is split before the B because a hex
        // escape would take that letter as another digit.
        QByteArray bytes;
    } cases[] = {
        {"leading mark", QChar(0xFEFF) + QStringLiteral("Roma"), "\xEF\xBB\xBFRoma"},
        {"lone high surrogate", QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B"),
         "A\xED\xA0\x80"
         "B"},
        {"lone low surrogate", QChar(0xDFFF) + QString(), "\xED\xBF\xBF"},
        {"high surrogate last", QStringLiteral("x") + QChar(0xDBFF), "x\xED\xAF\xBF"},
        {"halves reversed", QString(QChar(0xDC00)) + QChar(0xD800), "\xED\xB0\x80\xED\xA0\x80"},
        {"two highs", QString(QChar(0xD800)) + QChar(0xD801), "\xED\xA0\x80\xED\xA0\x81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SqliteText::encode(c.text), c.bytes) << hex(SqliteText::encode(c.text));
        EXPECT_EQ(decode(c.bytes), c.text);
    }
}

TEST(SqliteText, BytesThatAreNoUtf8ReadAsReplacementCharacters) {
    const QChar r(0xFFFD);
    const struct {
        const char* what;
        // In this table each byte that cannot be used gives one replacement character, not each
        // broken sequence: E2 82 at the end gives two, and F4 90 80 80 gives four.
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"latin-1 letter", "caf\xE9", QStringLiteral("caf") + r},
        {"stray continuation", "\x80x", QString(r) + QStringLiteral("x")},
        {"overlong slash", "\xC0\xAF", QString(r) + r},
        {"truncated at the end", "ok\xE2\x82", QStringLiteral("ok") + r + r},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", QString(r) + r + r + r},
        {"lead without room", "\xF0", QString(r)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode(c.bytes), c.text);
    }
}

}  // namespace
