// A write is on disk when the call returns: the probe is killed with SIGKILL
// the moment inserResults, insertLeadSeconds or inserBookmark comes back,
// before any destructor or exit handler, and the row must be in the file anyway.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <bit>
#include <cstdint>
#include <ostream>

#include "StorageFiles.h"
#include "StorageProbe.h"

namespace {

// One run of the probe and the row that run must leave in the file.
struct DurabilityCase {
    const char* label;
    QStringList probeArgs;  // after the directory
    const char* fileName;
    const char* query;
    QVariantMap wantRow;
};
void PrintTo(const DurabilityCase& c, std::ostream* os) {
    *os << c.label;
}

class Durability : public ::testing::TestWithParam<DurabilityCase> {};

TEST_P(Durability, RowIsInTheFileWhenTheProcessIsKilledRightAfterTheCall) {
    const DurabilityCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // The directory goes in behind the first argument, so {"settings", "--kill", "lead", "300"}
    // runs as settings, directory, --kill, lead, 300. The list must therefore hold at least one
    // entry.
    const ProbeOutcome outcome =
        runProbe(QStringList{c.probeArgs[0], dir.path()} + c.probeArgs.mid(1),
                 /*unprivileged=*/false);

    // A probe that exits normally was not killed after the call, so a row found in the file would
    // prove nothing about durability.
    ASSERT_TRUE(outcome.crashed) << "the probe was not killed: " << outcome.errors.toStdString();
    const QList<QVariantMap> rows = queryFile(dir.filePath(c.fileName), c.query);
    ASSERT_EQ(rows.size(), 1);
    // Only the columns named in wantRow are compared. A column the query did not return reads as
    // an invalid value and fails the comparison.
    for (auto it = c.wantRow.begin(); it != c.wantRow.end(); ++it) {
        const QVariant got = rows[0].value(it.key());
        // Doubles must come back with the same 64 bits, so a coordinate rounded on its way through
        // SQL text would fail. Other values are compared as text, which lets the int 12 match the
        // qlonglong 12 that queryFile gives.
        if (it.value().typeId() == QMetaType::Double)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got.toDouble()),
                      std::bit_cast<std::uint64_t>(it.value().toDouble()))
                << it.key().toStdString();
        else
            EXPECT_EQ(got.toString(), it.value().toString()) << it.key().toStdString();
    }
}

// The settings 12, 0, 1, 1 differ from the default row 4, 6, 0, 0 in each column, so a default row
// left by opening the store cannot pass for the saved one.
INSTANTIATE_TEST_SUITE_P(
    Table, Durability,
    ::testing::Values(
        DurabilityCase{"Settings",
                       {"settings", "--kill", "save", "12", "0", "1", "1"},
                       "optionsDb.db",
                       "SELECT radius, ringtone, vibration, language FROM options WHERE id=0",
                       {{"radius", 12}, {"ringtone", 0}, {"vibration", 1}, {"language", 1}}},
        DurabilityCase{"Lead",
                       {"settings", "--kill", "lead", "300"},
                       "optionsDb.db",
                       "SELECT seconds FROM lead WHERE id=0",
                       {{"seconds", 300}}},
        DurabilityCase{"Bookmark",
                       {"bookmarks", "--kill", "add", "Stazione Centrale", "45.486389", "9.204444"},
                       "bookmarksDb.db",
                       "SELECT name, lat, lng FROM bookmarks",
                       {{"name", "Stazione Centrale"}, {"lat", 45.486389}, {"lng", 9.204444}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

}  // namespace
