// The forms under which names are indexed: what a traveller types must reach
// the name as written, and nothing else may start to match by accident.
#include <gtest/gtest.h>

#include "map/geocoding/SearchForms.h"

namespace {

struct FormCase {
    const char* name;   // as the data writes it
    const char* typed;  // as a traveller types it
    bool found;
};

class SearchFormsFind : public ::testing::TestWithParam<FormCase> {};

TEST_P(SearchFormsFind, TypedFormMatchesAFormOfTheName) {
    const FormCase c = GetParam();
    const QString typed = searchForm(QString::fromUtf8(c.typed));
    const QStringList forms = searchForms(QString::fromUtf8(c.name));
    EXPECT_EQ(forms.contains(typed), c.found)
        << c.name << " / " << c.typed << ": typed form \"" << typed.toStdString() << "\", forms \""
        << forms.join(QStringLiteral("\", \"")).toStdString() << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchFormsFind,
    ::testing::Values(
        FormCase{"Köln Hbf", "Köln Hbf", true}, FormCase{"Köln Hbf", "KÖLN HBF", true},
        FormCase{"Köln Hbf", "koln hbf", true}, FormCase{"Köln Hbf", "Koeln Hbf", true},
        FormCase{"Köln Hbf", "Köln Hauptbahnhof", true}, FormCase{"Köln Hbf", "Koeln Hbf.", true},
        FormCase{"Köln Hbf", "Köln-Hbf", true}, FormCase{"Gießen Bf", "Giessen Bahnhof", true},
        FormCase{"Berlin Hauptbahnhof", "Berlin Hbf", true},
        FormCase{"Nürnberg Hbf", "Nuernberg Hauptbahnhof", true},
        FormCase{"Bahnhofstraße", "Bahnhofstr.", true}, FormCase{"Hauptstr.", "Hauptstrasse", true},
        FormCase{"Hauptstr.", "Hauptstraße", true},
        FormCase{"Frankfurter Str.", "Frankfurter Straße", true},
        FormCase{"Frankfurt (Main) Hbf", "Frankfurt (Main) Hbf", true},
        FormCase{"Frankfurt (Main) Hbf", "Frankfurt Main Hbf", true},
        FormCase{"Frankfurt (Main) Hbf", "Frankfurt Hbf", true},
        FormCase{"Frankfurt (Main) Hbf", "Frankfurt Hauptbahnhof", true},
        FormCase{"Halle (Saale) Hbf", "Halle Hbf", true},
        FormCase{"Lindau-Reutin", "lindau reutin", true},
        // Neither half of the spelling rule nor the bracket rule
        // may make a different name match.
        FormCase{"Köln Hbf", "Koln Bf", false}, FormCase{"Köln Hbf", "Kiel Hbf", false},
        FormCase{"Frankfurt (Oder)", "Frankfurt Main", false}, FormCase{"Forlì", "Forlie", false},
        FormCase{"Ulm Hbf", "Ulm Strasse", false}));

TEST(SearchForms, TheNameAsWrittenComesFirstAndFormsAreDistinct) {
    QStringList forms = searchForms(u"Frankfurt (Main) Hbf");
    ASSERT_FALSE(forms.isEmpty());
    EXPECT_EQ(forms.first(), searchForm(u"Frankfurt (Main) Hbf"));
    EXPECT_EQ(forms.removeDuplicates(), 0);
    // A name with nothing to vary has one form.
    EXPECT_EQ(searchForms(u"Prato").size(), 1);
}

TEST(SearchForms, TextsThatFoldToNothingHaveNoForm) {
    EXPECT_TRUE(searchForms(u"").isEmpty());
    EXPECT_TRUE(searchForms(u"()").isEmpty());
    EXPECT_TRUE(searchForm(u" - ").isEmpty());
}

}  // namespace
