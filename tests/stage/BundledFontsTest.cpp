// The fonts the program registers at start: the built bundle holds the regular
// and the bold face of its family, and a bundle that lacks one says so.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QRawFont>
#include <QTemporaryDir>
#include <ostream>

#include "stage/BundledFonts.h"

namespace {

// Registers font directories and checks the faces reported back, first for the built bundle and
// then for temporary copies that lack one or both files. A complete bundle yields a list of faces,
// an incomplete one an error naming what is missing. The first test also asks Qt which font it
// really picks, which depends on the registration done just before.
const QString kBundle = QStringLiteral(TORVEL_BUILD_DATA "/fonts");

// The family is compared without regard to case, but style and weight must match exactly, and an
// italic face does not count.
bool hasFace(const QList<BundledFonts::Face>& faces, const QString& style, int weight) {
    for (const BundledFonts::Face& f : faces)
        if (f.family.compare(BundledFonts::family(), Qt::CaseInsensitive) == 0 &&
            f.style == style && f.weight == weight && !f.italic)
            return true;
    return false;
}

TEST(BundledFonts, TheBuiltBundleHoldsTheRegularAndTheBoldFace) {
    const auto faces = BundledFonts::registerDirectory(kBundle);
    // Stops the test here on failure, since the faces are dereferenced below.
    ASSERT_TRUE(faces.ok()) << faces.error().toStdString();
    EXPECT_TRUE(hasFace(*faces, QStringLiteral("Regular"), QFont::Normal));
    EXPECT_TRUE(hasFace(*faces, QStringLiteral("Bold"), QFont::Bold));

    // The design's font name reaches the bundled family in both weights.
    for (const bool bold : {false, true}) {
        QFont font(QStringLiteral("Droid Sans"));
        font.setPixelSize(20);
        font.setBold(bold);
        // QFontInfo reports the font actually matched, not the one requested, so this shows that
        // the substitution took effect.
        EXPECT_EQ(QFontInfo(font).family(), BundledFonts::family()) << "bold " << bold;
        EXPECT_EQ(QRawFont::fromFont(font).weight(), bold ? QFont::Bold : QFont::Normal)
            << "bold " << bold;
    }
}

struct PartialCase {
    const char* name;
    QStringList files;  // copied from the bundle
    // Looked for in the error text, case-sensitively.
    const char* missing;
};

void PrintTo(const PartialCase& c, std::ostream* os) {
    *os << c.name;
}

// With both files absent, the error must at least name the regular face.
const PartialCase kPartial[] = {
    {"BoldOnly", {"OpenSans-Bold.ttf"}, "regular"},
    {"RegularOnly", {"OpenSans-Regular.ttf"}, "bold"},
    {"Empty", {}, "regular"},
};

class PartialBundle : public ::testing::TestWithParam<PartialCase> {};

TEST_P(PartialBundle, NamesTheMissingFace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& f : GetParam().files)
        ASSERT_TRUE(QFile::copy(QDir(kBundle).filePath(f), QDir(dir.path()).filePath(f)))
            << f.toStdString();
    // The result must reflect this directory alone, even if another test in the same process has
    // registered the full bundle.
    const auto faces = BundledFonts::registerDirectory(dir.path());
    ASSERT_FALSE(faces.ok());
    EXPECT_TRUE(faces.error().contains(QLatin1String(GetParam().missing)))
        << faces.error().toStdString();
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PartialBundle, ::testing::ValuesIn(kPartial),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
