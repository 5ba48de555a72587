#pragma once
// The application object: application-level key events (every subscribed
// handler runs, in the order of subscription; a handler may cancel the key's
// default action), exiting, and the processor-architecture query. A setting can
// make it answer "ARM" on a desktop, where Escape then stands for Back.
#include <QString>
#include <functional>

#include "stage/EventDispatcher.h"

class Application final : public EventDispatcher {
public:
    // The key code of the hardware Back key.
    static const int BACK;

    Application();

    QString cpuArchitecture() const;  // "ARM" on ARM processors
    void setCpuArchitectureOverride(const QString& arch) { archOverride_ = arch; }
    bool isArm() const { return cpuArchitecture() == QStringLiteral("ARM"); }

    // Answer true when a handler cancelled the key's default action.
    bool deliverKeyDown(int keyCode);
    bool deliverKeyUp(int keyCode);

    // "exiting": dispatched by exit() before the application ends, for what
    // must be said on the way out (and cannot wait for an answer).
    static const QString EXITING;

    // Ends the application at once.
    void exit(int code = 0);
    std::function<void(int)> onExit;
    bool exitRequested() const { return exited_; }

private:
    QString archOverride_;
    bool exited_ = false;
};
