// A settings file that cannot be read at all: the screen runs on the stored
// defaults, says why in the debug log, and never writes to that path. Then or
// when the file refuses a save, the saved choice holds for the rest of the run.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <ostream>

#include "OptionsTestFixture.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Options.h"
#include "storage/SqlConnectionManager.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"
#include "widgets/ComboBox.h"

namespace {

// What lies at the settings file's path: its bytes, or for a directory its entries.
QByteArray snapshot(const QString& path) {
    if (QFileInfo(path).isDir())
        return QDir(path).entryList(QDir::NoDotAndDotDot).join('/').toUtf8();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct UnreadableCase {
    const char* name;
    std::function<void(const QString& path)> prepare;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableSettingsTest : public OptionsFixture,
                               public ::testing::WithParamInterface<UnreadableCase> {
public:
    QString settingsPath() {
        return QDir(dataDir.path()).filePath(QString::fromLatin1(SqlConnectionManager::kFileName));
    }
    QStringList combos() {
        return {options().radiusCombo().label(), options().languageCombo().label(),
                options().ringtoneCombo().label()};
    }
    void expectEffective(int metres, int zoom, int ringtone) {
        EXPECT_EQ(Options::SELECTED_RADIUS, metres);
        EXPECT_EQ(Options::ZOOM_LEVEL_TO_USE, zoom);
        EXPECT_EQ(Options::SELECTED_RINGTONE, ringtone);
    }
};

TEST_P(UnreadableSettingsTest, RunsOnTheDefaultsAndNeverWritesTheFile) {
    GetParam().prepare(settingsPath());
    const QByteArray before = snapshot(settingsPath());
    LogCapture log{LogCapture::TorvelOnly};
    launch();
    EXPECT_TRUE(log.contains(QStringLiteral("options: the settings could not be read")));
    EXPECT_FALSE(options().storeReadable());
    expectEffective(500, 14, 6);
    EXPECT_EQ(Options::SELECTED_LANGUAGE, Options::ENG);

    passSplash();
    goToOptions();
    EXPECT_EQ(combos(), QStringList({"500m", "English", "Good Morning"}));
    EXPECT_EQ(options().leadCombo().label(), "1 min");
    choose(options().radiusCombo(), "1km");
    choose(options().ringtoneCombo(), "Train");
    choose(options().leadCombo(), "2 min");
    log.clear();
    save();
    EXPECT_TRUE(log.contains(QStringLiteral("options: settings not saved")));
    EXPECT_EQ(manager().currentDialog(), &manager().home());
    expectEffective(1000, 13, 1);
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, 120);
    EXPECT_EQ(snapshot(settingsPath()), before);

    // The choice holds for the rest of this run, at every showing.
    goToOptions();
    EXPECT_EQ(combos(), QStringList({"1km", "English", "Train"}));
    EXPECT_EQ(options().leadCombo().label(), "2 min");
    expectEffective(1000, 13, 1);
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, 120);

    // Another run finds the path as the user left it, and the defaults again.
    restart();
    expectEffective(500, 14, 6);
    EXPECT_EQ(Options::SELECTED_LEAD_SECONDS, 60);
    EXPECT_EQ(snapshot(settingsPath()), before);
    // Nor has a journal or a replacement been left beside it.
    EXPECT_EQ(QDir(dataDir.path())
                  .entryList({QStringLiteral("optionsDb*")},
                             QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"optionsDb.db"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSettingsTest,
    ::testing::Values(UnreadableCase{"NotADatabase",
                                     [](const QString& path) {
                                         ASSERT_TRUE(
                                             writeFile(path,
                                                       "radius=4\nringtone=6\n"
                                                       "These are my settings, not a database.\n"));
                                     }},
                      UnreadableCase{
                          "DirectoryInTheWay",
                          [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path + "/keep")); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A settings file that reads well but refuses every change (as a read-only
// file does for an unprivileged user): Save's choice still holds for the run.
TEST_F(OptionsFixture, AFileThatRefusesTheSaveKeepsItsRowAndTheChoiceHoldsForTheRun) {
    storeSettings({4, 6, 0, 0});
    {
        sqlite3* db = nullptr;
        const QByteArray path =
            QDir(dataDir.path()).filePath(SqlConnectionManager::kFileName).toUtf8();
        ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER frozen BEFORE UPDATE ON options "
                               "BEGIN SELECT RAISE(ABORT, 'frozen'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    LogCapture log{LogCapture::TorvelOnly};
    launch();
    EXPECT_TRUE(options().storeReadable());
    passSplash();
    goToOptions();
    choose(options().radiusCombo(), "1km");
    save();
    EXPECT_TRUE(
        log.contains(QStringLiteral("options: the settings file did not take the new settings")));
    EXPECT_EQ(storedSettings(), QList<int>({4, 6, 0, 0}));
    EXPECT_EQ(Options::SELECTED_RADIUS, 1000);

    goToOptions();
    EXPECT_EQ(options().radiusCombo().label(), "1km");
    EXPECT_EQ(Options::SELECTED_RADIUS, 1000);
}

}  // namespace
