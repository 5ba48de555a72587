#pragma once
// Keeps the lines written to the debug log while it lives, so a test can check
// what the code reported, or that a secret stayed out of it. The lines belong
// to the capture; the message handler is shared by all live captures.
//
// Captures nest, and may end in any order: every live capture keeps each line
// it wants. A line no capture keeps goes on to the handler that was installed
// before the first capture began, and that handler is put back when the last
// capture ends. Lines may come from any thread.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QMessageLogContext;

class LogCapture {
public:
    enum Categories { AllCategories, TorvelOnly };

    explicit LogCapture(Categories categories = AllCategories);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // True when some line has `fragment` anywhere in it.
    bool contains(const QString& fragment) const;
    // True when some line starts with `prefix`.
    bool hasPrefix(const QString& prefix) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    bool keeps(const QMessageLogContext& context) const;

    const Categories categories_;
    QStringList lines_;
};
