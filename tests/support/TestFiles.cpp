/*
 * Whole-file helpers over QFile, where each call works on its own file object, whose destructor
 * closes the file on every return path.
 */
#include "support/TestFiles.h"

#include <QFile>

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

::testing::AssertionResult writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return ::testing::AssertionFailure()
               << "cannot open " << path.toStdString() << ": " << file.errorString().toStdString();
    // QFile::write returns -1 on an error, so this one comparison catches both an error and a
    // short count.
    if (file.write(bytes) != bytes.size())
        return ::testing::AssertionFailure()
               << "cannot write " << path.toStdString() << ": " << file.errorString().toStdString();
    return ::testing::AssertionSuccess();
}
