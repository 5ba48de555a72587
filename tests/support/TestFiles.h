#pragma once
// Whole-file reads and writes for tests that prepare their input on disk or
// check that a file was left as it was.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

// The bytes of the file at `path`; empty when there is none or it cannot be read.
QByteArray fileBytes(const QString& path);

// Writes `bytes` to `path`, replacing what was there. Meant for
// ASSERT_TRUE(writeFile(...)), so that a test stops where its input could not be
// made, and says which file and why.
[[nodiscard]] ::testing::AssertionResult writeFile(const QString& path, const QByteArray& bytes);
