// Names as users and geocoders really produce them (quotes, markup, SQL,
// non-Latin letters, line breaks, ten thousand characters) go through the
// whole round of add, list, pick, Go and Delete unchanged and are shown as
// plain text; a long one is shortened on the combo box only. A bookmark file
// that is not a database gives an empty list, a line in the debug log and an
// untouched file.
#include <QFontMetricsF>
#include <ostream>

#include "BookmarksFixture.h"
#include "app/Globals.h"
#include "app/ui/DialogManager.h"
#include "stage/TextField.h"
#include "storage/SqlConnectionManagerBookmarks.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"
#include "widgets/ComboBox.h"

namespace {

QString longName() {
    QString name;
    while (name.size() < 10000) name += QStringLiteral("Stazione di Santa Maria Novella, ");
    return name.left(10000);
}

struct NameCase {
    const char* label;
    QString name;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}

class HostileNameTest : public BookmarksFixture, public ::testing::WithParamInterface<NameCase> {
public:
    const TextField& comboField() {
        return *screen().comboBox().art()->textPart(QStringLiteral("field"));
    }
};

TEST_P(HostileNameTest, GoesRoundUnchangedAndFitsTheComboBox) {
    const QString name = GetParam().name;
    const BookmarkRecord other{QStringLiteral("Pistoia"), 43.93, 10.9};
    seed({other});
    openScreen();
    chooseDestination(name, 43.1, 11.2);
    add();
    EXPECT_EQ(overlayMessage(), "Destination added\n" + name);
    confirm();
    EXPECT_EQ(stored(), QList<BookmarkRecord>({other, {name, 43.1, 11.2}}));

    ASSERT_TRUE(openList());
    EXPECT_EQ(listRows(), QStringList({other.name, name}));
    pickRow(1);
    EXPECT_EQ(screen().selectedName(), name);
    // One line, the name itself when it fits, else its beginning and an ellipsis.
    QString flat = name;
    flat.replace('\n', ' ');
    const QString shown = screen().comboBox().label();
    EXPECT_FALSE(shown.contains('\n'));
    if (shown != flat) {
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(flat.startsWith(shown.chopped(1))) << shown.toStdString();
    }
    EXPECT_LE(comboField().textWidth(), comboField().width() - 2 * TextField::kGutter);

    tapGo();
    EXPECT_EQ(Globals::currentDestinationName, name);
    advance(1000);
    goToBookmarks();
    add();
    EXPECT_EQ(overlayMessage(), "Destination already in Bookmarks list");
    confirm();
    pick(1);
    tapDelete();
    EXPECT_EQ(stored(), QList<BookmarkRecord>({other}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileNameTest,
    ::testing::Values(NameCase{"Apostrophes", QStringLiteral("L'Aquila, Via dell'Arcivescovado")},
                      NameCase{"QuotesAndSql",
                               QStringLiteral("\"Centrale\"'; DROP TABLE bookmarks; --")},
                      NameCase{"PercentAndUnderscore", QStringLiteral("100% _Firenze_ \\ %")},
                      NameCase{"Markup", QStringLiteral("<b>x</b>")},
                      NameCase{"Cyrillic", QStringLiteral("Москва, Ленинградский вокзал")},
                      NameCase{"Japanese", QStringLiteral("東京駅 丸の内北口")},
                      NameCase{"LineBreak", QStringLiteral("Binario 1\nBinario 2")},
                      NameCase{"TenThousandCharacters", longName()},
                      NameCase{"ByteOrderMarkFirst", QChar(0xFEFF) + QStringLiteral("Roma")},
                      NameCase{"LoneSurrogate",
                               QStringLiteral("Binario ") + QChar(0xD83D) + QStringLiteral("1")}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

class BrokenFileTest : public BookmarksFixture {};

TEST_F(BrokenFileTest, AFileThatIsNotADatabaseListsNothingAndStaysAsItWas) {
    const QString path =
        dataDir.filePath(QString::fromLatin1(SqlConnectionManagerBookmarks::kFileName));
    const QByteArray notes =
        QByteArray("Bookmarks to add: Firenze, Pistoia; don't forget\n").repeated(50);
    ASSERT_TRUE(writeFile(path, notes));
    LogCapture log{LogCapture::TorvelOnly};
    openScreen();
    EXPECT_TRUE(log.contains("bookmarks: the bookmark file"))
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(screen().comboBox().label(), "There are no Bookmarks!");
    EXPECT_FALSE(openList());

    // A save the store refused is not announced as a success.
    chooseDestination(QStringLiteral("Firenze"), 43.77, 11.25);
    add();
    EXPECT_EQ(overlayMessage(), "The destination could not be saved");
    confirm();
    EXPECT_EQ(screen().comboBox().label(), "There are no Bookmarks!");
    EXPECT_FALSE(openList());
    EXPECT_EQ(manager().currentDialog(), &screen());
    EXPECT_EQ(fileBytes(path), notes);
}

}  // namespace
