#pragma once
// A dialog service for tests: every request is recorded in `requests`, and
// answered from the script queues (or by the defaults when a queue is empty):
// message boxes by their first button (Ok, Yes; No where No is the default), file dialogs cancelled, the
// font and print dialogs cancelled, the program's own dialogs cancelled.
// Install it with ui::ScopedService.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "ui/Dialogs.h"

namespace ui {

struct Request {
    enum class Kind { MessageBox, Beep, FileDialog, ChooseFont, PrintDialog, PrintSetup, Help, RunDialog };
    Request(Kind kind, QWidget* owner) : kind(kind), owner(owner) {}
    Kind kind;
    QPointer<QWidget> owner;
    QString text;     // message box
    QString caption;  // message box
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    FileRequest file;
    LogFont font;  // the font offered
    HelpCommand help = HelpCommand::Contents;
    int context = 0;
    QString dialogTitle;  // RunDialog: the dialog's window title
    QString documentName;  // print dialog: the printer's document name while it runs
};

class ScriptedDialogService : public DialogService {
public:
    std::vector<Request> requests;

    std::deque<Answer> answers;  // message boxes
    // Run when a message box is asked, before it is answered (the box's owner is still open).
    std::function<void(const Request&)> onMessageBox;
    std::deque<FileResult> files;
    std::deque<std::optional<LogFont>> fonts;  // nullopt: Cancel
    std::deque<bool> printAnswers;              // print and print setup
    // The program's own dialogs: each handler gets the shown dialog and ends
    // it (clicks its buttons, or calls done); a dialog still open after its
    // handler is cancelled.
    std::deque<std::function<void(QDialog&)>> dialogs;

    std::vector<Request> Of(Request::Kind kind) const;

    Answer MessageBox(QWidget* owner, const QString& text, const QString& caption, Icon icon,
                      Buttons buttons) override;
    void MessageBeep(Icon icon) override;
    FileResult FileDialog(QWidget* owner, const FileRequest& request) override;
    bool ChooseFont(QWidget* owner, LogFont& font) override;
    bool PrintDialog(QWidget* owner, QPrinter& printer) override;
    bool PrintSetupDialog(QWidget* owner, QPrinter& printer) override;
    void WinHelp(QWidget* owner, HelpCommand command, int context) override;
    int RunDialog(QDialog& dialog) override;
};

}  // namespace ui
