// The external editor: its setting (Options > Editor...), the argument
// vector it runs, the text it takes back, and an editor that fails, cannot
// start or hangs until Cancel. The editors are real shell scripts.
#include <signal.h>

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>
#include <optional>

#include "ComposeFixture.h"
#include "compose/ComposeMsgDlg.h"
#include "model/PacketModel.h"
#include "compose/ExternalEditor.h"
#include "compose/TDEdit.h"

namespace {

// Each test queues its dialog handlers before it opens anything, because the modal wait dialog
// runs inside the call and the test gets control back only after the dialog has closed. The
// command under test is passed through settings::EditorCommand, not as a parameter.
class ExternalEditorTest : public ComposeFixture {
protected:
    // An executable script in the test's directory.
    QString Script(const QString& name, const std::string& body) {
        const QString path = TempPath(name);
        WriteFile(path.toStdString(), "#!/bin/sh\n" + body + "\n");
        // Adds the execute bit to the bits the new file already has; without it the script could
        // not be started as a program.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }
    // Answers the wait dialog: polls it as its timer would until the editor ends.
    static void WaitForEditor(QDialog& d) {
        auto* wait = dynamic_cast<EditorWaitDlg*>(&d);
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(d.windowTitle(), "External Editor");
        // Bounds the loop at ten seconds, so a stuck editor fails the test instead of blocking it.
        QDeadlineTimer deadline(10000);
        while (d.isVisible() && !deadline.hasExpired()) {
            // Called by hand because this loop sleeps without running an event loop, so a real
            // timer could not fire here.
            wait->Tick();
            QThread::msleep(5);
        }
        EXPECT_FALSE(d.isVisible()) << "the editor did not end";
    }
    // Gives nullopt when no edited text is to be used, which differs from an editor that returns
    // empty text.
    std::optional<QString> Edit(const QString& text) {
        QWidget owner;
        return compose::EditInExternalEditor(&owner, text);
    }
};

TEST_F(ExternalEditorTest, TheEditorGetsItsArgumentsAndTheFileAndItsTextComesBack) {
    const QString args = TempPath("args");
    // The script records its arguments one per line, copies the file as received, and only then
    // edits it in place; the copy has to come before sed. The file is $2 because --wait is $1.
    const QString script = Script("edit", "printf '%s\\n' \"$@\" > '" + args.toStdString() + "'\n"
                                          "cp \"$2\" '" + TempPath("seen").toStdString() + "'\n"
                                          "sed -i 's/Draft/Final/' \"$2\"");
    // The two spaces must count as one separator. An empty argument between them would make --wait
    // $2, and the script would no longer edit the file.
    settings::Write(settings::EditorCommand, (script + "  --wait").toStdString());
    dialogs_.dialogs.push_back(WaitForEditor);
    const std::optional<QString> edited = Edit(QStringLiteral("Draft \u00FCber\nsecond line"));
    ASSERT_TRUE(edited);
    EXPECT_EQ(*edited, QStringLiteral("Final \u00FCber\nsecond line"));  // the editor's last line end dropped
    // The recorded text ends with a line end, so a plain split would give a third, empty part.
    const QStringList argv = QString::fromStdString(FileText(args.toStdString())).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(argv.size(), 2);
    EXPECT_EQ(argv[0], "--wait");
    EXPECT_TRUE(argv[1].endsWith("/message.txt"));
    EXPECT_FALSE(QFile::exists(argv[1])) << "the temporary file goes";
    // The text was sent without a final line end and arrives with one. The literal is split after
    // \xBC because the hex escape would otherwise swallow the "be" of "ber".
    EXPECT_EQ(FileText(TempPath("seen").toStdString()), "Draft \xC3\xBC" "ber\nsecond line\n");  // UTF-8
    EXPECT_TRUE(Boxes().empty());

    // A program named without a directory is found on PATH.
    EXPECT_EQ(compose::EditorArguments("sh -e", "/f"), (std::vector<std::string>{
                                                           QStandardPaths::findExecutable("sh").toStdString(), "-e", "/f"}));
    // A blank command gives no arguments at all, not a vector holding just the file.
    EXPECT_TRUE(compose::EditorArguments("   ", "/f").empty());
}

TEST_F(ExternalEditorTest, AFailingOrMissingEditorLeavesTheTextAndSaysWhy) {
    struct Case {
        const char* what;
        std::string command;
        // False when no process comes up: no wait dialog opens then, so no handler may be queued
        // for it.
        bool starts;
        QString said;
    } cases[] = {
        {"exits with 3", Script("fails", "echo changed > \"$1\"; exit 3").toStdString(), true,
         "The editor ended with an error (exit status 3); the message text is unchanged."},
        {"killed", Script("killed", "kill -9 $$").toStdString(), true,
         "The editor ended with an error (signal 9); the message text is unchanged."},
        {"missing", TempPath("none/editor").toStdString(), false,
         "The editor could not be started:\ncannot run " + TempPath("none/editor") + ": No such file or directory"},
    };
    // The first script changes the file before it exits with 3, which shows that a failed editor's
    // output is discarded. The second kills its own shell, so it ends by a signal and has no exit
    // status.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the previous case's requests, so that the count of one box below belongs to this
        // case alone.
        dialogs_.requests.clear();
        settings::Write(settings::EditorCommand, c.command);
        if (c.starts) dialogs_.dialogs.push_back(WaitForEditor);
        EXPECT_FALSE(Edit("kept"));
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, c.said);
        EXPECT_EQ(Boxes()[0].caption, "External Editor");
        EXPECT_EQ(Boxes()[0].icon, ui::Icon::Exclamation);
    }
}

