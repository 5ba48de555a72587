#pragma once
// A fresh Runtime per test, with a log capture for the warnings that refused
// operations write.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "stage/Runtime.h"

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const QStringList& lines() const { return lines_; }
    bool contains(const QString& fragment) const;

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString&);
    QStringList lines_;
    QtMessageHandler previous_;
};

class StageTest : public ::testing::Test {
protected:
    Runtime runtime;
    Stage& stage() { return runtime.stage(); }
    Scheduler& scheduler() { return runtime.scheduler(); }
    Animator& animator() { return runtime.animator(); }
};
