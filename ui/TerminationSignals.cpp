#include "ui/TerminationSignals.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace ui {

namespace {

// The handler may only write to a pipe; the event loop reads it.
int signalPipe[2] = {-1, -1};

// How long a dialog that was answered with Escape may stay before it is ended.
constexpr qint64 kRefusalMs = 1000;

extern "C" void OnTerminationSignal(int signal) {
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// A box or a "Please Wait" sequence waiting for the user holds no one up:
// each modal dialog is answered as Escape answers it, and ended outright
// when it is still there a moment later (a question of its own, a refusal);
// once none runs, the window is closed, from the main loop, where no code
// below waits for a dialog's answer. The closing's own dialogs go the same way.
void EndDialogsThenClose(QWidget* window) {
    struct State {
        QPointer<QDialog> asked;
        QElapsedTimer since;
        bool closed = false;
    };
    auto state = std::make_shared<State>();
    auto* timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, window, [window, state] {
        // Each step is queued, never run inside this slot: a timer does not
        // fire again while its own slot waits in a dialog's loop.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr) {
            if (state->asked != dialog) {
                state->asked = dialog;
                state->since.start();
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            } else if (state->since.elapsed() >= kRefusalMs) {
                QMetaObject::invokeMethod(
                    dialog, [dialog] { dialog->done(QDialog::Rejected); }, Qt::QueuedConnection);
            }
            return;
        }
        if (QApplication::activeModalWidget() != nullptr || state->closed) return;
        state->closed = true;
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    });
    timer->start(50);
}

}  // namespace

void CloseOnTerminationSignals(QWidget* window, std::function<void()> keepWork) {
    if (signalPipe[0] < 0) {
        if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window,
                     [notifier, window = QPointer<QWidget>(window), keepWork = std::move(keepWork)] {
                         char bytes[16];
                         int signal = SIGTERM;
                         for (ssize_t got; (got = ::read(signalPipe[0], bytes, sizeof bytes)) > 0;)
                             signal = bytes[got - 1];
                         notifier->setEnabled(false);  // once: the handler is reset for the second signal
                         if (keepWork) keepWork();
                         if (window == nullptr) return;
                         // Bound to the window: once it is gone, the program is ending by itself.
                         QTimer::singleShot(kTerminationGraceMs, window, [signal] { std::_Exit(128 + signal); });
                         EndDialogsThenClose(window);
                     });
}

}  // namespace ui
