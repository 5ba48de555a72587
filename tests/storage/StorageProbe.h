#pragma once
// Runs the storage_probe helper program (tests/storage/probe) and reads back
// what it reported. A probe run "unprivileged" drops to the user nobody when
// the tests run as root, since root ignores the file modes the failure tests
// rely on.
#include <QJsonValue>
#include <QString>
#include <QStringList>

struct ProbeOutcome {
    bool crashed = false;           // ended by a signal (SIGKILL with --kill)
    bool privilegesDropped = true;  // false: could not switch to nobody; skip the test
    int exitCode = 0;
    QStringList log;
    QJsonValue result;  // null, or the rows of sqlresult
    // The settings store's lead time: seconds, null when none is stored, or
    // "unreadable"; undefined for the other stores.
    QJsonValue lead;
    QString errors;  // the probe's own stderr, for failure messages
};

ProbeOutcome runProbe(const QStringList& args, bool unprivileged);
