// torvel-rehearse: see RehearseTool. A QCoreApplication, so it runs with no
// display; the gazetteer is found as torvel finds its data, in
// <prefix>/share/torvel beside <prefix>/bin, in the build tree as installed.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>

#include "shell/rehearse/RehearseTool.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("torvel-rehearse"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TORVEL_VERSION));
    const QString data = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath(QStringLiteral("../share/torvel/data"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    RehearseTool tool(data);
    return tool.run(QCoreApplication::arguments(), out, err);
}
