/*
 * Stands in for real dialogs: each call is recorded in `requests` and answered from a queue filled
 * beforehand, first in, first out. An empty queue gives a fixed default, so no call waits for a
 * user. Only RunDialog shows a window, and it hands that dialog to a queued handler instead of
 * running a modal loop.
 */
#include "ui/ScriptedDialogService.h"

#include <QPrinter>

#include <QApplication>

namespace ui {

namespace {

// While it lives, socket notifiers are not told of their descriptors; they
// are told on the next turn of the event loop after it.
class HoldSocketActivations : public QObject {
public:
    HoldSocketActivations() { qApp->installEventFilter(this); }
    ~HoldSocketActivations() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::SockAct; }
};

}  // namespace


namespace {

// Nullopt tells the caller to use its default. The front is moved out before pop_front destroys
// it.
template <class T>
std::optional<T> Pop(std::deque<T>& queue) {
    if (queue.empty()) return std::nullopt;
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}

}  // namespace

std::vector<Request> ScriptedDialogService::Of(Request::Kind kind) const {
    std::vector<Request> result;
    for (const Request& request : requests) {
        if (request.kind == kind) result.push_back(request);
    }
    return result;
}

Answer ScriptedDialogService::MessageBox(QWidget* owner, const QString& text, const QString& caption, Icon icon,
                                         Buttons buttons) {
    Request request{Request::Kind::MessageBox, owner};
    request.text = text;
    request.caption = caption;
    request.icon = icon;
    request.buttons = buttons;
    requests.push_back(request);
    // Runs after the recording and before the queue is read, so the callback can itself queue the
    // answer to this box.
    if (onMessageBox) onMessageBox(request);
    if (auto answer = Pop(answers)) return *answer;
    if (buttons == Buttons::YesNoDefaultNo) return Answer::No;  // its default button, as Enter answers
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

void ScriptedDialogService::MessageBeep(Icon icon) {
    Request request{Request::Kind::Beep, nullptr};
    request.icon = icon;
    requests.push_back(request);
}

FileResult ScriptedDialogService::FileDialog(QWidget* owner, const FileRequest& file) {
    Request request{Request::Kind::FileDialog, owner};
    request.file = file;
    requests.push_back(request);
    return Pop(files).value_or(FileResult{});
}

bool ScriptedDialogService::ChooseFont(QWidget* owner, LogFont& font) {
    Request request{Request::Kind::ChooseFont, owner};
    request.font = font;
    requests.push_back(request);
    auto answer = Pop(fonts);
    // Two levels of optional: the outer is empty when nothing was queued, the inner when a cancel
    // was queued. Either way `font` stays as it was.
    if (!answer || !*answer) return false;
    font = **answer;
    return true;
}

bool ScriptedDialogService::PrintDialog(QWidget* owner, QPrinter& printer) {
    requests.push_back({Request::Kind::PrintDialog, owner});
    requests.back().documentName = printer.docName();
    return Pop(printAnswers).value_or(false);
}

bool ScriptedDialogService::PrintSetupDialog(QWidget* owner, QPrinter&) {
    requests.push_back({Request::Kind::PrintSetup, owner});
    // Shares its queue with PrintDialog, so answers for both must be queued in the order of the
    // calls.
    return Pop(printAnswers).value_or(false);
}

void ScriptedDialogService::WinHelp(QWidget* owner, HelpCommand command, int context) {
    Request request{Request::Kind::Help, owner};
    request.help = command;
    request.context = context;
    requests.push_back(request);
}

int ScriptedDialogService::RunDialog(QDialog& dialog) {
    Request request{Request::Kind::RunDialog, dialog.parentWidget()};
    request.dialogTitle = dialog.windowTitle();
    requests.push_back(request);

    dialog.show();
    {
        // An outside program's end, signalled on a descriptor, is left for
        // the handler, which drives the dialog itself.
        HoldSocketActivations hold;
        // Delivers the events that showing the dialog has posted, so the handler meets it laid
        // out.
        QApplication::processEvents();
    }
    // The handler leaves the queue before it runs; a dialog opened from inside it takes the next
    // one.
    if (auto handler = Pop(dialogs)) (*handler)(dialog);
    // With no handler, or one that left the dialog open, it ends as a cancel does.
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
}

}  // namespace ui
