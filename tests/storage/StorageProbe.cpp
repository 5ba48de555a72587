/*
 * Runs the probe program as a child process and turns its exit status and output into a
 * ProbeOutcome. If an unprivileged run is asked for and the test is root, the child switches to
 * another user before the program starts. The JSON object on standard output supplies the log,
 * result and lead; standard error is kept as text.
 */
#include "StorageProbe.h"

#include <grp.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {
constexpr int kCannotDropPrivileges = 77;
constexpr uid_t kNobody = 65534;
// Only so a hung probe fails the test instead of stalling the run.
constexpr int kHangGuardMs = 60000;
}  // namespace

ProbeOutcome runProbe(const QStringList& args, bool unprivileged) {
    QProcess process;
    process.setProgram(QStringLiteral(TORVEL_STORAGE_PROBE));
    process.setArguments(args);
    if (unprivileged && geteuid() == 0) {
        process.setChildProcessModifier([] {
            // Groups first: after setuid the process may no longer change them.
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                _exit(kCannotDropPrivileges);
        });
    }
    process.start();
    ProbeOutcome outcome;
    // This also fails when the probe could not be started, so errorString tells which it was.
    if (!process.waitForFinished(kHangGuardMs)) {
        outcome.crashed = true;
        outcome.errors = process.errorString();
        return outcome;
    }
    outcome.crashed = process.exitStatus() == QProcess::CrashExit;
    outcome.exitCode = process.exitCode();
    // Also true when there was nothing to drop.
    outcome.privilegesDropped = outcome.crashed || outcome.exitCode != kCannotDropPrivileges;
    outcome.errors = QString::fromLocal8Bit(process.readAllStandardError());
    const QJsonObject report = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    for (const QJsonValue& line : report.value("log").toArray()) outcome.log << line.toString();
    outcome.result = report.value("result");
    outcome.lead = report.value("lead");
    return outcome;
}
