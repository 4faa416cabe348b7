#pragma once
// Every window and dialog of the program, one after another, each handed to
// a look while it is open. They are reached the way the user reaches them
// (a packet opened, its area, message and read windows, each menu command
// that runs a dialog, the buttons that run one from another dialog), except
// the few whose road needs an outside party: the transfer's progress (a
// board server) and the search progress (a long search) are made as their
// commands make them, and the message boxes as the dialog layer makes them.
//
//     TEST_F(EveryWindowTest, ...) {
//         const QStringList seen = VisitEveryWindow([](const OpenWindow& open) { ... });
//         EXPECT_EQ(seen, EveryWindowName());
//     }
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <atomic>
#include <functional>
#include <thread>

#include "AppSessionFixture.h"
#include "ui/Commands.h"
#include "app/BoardPrompts.h"
#include "app/TransferDlg.h"
#include "browse/FindCommands.h"
#include "browse/FindDlg.h"
#include "browse/MessageListView.h"
#include "browse/SearchResultsWindow.h"
#include "browse/TBulletinsWindow.h"
#include "browse/TMessagesWindow.h"
#include "browse/TReadWindow.h"
#include "compose/ComposeMsgDlg.h"
#include "ui/HelpViewer.h"
#include "ui/QtDialogService.h"
#include "transfer/Boards.h"

namespace session_testing {

// One window or dialog while it is open.
struct OpenWindow {
    QString name;     // its line in EveryWindowName()
    QWidget* widget;  // the dialog or top-level window, or the client widget of a window in the frame
    // A dialog or top-level window of its own (its own focus chain), not a
    // window inside the main frame.
    bool topLevel = true;
};
using Look = std::function<void(const OpenWindow&)>;

class EveryWindowTest : public AppSessionTest {
protected:
    EveryWindowTest() : homeEnv_("HOME", home_.path().string()) {}

    // The names of what VisitEveryWindow opens, in its order.
    static QStringList EveryWindowName() {
        return {"Please Wait (loading)",
                "Bulletins",
                "Message Areas",
                "Message List",
                "Read Window",
                "Main Window",
                "File Locations",
                "Directories",
                "Tag Lines",
                "E-Mail Addresses",
                "Add E-Mail Address",
                "Editor",
                "Boards",
                "About",
                "Find",
                "Search Results",
                "Search Progress",
                "Compose (reply)",
                "Compose (new)",
                "External Editor Wait",
                "Choose Board",
                "Password",
                "Transfer",
                "Help",
                "Message Box (OK)",
                "Message Box (OK, Cancel)",
                "Message Box (Yes, No)",
                "Message Box (Yes, No, Cancel)",
                "Please Wait (saving)"};
    }

