/*
 * Passes a message text through a program of the user's choice and back. EditInExternalEditor
 * writes the text to a file in a temporary directory, starts the program on it and blocks in
 * EditorWaitDlg, which polls the child process on a timer. The file is read back only after the
 * wait ended with kOk and the editor succeeded; every other path gives nullopt. EditorDlg stores
 * the command that the next run reads from the settings.
 */
#include "compose/ExternalEditor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

#include "compose/DialogTexts.h"
#include "platform/Process.h"
#include "platform/Settings.h"
#include "ui/ControlId.h"
#include "ui/Dialogs.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

constexpr int kCannotStartString = 1624;
constexpr int kFailedString = 1625;
constexpr int kCannotReadString = 1626;
constexpr int kCaptionString = 1627;
constexpr int kWaitString = 1628;

void Report(QWidget* owner, int id, const QString& reason) {
    ui::MessageBox(owner, compose::FormatString(id, {reason}), resources::LoadString(kCaptionString),
                   ui::Icon::Exclamation, ui::Buttons::Ok);
}

QString Describe(const platform::ChildProcess& editor) {
    // A missing exit status is shown as -1. Values above 128 are read as 128 plus a signal number,
    // so 137 becomes "signal 9" while 1 stays "exit status 1".
    const int status = editor.ExitStatus().value_or(-1);
    if (status > 128) return ui::Text("signal %1").arg(status - 128);
    return ui::Text("exit status %1").arg(status);
}

// The file as the editor left it: UTF-8, line ends as LF, the one line end
// editors add after the last line dropped.
std::optional<QString> ReadBack(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // One line end at most is dropped, the counterpart of the one added when the file was written:
    // "a\n\n" comes back as "a\n", so a blank last line of the user's survives.
    if (text.endsWith('\n')) text.chop(1);
    return text;
}

}  // namespace

namespace compose {

std::vector<std::string> EditorArguments(std::string_view command, const std::string& file) {
    std::vector<std::string> argv = platform::SplitArguments(command);
    if (argv.empty()) return argv;
    if (argv[0].find('/') == std::string::npos) {
        const QString found = QStandardPaths::findExecutable(QString::fromStdString(argv[0]));
        // A name that is not found stays as typed, and starting it is left to ChildProcess::Start.
        if (!found.isEmpty()) argv[0] = found.toStdString();
    }
    argv.push_back(file);
    return argv;
}

QStringList OfferedEditors() {
    QStringList offered;
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const QString value = qEnvironmentVariable(variable).trimmed();
        // Values are compared after trimming, so the same command in both variables is offered
        // once.
        if (!value.isEmpty() && !offered.contains(value)) offered << value;
    }
    return offered;
}

std::optional<QString> EditInExternalEditor(QWidget* owner, const QString& text) {
    // Deletes itself and the message file when the function returns, on every path. It must
    // therefore outlive both the editor's run and ReadBack.
    QTemporaryDir directory;
    if (!directory.isValid()) {
        Report(owner, kCannotStartString, directory.errorString());
        return std::nullopt;
    }
    const QString path = directory.filePath(QStringLiteral("message.txt"));
    {
        // The inner block closes the file before the editor opens it. The flush brings a late
        // write error, such as a full disk, to light here rather than after the user has edited a
        // shortened text.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8() + '\n') < 0 || !file.flush()) {
            Report(owner, kCannotStartString, file.errorString());
            return std::nullopt;
        }
    }
    const std::vector<std::string> argv =
        EditorArguments(settings::Read(settings::EditorCommand), path.toStdString());
    std::string error;
    std::unique_ptr<platform::ChildProcess> editor = platform::ChildProcess::Start(argv, {}, &error);
    if (editor == nullptr) {
        Report(owner, kCannotStartString, QString::fromStdString(error));
        return std::nullopt;
    }
    {
        EditorWaitDlg wait(owner, *editor);
        // Any result but kOk counts as cancelled. The user chose this, so unlike the failures
        // around it no box is shown.
        if (ui::RunDialog(wait) != TCDialog::kOk) {
            editor->Terminate();
            return std::nullopt;
        }
    }
    // An editor that ended without success has its file ignored, even if it saved something there.
    if (!editor->Succeeded()) {
        Report(owner, kFailedString, Describe(*editor));
        return std::nullopt;
    }
    QString readError;
    std::optional<QString> edited = ReadBack(path, &readError);
    if (!edited) Report(owner, kCannotReadString, readError);
    return edited;
}

}  // namespace compose

EditorWaitDlg::EditorWaitDlg(QWidget* parent, platform::ChildProcess& editor)
    : TCDialog(parent), editor_(editor), timer_(new QTimer(this)) {
    setWindowTitle(resources::LoadString(kCaptionString));
    OpenHelpOnF1(kHelpContext);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(resources::LoadString(kWaitString), this));
    QPushButton* cancel = ui::MakeButton(this, ui::Text("&Cancel"), kCancel);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, &EditorWaitDlg::reject);
    timer_->setInterval(kIntervalMs);
    connect(timer_, &QTimer::timeout, this, &EditorWaitDlg::Tick);
}

// Polling starts with the window's setup rather than in the constructor, so no tick can end the
// dialog before it is set up.
void EditorWaitDlg::SetupWindow() { timer_->start(); }

void EditorWaitDlg::Tick() {
    if (editor_.HasEnded()) {
        timer_->stop();
        done(kOk);
    }
}

void EditorWaitDlg::reject() {
    // The timer stops first, so that no later tick can see the terminated editor as ended and
    // close the dialog with kOk.
    timer_->stop();
    editor_.Terminate();
    done(kCancel);
}

EditorDlg::EditorDlg(QWidget* parent) : TCDialog(parent) {
    setWindowTitle(resources::LoadString(kCaptionString));
    auto* label = new QLabel(ui::Text("&Editor command (the message file is added at the end):"), this);
    commandCombo_ = new QComboBox(this);
    commandCombo_->setEditable(true);
    commandCombo_->setInsertPolicy(QComboBox::NoInsert);
    commandCombo_->setMinimumContentsLength(40);
    commandCombo_->lineEdit()->setMaxLength(static_cast<int>(settings::EditorCommand.bufferSize) - 1);
    ui::SetControlId(commandCombo_, kCommandId);
    label->setBuddy(commandCombo_);
    commandCombo_->lineEdit()->setAccessibleName(ui::Text("Editor command"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(commandCombo_);
    layout->addWidget(MakeButtons(kHelpContext, Qt::Horizontal));
}

void EditorDlg::SetupWindow() {
    commandCombo_->addItems(compose::OfferedEditors());
    // Must follow addItems: the first item added to an empty combo box becomes its current text
    // and would otherwise replace the stored command. An empty setting thus shows as an empty
    // field.
    commandCombo_->setEditText(QString::fromStdString(settings::Read(settings::EditorCommand)));
}

bool EditorDlg::CanClose() {
    // The write is part of the question whether the dialog may close, and the answer is yes in any
    // case. Clearing the field stores an empty command.
    settings::Write(settings::EditorCommand, commandCombo_->currentText().trimmed().toStdString());
    return true;
}
