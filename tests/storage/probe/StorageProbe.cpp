// A separate process around one store, for the storage tests that need one: to
// be killed right after a write returns, or to run as an unprivileged user so
// file permissions hold even when the tests run as root.
//
//   storage_probe settings  <dir> [--kill] [save R T V L | lead SECONDS]
//   storage_probe bookmarks <dir> [--kill] [add NAME LAT LNG | delete NAME]
//   storage_probe location  <given> <preferred> <fallback>
//
// Opens the store, runs the optional operation (or, for "location", picks the
// database directory, its "result" then the path as a string), then prints one JSON object,
// {"log": [lines], "result": null | [rows]}, for the settings also
// "lead": SECONDS | null (none stored) | "unreadable", and exits 0, or with --kill sends
// itself SIGKILL instead, so nothing after the call (destructors, exit
// handlers, buffered I/O) gets to run.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <optional>

#include "storage/DatabaseLocation.h"
#include "storage/SqlConnectionManager.h"
#include "storage/SqlConnectionManagerBookmarks.h"

namespace {
QStringList logLines;

void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
    logLines << message;
}

QJsonValue resultJson(const std::optional<QList<QVariantMap>>& result) {
    if (!result) return QJsonValue::Null;
    QJsonArray rows;
    for (const QVariantMap& row : *result) rows.append(QJsonObject::fromVariantMap(row));
    return rows;
}

QJsonValue leadJson(const Result<std::optional<int>>& lead) {
    if (!lead) return QStringLiteral("unreadable");
    if (!lead->has_value()) return QJsonValue::Null;
    return **lead;
}

int usage() {
    std::fputs(
        "usage: storage_probe settings|bookmarks DIR [--kill] [OPERATION ARGS...]\n"
        "       storage_probe location GIVEN PREFERRED FALLBACK\n",
        stderr);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2) return usage();
    const QString kind = args.takeFirst();
    const QString dir = args.takeFirst();
    const bool kill = !args.isEmpty() && args.first() == "--kill";
    if (kill) args.removeFirst();

    qInstallMessageHandler(&capture);
    std::optional<QList<QVariantMap>> result;
    QJsonValue chosen;
    QJsonValue lead;
    if (kind == "location") {
        if (args.size() != 2) return usage();
        chosen = DatabaseLocation::resolve(dir, args[0], args[1]);
    } else if (kind == "settings") {
        SqlConnectionManager store(dir);
        store.openDatabaseConnection();
        if (args.size() == 5 && args[0] == "save")
            store.inserResults(
                {args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt()});
        else if (args.size() == 2 && args[0] == "lead")
            store.insertLeadSeconds(args[1].toInt());
        else if (!args.isEmpty())
            return usage();
        result = store.sqlresult;
        lead = leadJson(store.leadresult);
        if (kill) std::raise(SIGKILL);
    } else if (kind == "bookmarks") {
        SqlConnectionManagerBookmarks store(dir);
        store.openDatabaseConnection();
        if (args.size() == 4 && args[0] == "add")
            store.inserBookmark(args[1], args[2].toDouble(), args[3].toDouble());
        else if (args.size() == 2 && args[0] == "delete")
            store.deleteBookmark(args[1]);
        else if (!args.isEmpty())
            return usage();
        result = store.sqlresult;
        if (kill) std::raise(SIGKILL);
    } else {
        return usage();
    }

    QJsonObject report{{"log", QJsonArray::fromStringList(logLines)},
                       {"result", kind == "location" ? chosen : resultJson(result)}};
    if (kind == "settings") report.insert("lead", lead);
    const QByteArray out = QJsonDocument(report).toJson(QJsonDocument::Compact);
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return 0;
}
