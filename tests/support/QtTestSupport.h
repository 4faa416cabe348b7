#pragma once
// Helpers for GoogleTest programs that drive Qt widgets: printing Qt texts in
// failure messages, and waiting for a condition while events run (QtTest's
// QTRY_ macros report through QtTest, which GoogleTest never hears of).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (const QString& text : texts) *out << '"' << text.toStdString() << "\" ";
    *out << '}';
}

// Runs events until `condition` holds; false when it still fails after the timeout.
template <class Condition>
bool WaitFor(Condition condition, int timeoutMs = 5000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}
