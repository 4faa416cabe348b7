#pragma once
// The external editor of the compose dialog and its setting.
//
// EditInExternalEditor writes the message text to a temporary UTF-8 file,
// runs the editor named by the "Editor"/"Command" setting on it (an argument
// vector, the file's path appended, no shell) and, once the editor has ended
// well, reads the file back. While it runs a small dialog waits with Cancel,
// which stops the editor. A failure or Cancel leaves the caller's text as it
// was; failures are told to the user with their reason.
//
// EditorDlg is "Options > Editor...": it names the editor, offering the
// commands in $VISUAL and $EDITOR; OK writes the setting.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/TCDialog.h"

namespace platform {
class ChildProcess;
}
class QComboBox;
class QTimer;

namespace compose {

// The argument vector for `command` (split at blanks) with `file` appended.
// A program named without a slash is looked up on PATH; empty when the
// command names no program.
std::vector<std::string> EditorArguments(std::string_view command, const std::string& file);

// The commands of $VISUAL and $EDITOR, in that order, without empties and repeats.
QStringList OfferedEditors();

// Runs the editor of the settings on `text`; the edited text, or nullopt
// when it was cancelled or failed (the user has been told why).
std::optional<QString> EditInExternalEditor(QWidget* owner, const QString& text);

}  // namespace compose

// The wait while the editor runs: ends with 1 when the editor has ended, 2
// when the user cancelled (the editor is then stopped).
class EditorWaitDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 200;
    // The page of the wait and of "Options > Editor...".
    static constexpr int kHelpContext = 29;

    EditorWaitDlg(QWidget* parent, platform::ChildProcess& editor);

    // One poll of the editor; ends the dialog when it has ended.
    void Tick();

public slots:
    void reject() override;

protected:
    void SetupWindow() override;

private:
    platform::ChildProcess& editor_;
    QTimer* timer_;
};

class EditorDlg : public TCDialog {
    Q_OBJECT
public:
    static constexpr int kCommandId = 1640;
    static constexpr int kHelpContext = EditorWaitDlg::kHelpContext;

    explicit EditorDlg(QWidget* parent);

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    QComboBox* commandCombo_;  // 1640
};
