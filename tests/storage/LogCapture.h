#pragma once
// Collects the lines written to Torvel's debug log while it lives, so a test
// can check what a store reported. One at a time; restores the previous
// message handler when it goes away.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return lines_; }
    // True when some line starts with `prefix`.
    bool has(const QString& prefix) const;
    void clear() { lines_.clear(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};
