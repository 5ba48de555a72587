// Golden tests of the Nominatim answer reader: each tests/data/nominatim/
// NAME.in.json is read and the outcome, written as JSON, must equal
// NAME.out.json. Run with TORVEL_UPDATE_GOLDEN=1 to rewrite the .out files
// after a deliberate change, then review their diff.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "map/geocoding/NominatimReader.h"
#include "support/TestFiles.h"

namespace {

const QString kDir = QStringLiteral(TORVEL_TEST_DATA "/nominatim/");

// The outcome as canonical JSON; the error wording is left out on purpose.
QByteArray describe(const Result<NominatimReader::Places>& outcome) {
    QJsonObject o;
    if (!outcome.ok()) {
        o.insert(QStringLiteral("failed"), true);
    } else {
        QJsonArray results;
        for (const GeocodeResult& r : outcome->results)
            results.append(QJsonObject{{QStringLiteral("address"), r.address},
                                       {QStringLiteral("lat"), r.point.lat()},
                                       {QStringLiteral("lng"), r.point.lng()}});
        o.insert(QStringLiteral("results"), results);
        o.insert(QStringLiteral("skipped"), outcome->skipped);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

QStringList cases() {
    QStringList names;
    for (const QString& file :
         QDir(kDir).entryList({QStringLiteral("*.in.json")}, QDir::Files, QDir::Name))
        names << file.chopped(int(sizeof(".in.json") - 1));
    return names;
}

TEST(NominatimReaderGolden, EveryStoredAnswerReadsAsExpected) {
    const QStringList names = cases();
    ASSERT_FALSE(names.isEmpty()) << "no answers under " << kDir.toStdString();
    const bool update = qEnvironmentVariableIntValue("TORVEL_UPDATE_GOLDEN") == 1;
    for (const QString& name : names) {
        const QByteArray got = describe(NominatimReader::read(fileBytes(kDir + name + ".in.json")));
        const QString outPath = kDir + name + ".out.json";
        if (update) {
            ASSERT_TRUE(writeFile(outPath, got));
            continue;
        }
        // Re-serialise the expectation so that only content, not layout, counts.
        const QByteArray want =
            QJsonDocument::fromJson(fileBytes(outPath)).toJson(QJsonDocument::Indented);
        EXPECT_EQ(got.toStdString(), want.toStdString()) << "answer " << name.toStdString();
    }
}

TEST(NominatimReader, ServiceErrorMessageBecomesTheReason) {
    const auto plain = NominatimReader::read(R"({"error":"Unable to geocode"})");
    EXPECT_TRUE(plain.error().contains(QLatin1String("Unable to geocode")))
        << plain.error().toStdString();
    const auto nested = NominatimReader::read(R"({"error":{"code":400,"message":"q missing"}})");
    EXPECT_TRUE(nested.error().contains(QLatin1String("q missing")))
        << nested.error().toStdString();
}

TEST(NominatimReader, EveryPrefixOfAnAnswerFailsCleanly) {
    // A connection cut anywhere must give a failure, never a partial list.
    const QByteArray whole = fileBytes(kDir + "several.in.json").trimmed();
    ASSERT_FALSE(whole.isEmpty());
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const auto outcome = NominatimReader::read(whole.left(n));
        ASSERT_FALSE(outcome.ok()) << "prefix of " << n << " bytes was accepted";
    }
    EXPECT_TRUE(NominatimReader::read(whole).ok());
}

}  // namespace
