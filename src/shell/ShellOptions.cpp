#include "shell/ShellOptions.h"

namespace {
// "--name=value" or "--name value"; the environment variable is the fallback.
QString option(const QStringList& args, const QString& name, const QProcessEnvironment& env,
               const QString& envName) {
    const QString flag = QStringLiteral("--") + name;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i].startsWith(flag + QLatin1Char('='))) return args[i].mid(flag.size() + 1);
        if (args[i] == flag && i + 1 < args.size()) return args[i + 1];
    }
    return env.value(envName);
}
}  // namespace

ShellOptions ShellOptions::parse(const QStringList& args, const QProcessEnvironment& env) {
    ShellOptions o;
    o.help = args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
    o.demo = args.contains(QStringLiteral("--demo"));
    o.fullScreen = args.contains(QStringLiteral("--fullscreen"));
    o.exitAfterFirstFrame = args.contains(QStringLiteral("--exit-after-first-frame"));
    o.arch = option(args, QStringLiteral("arch"), env, QStringLiteral("TORVEL_ARCH")).toUpper();
    o.logFile = option(args, QStringLiteral("log-file"), env, QStringLiteral("TORVEL_LOG_FILE"));
    o.databaseDir =
        option(args, QStringLiteral("database-dir"), env, QStringLiteral("TORVEL_DATABASE_DIR"));
    const QString size =
        option(args, QStringLiteral("window-size"), env, QStringLiteral("TORVEL_WINDOW_SIZE"));
    if (!size.isEmpty()) {
        const QStringList wh = size.split(QLatin1Char('x'));
        bool okW = false, okH = false;
        const int w = wh.size() == 2 ? wh[0].toInt(&okW) : 0;
        const int h = wh.size() == 2 ? wh[1].toInt(&okH) : 0;
        if (okW && okH && w > 0 && h > 0 && w <= 10000 && h <= 10000)
            o.windowSize = QSize(w, h);
        else
            o.error = QStringLiteral("--window-size wants WIDTHxHEIGHT, got \"%1\"").arg(size);
    }
    return o;
}

QString ShellOptions::helpText() {
    return QStringLiteral(
        "  --arch=ARM                 behave as on a phone: Escape is the Back key (TORVEL_ARCH)\n"
        "  --log-file=PATH            write the debug log to PATH instead of stderr "
        "(TORVEL_LOG_FILE)\n"
        "  --database-dir=DIR         keep optionsDb.db and bookmarksDb.db in DIR "
        "(TORVEL_DATABASE_DIR)\n"
        "  --window-size=WxH          window size on a desktop, default 480x800 "
        "(TORVEL_WINDOW_SIZE)\n"
        "  --fullscreen               fill the screen, as on a phone\n"
        "  --demo                     show the stage demonstration instead of Torvel\n"
        "  --exit-after-first-frame   print the time to the first painted frame and quit\n"
        "  --help                     this text\n");
}