    // Opens every window and dialog in turn and calls `look` with each while
    // it is open; the names of those it reached. The program has closed at the end.
    QStringList VisitEveryWindow(const Look& look) {
        QStringList seen;
        auto see = [&](const QString& name, QWidget* widget, bool topLevel = true) {
            seen << name;
            look({name, widget, topLevel});
        };
        // A handler of the dialog service that looks at the dialog, then ends it with `then`.
        auto dialog = [&](const QString& name, std::function<void(QDialog&)> then = {}) {
            return [&see, name, then](QDialog& shown) {
                see(name, &shown);
                if (then) then(shown);
            };
        };

        settings::Write(settings::EditorCommand, "sleep 30");
        EXPECT_TRUE(transfer::SaveBoards({transfer::Board("My Board", "MYBBS", "ftp://127.0.0.1:9/MYBBS.QWK", "", "john")})
                        .ok());
        PacketBuilder builder("MYBBS");
        builder.User("JOHN DOE");
        builder.Conference(1, "Main Board")
            .Message({.number = 1, .from = "JANE", .subject = "First", .text = "one"})
            .Message({.number = 2, .from = "JANE", .subject = "Second", .text = "two"});
        builder.Screens({"WELCOME"});
        builder.File("WELCOME", "Welcome to the board\r\n");
        const fs::path packet = WritePacket(builder, "MYBBS.QWK");
        Start();

        // The loading, then the windows of the packet.
        dialogs_.dialogs.push_back(dialog("Please Wait (loading)", Drive()));
        app_->OpenPacket(packet.string());
        if (AreaWindow() == nullptr) return seen;
        Trigger(cm::Bulletins);
        for (QMdiSubWindow* frame : Frame()->Client()->subWindowList()) {
            if (auto* bulletins = qobject_cast<TBulletinsWindow*>(frame->widget())) see("Bulletins", bulletins, false);
        }
        see("Message Areas", AreaWindow(), false);
        SelectAreaLine("Main Board\t2");
        OpenByEnter(AreaWindow()->AreaList);
        const int area = app_->Packet()->Areas().FindAreaByName("Main Board");
        QMdiSubWindow* listFrame = ListFrame(area);
        auto* list = listFrame != nullptr ? qobject_cast<TMessagesWindow*>(listFrame->widget()) : nullptr;
        if (list == nullptr) return seen;
        see("Message List", list, false);
        OpenByEnter(list->MessageList());
        if (ReadWindow() == nullptr) return seen;
        see("Read Window", ReadWindow(), false);
        see("Main Window", Frame());

        // The settings dialogs of the Options menu, and About.
        for (auto [command, name] : {std::pair{cm::FileLocations, "File Locations"},
                                     std::pair{cm::Directories, "Directories"}, std::pair{cm::TagLines, "Tag Lines"}}) {
            dialogs_.dialogs.push_back(dialog(name));
            Trigger(command);
        }
        dialogs_.dialogs.push_back(dialog("E-Mail Addresses", [&](QDialog& book) {
            dialogs_.dialogs.push_back(dialog("Add E-Mail Address"));
            if (auto* add = ui::FindControl<QPushButton>(&book, 307)) add->click();
        }));
        Trigger(cm::EmailAddresses);
        for (auto [command, name] :
             {std::pair{cm::Editor, "Editor"}, std::pair{cm::Boards, "Boards"}, std::pair{cm::About, "About"}}) {
            dialogs_.dialogs.push_back(dialog(name));
            Trigger(command);
        }

        // Find, its results, and the progress a long search shows.
        dialogs_.dialogs.push_back(dialog("Find", [](QDialog& shown) {
            auto& find = dynamic_cast<FindDlg&>(shown);
            find.TextEdit()->setText(QStringLiteral("Second"));
            find.accept();
        }));
        Trigger(cm::Find);
        for (QMdiSubWindow* frame : Frame()->Client()->subWindowList()) {
            if (auto* results = qobject_cast<SearchResultsWindow*>(frame->widget()))
                see("Search Results", results, false);
        }
        {
            SearchProgressRun run(Frame(), QStringLiteral("Searching for \"Second\"..."));
            run.Step(1, 10, SearchProgressRun::kShowAfterMs);
            if (run.Window() != nullptr) see("Search Progress", run.Window());
        }

        // The compose dialog for a reply and for a new message, and the wait
        // while its external editor runs.
        Focus(ReadWindow()->TextBox());
        dialogs_.dialogs.push_back(dialog("Compose (reply)"));
        dialogs_.answers.push_back(ui::Answer::Yes);  // leaving the reply unsaved
        Trigger(cm::Reply);
        Focus(AreaWindow()->AreaList);
        dialogs_.dialogs.push_back(dialog("Compose (new)", [&](QDialog& compose) {
            dialogs_.dialogs.push_back(dialog("External Editor Wait"));
            if (auto* editor = ui::FindControl<QPushButton>(&compose, ComposeMsgDlg::kEditorButtonId)) editor->click();
        }));
        Trigger(cm::EnterMessage);

        // Get Mail: which board, then its password (refused, so nothing is
        // fetched); the transfer's progress with a transfer that waits for Cancel.
        dialogs_.dialogs.push_back(dialog("Choose Board", [](QDialog& choose) {
            if (auto* boards = ui::FindControl<QListWidget>(&choose, ChooseBoardDlg::kListId)) boards->setCurrentRow(0);
            choose.accept();
        }));
        dialogs_.dialogs.push_back(dialog("Password"));
        Trigger(cm::GetMail);
        {
            TransferDlg transfer(Frame(), QStringLiteral("Get Mail"), QStringLiteral("Getting mail from My Board"), {},
                                 [](const transfer::TransferOptions& options) {
                                     while (options.cancel != nullptr && !*options.cancel)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                     return transfer::TransferResult{.outcome = transfer::Outcome::Cancelled};
                                 });
            dialogs_.dialogs.push_back(dialog("Transfer", [](QDialog& shown) {
                auto& progress = dynamic_cast<TransferDlg&>(shown);
                progress.reject();
                for (int i = 0; i < 200 && !progress.Finished(); ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    progress.Tick();
                }
            }));
            ui::RunDialog(transfer);
        }

        // The help window.
        ui::HelpViewer::Request(ui::HelpCommand::Contents, 0);
        if (ui::HelpViewer::Current() != nullptr) see("Help", ui::HelpViewer::Current());
        ui::HelpViewer::Request(ui::HelpCommand::Quit, 0);

        // Message boxes as the dialog layer makes them.
        for (auto [buttons, name] : {std::pair{ui::Buttons::Ok, "Message Box (OK)"},
                                     std::pair{ui::Buttons::OkCancel, "Message Box (OK, Cancel)"},
                                     std::pair{ui::Buttons::YesNo, "Message Box (Yes, No)"},
                                     std::pair{ui::Buttons::YesNoCancel, "Message Box (Yes, No, Cancel)"}}) {
            std::unique_ptr<QMessageBox> box = ui::MakeMessageBox(
                Frame(), QStringLiteral("Save the replies?"), QStringLiteral("Replies"), ui::Icon::Question, buttons);
            box->show();
            QApplication::processEvents();
            see(name, box.get());
        }

        // Exit with a reply: the saving wait.
        AddReplies(1);
        dialogs_.dialogs.push_back(dialog("Please Wait (saving)", Drive()));
        Focus(ReadWindow()->TextBox());
        Trigger(cm::Exit);
        return seen;
    }

private:
    // Enter on `list`, as the keyboard gives it.
    static void OpenByEnter(QWidget* list) {
        Focus(list);
        QTest::keyClick(list, Qt::Key_Return);
    }

    ScopedEnv homeEnv_;
};

}  // namespace session_testing
