// What place-name folding makes of the spellings users type.
#include <gtest/gtest.h>

#include "map/geocoding/SearchFold.h"

namespace {

// Both fields are UTF-16 literals ending in a null, so no length is stored and a case cannot
// contain U+0000.
struct FoldCase {
    const char16_t* in;
    const char16_t* out;
};

class SearchFold : public ::testing::TestWithParam<FoldCase> {};

TEST_P(SearchFold, FoldsToTheSearchKey) {
    const FoldCase c = GetParam();
    const QString in = QString::fromUtf16(c.in);
    // The message shows the input, because quite different spellings fold to the same key.
    EXPECT_EQ(foldForSearch(in).toStdString(), QString::fromUtf16(c.out).toStdString())
        << in.toStdString();
}

// Case and accents go, whether the accent is part of the letter or a separate mark. Letters that
// do not decompose are spelled out, as in ß to ss and Æ to ae. Punctuation separates words like a
// space; runs shrink to one space and the ends are trimmed, so "!?#&%" leaves nothing. Cyrillic
// and Japanese text keeps its script.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchFold,
    ::testing::Values(
        FoldCase{u"Firenze", u"firenze"}, FoldCase{u"FIRENZE", u"firenze"},
        FoldCase{u"Forlì", u"forli"}, FoldCase{u"Forli\u0300", u"forli"},  // combining grave
        FoldCase{u"Sant'Angelo", u"sant angelo"}, FoldCase{u"Sant’Angelo", u"sant angelo"},
        FoldCase{u"  São   Paulo ", u"sao paulo"}, FoldCase{u"Emilia-Romagna", u"emilia romagna"},
        FoldCase{u"a-b_c.d/e", u"a b c d e"}, FoldCase{u"Straße", u"strasse"},
        FoldCase{u"Łódź", u"lodz"}, FoldCase{u"Ærøskøbing", u"aeroskobing"}, FoldCase{u"ǘ", u"u"},
        FoldCase{u"ﬁne", u"fine"}, FoldCase{u"ＲＯＭＡ", u"roma"},
        FoldCase{u"İstanbul", u"istanbul"}, FoldCase{u"Москва", u"москва"},
        FoldCase{u"東京", u"東京"}, FoldCase{u"Città di Castello", u"citta di castello"},
        FoldCase{u"!?#&%", u""}, FoldCase{u"", u""}));

}  // namespace
