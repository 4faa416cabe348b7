#pragma once
// The production dialog service: Qt's message box, file, font and print
// dialogs, and the program's help window.
#include <memory>

#include "ui/Dialogs.h"

class QFileDialog;
class QMessageBox;

namespace ui {

class QtDialogService : public DialogService {
public:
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

// The file dialog that FileDialog runs, set up for the request (null for a
// filter string that is not pairs). Qt's own dialog, so that the executable
// filter works the same on every desktop.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* owner, const FileRequest& request);

// The message box that MessageBox runs, not yet shown.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* owner, const QString& text, const QString& caption, Icon icon,
                                            Buttons buttons);

}  // namespace ui