TEST_F(ExternalEditorTest, CancelStopsAHangingEditorAndKeepsTheText) {
    const QString pidFile = TempPath("pid");
    settings::Write(settings::EditorCommand,
                    Script("hangs", "echo $$ > '" + pidFile.toStdString() + "'\nexec sleep 600").toStdString());
    pid_t pid = 0;
    dialogs_.dialogs.push_back([&](QDialog& d) {
        auto* wait = dynamic_cast<EditorWaitDlg*>(&d);
        ASSERT_NE(wait, nullptr);
        // Cancelling before the script has written its pid would leave nothing to check
        // afterwards.
        QDeadlineTimer deadline(10000);
        while (FileText(pidFile.toStdString()) == "<missing>" && !deadline.hasExpired()) QThread::msleep(5);
        pid = std::stoi(FileText(pidFile.toStdString()));
        // One poll of a running editor must leave the dialog open.
        wait->Tick();
        EXPECT_TRUE(d.isVisible()) << "still waiting";
        Click(d, TCDialog::kCancel);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(Edit("kept"));
    EXPECT_TRUE(Boxes().empty());  // the user chose it
    // Needed before the polling below: kill with pid 0 addresses the test's own process group and
    // would succeed.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists. The script's exec keeps
    // the shell's pid for sleep, so the recorded pid is that of the hanging program itself.
    QDeadlineTimer deadline(5000);
    while (::kill(pid, 0) == 0 && !deadline.hasExpired()) QThread::msleep(5);
    EXPECT_NE(::kill(pid, 0), 0) << "the editor was stopped";
}

TEST_F(ExternalEditorTest, TheComposeDialogOffersTheEditorOnlyOnceOneIsNamed) {
    // The queued lambda holds the handler by reference, which works because RunDialog calls it
    // before this function returns.
    auto run = [&](std::function<void(ComposeMsgDlg&)> handler) {
        dialogs_.dialogs.push_back([&](QDialog& d) { handler(static_cast<ComposeMsgDlg&>(d)); });
        model::PacketModel noPacket;
        ComposeMsgDlg dialog(nullptr, "JOHN DOE", std::nullopt, "Draft", "ALL", 0, 0, 0, noPacket);
        ui::RunDialog(dialog);
    };
    run([&](ComposeMsgDlg& d) { EXPECT_FALSE(Find<QPushButton>(d, ComposeMsgDlg::kEditorButtonId)->isVisible()); });

    settings::Write(settings::EditorCommand, Script("edit", "echo 'From the editor' > \"$1\"").toStdString());
    run([&](ComposeMsgDlg& d) {
        auto* button = Find<QPushButton>(d, ComposeMsgDlg::kEditorButtonId);
        ASSERT_TRUE(button->isVisible());
        EXPECT_EQ(button->text(), "E&dit in Editor");
        // The wait dialog opens inside click(), while this handler is still running, so its own
        // handler must be next in the queue by then.
        dialogs_.dialogs.push_front(WaitForEditor);
        button->click();
        auto* editor = Find<TDEdit>(d, 311);
        EXPECT_EQ(editor->toPlainText(), "From the editor");
        EXPECT_TRUE(d.IsChanged());
        // The editor's text must go in as a single undoable change; replacing it in a way that
        // clears the undo history would fail here.
        editor->undo();  // one step back to the text before
        EXPECT_EQ(editor->toPlainText(), "Draft");
        dialogs_.answers = {ui::Answer::Yes};
    });
}

TEST_F(ExternalEditorTest, OptionsEditorOffersVisualAndEditorAndWritesOnlyOnOk) {
    // These variables belong to the whole process, so they are set before the first dialog is
    // built and removed at the end of the test.
    qputenv("VISUAL", "gvim -f");
    qputenv("EDITOR", "nano");
    // Builds a new dialog each time, so the third run shows what was stored and not what an
    // earlier dialog still held.
    auto run = [&](std::function<void(QDialog&)> handler) {
        dialogs_.dialogs.push_back(std::move(handler));
        EditorDlg dialog(nullptr);
        return ui::RunDialog(dialog);
    };
    run([&](QDialog& d) {
        auto* command = Find<QComboBox>(d, EditorDlg::kCommandId);
        EXPECT_EQ(Items(command), QStringList({"gvim -f", "nano"}));
        EXPECT_EQ(command->currentText(), "");  // empty by default
        // Picks "nano" so that Cancel has a real change to throw away.
        command->setCurrentIndex(1);
        Click(d, TCDialog::kCancel);
    });
    // The fallback value shows that the setting was not written at all, not even as an empty
    // string.
    EXPECT_EQ(settings::Read(settings::EditorCommand, "<missing>"), "<missing>");
    run([&](QDialog& d) {
        auto* command = Find<QComboBox>(d, EditorDlg::kCommandId);
        command->setCurrentIndex(0);
        Click(d, TCDialog::kOk);
    });
    EXPECT_EQ(settings::Read(settings::EditorCommand), "gvim -f");
    run([&](QDialog& d) {
        EXPECT_EQ(Find<QComboBox>(d, EditorDlg::kCommandId)->currentText(), "gvim -f");
        Click(d, TCDialog::kOk);
    });
    qunsetenv("VISUAL");
    qunsetenv("EDITOR");
}

}  // namespace
