/*
 * Sends key events and the exit notice to subscribed handlers, and reports the processor family,
 * where a set override wins over the real one.
 */
#include "stage/Application.h"

#include <QCoreApplication>
#include <QSysInfo>

#include "stage/InputEvents.h"

const int Application::BACK = Qt::Key_Back;
const QString Application::EXITING = QStringLiteral("exiting");

Application::Application() = default;

QString Application::cpuArchitecture() const {
    if (!archOverride_.isEmpty()) return archOverride_;
    const QString arch = QSysInfo::currentCpuArchitecture();
    if (arch.startsWith(QStringLiteral("arm"))) return QStringLiteral("ARM");
    return arch.toUpper();
}

bool Application::deliverKeyDown(int keyCode) {
    KeyEvent e(KeyEvent::KEY_DOWN, keyCode);
    dispatchEvent(e);
    return e.isDefaultPrevented();
}

bool Application::deliverKeyUp(int keyCode) {
    KeyEvent e(KeyEvent::KEY_UP, keyCode);
    dispatchEvent(e);
    return e.isDefaultPrevented();
}

void Application::exit(int code) {
    // exited_ is set before EXITING goes out, so a handler that calls exit() again causes no
    // second dispatch. A set onExit replaces quitting Qt.
    const bool first = !exited_;
    exited_ = true;
    if (first) {
        Event e(EXITING);
        dispatchEvent(e);
    }
    if (onExit) {
        onExit(code);
    } else if (QCoreApplication::instance()) {
        QCoreApplication::exit(code);
    }
}
