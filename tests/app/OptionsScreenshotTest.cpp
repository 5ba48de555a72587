// Pictures of the Options screen for review, not a check: skipped unless
// TORVEL_SHOTS_DIR names a directory, which then receives the PNGs (480 x 800,
// the bundled Open Sans as the platform draws it).
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <ostream>

#include "OptionsTestFixture.h"
#include "app/ui/dialogs/Options.h"
#include "stage/Renderer.h"
#include "widgets/ComboBox.h"

namespace {

// One picture: the file name it gets inside the chosen directory, the language index handed to
// launch(), and whether the radius list is opened before drawing.
struct ShotCase {
    const char* file;
    int language;
    bool radiusListOpen;
};

void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.file;
}

// The static initialiser runs its lambda on the first call and never again in the process, so the
// three cases register the fonts a single time. The substitution then makes text that asks for
// Droid Sans come out in Open Sans.
void useBundledFont() {
    static const bool once = [] {
        const QString dir = QStringLiteral("/usr/share/fonts/truetype/open-sans/");
        for (const char* face : {"OpenSans-Regular.ttf", "OpenSans-Bold.ttf"})
            QFontDatabase::addApplicationFont(dir + QString::fromLatin1(face));
        QFont::insertSubstitution(QStringLiteral("Droid Sans"), QStringLiteral("Open Sans"));
        return true;
    }();
    (void)once;
}

class OptionsScreenshot : public OptionsFixture, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(OptionsScreenshot, WritesThePicture) {
    const QString dir = qEnvironmentVariable("TORVEL_SHOTS_DIR");
    // Skipping before the fonts are loaded and the application is launched keeps an ordinary run
    // cheap.
    if (dir.isEmpty()) GTEST_SKIP() << "set TORVEL_SHOTS_DIR to write the Options screenshots";
    useBundledFont();
    const ShotCase& c = GetParam();
    launch({.language = c.language});
    passSplash();
    goToOptions();
    // The list is opened but nothing is picked, so it is still open when the stage is drawn.
    if (c.radiusListOpen) openList(options().radiusCombo());

    QImage image(480, 800, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so areas the stage does not paint would show
    // garbage without this fill.
    image.fill(Qt::black);
    {
        // The inner scope destroys the painter before the image is saved, which ends all painting
        // on it first.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        Renderer::render(painter, stage(), QSizeF(image.size()));
    }
    // mkpath also creates missing parents and succeeds when the directory is already there.
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(image.save(QDir(dir).filePath(QString::fromLatin1(c.file))));
}

INSTANTIATE_TEST_SUITE_P(Shots, OptionsScreenshot,
                         ::testing::Values(ShotCase{"options-radius-list.png", 0, true},
                                           ShotCase{"options-english.png", 0, false},
                                           ShotCase{"options-italian.png", 1, false}),
                         [](const auto& testInfo) {
                             // The open list is tested first, because that case shares language 0
                             // with the English one and the names within a suite must differ.
                             return std::string(testInfo.param.radiusListOpen ? "RadiusList"
                                                : testInfo.param.language     ? "Italian"
                                                                              : "English");
                         });

}  // namespace
