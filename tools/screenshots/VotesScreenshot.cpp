// Not a test: a packet of today's board (networked senders, votes, a poll,
// areas offered but not sent) in the program's frame, for looking at.
//
//   votes_screenshot OUTPUT_DIRECTORY
//
// writes area-list.png (every area), message-list.png, read-window.png (a
// voted message from a networked sender), poll.png (the poll read),
// answer-poll.png (its answers offered), voted.png (the message voted up)
// and replies.png (the votes queued, in "Replies").
// Run it under a real X server (xvfb-run) or offscreen.
#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "app/MainFrame.h"
#include "app/MdiClientWindow.h"
#include "app/TQWKApp.h"
#include "bench/BenchSupport.h"
#include "browse/BoardCommands.h"
#include "browse/ChildFrame.h"
#include "browse/PollAnswerDlg.h"
#include "browse/MessageListView.h"
#include "browse/TMessagesWindow.h"
#include "browse/TMsgAreaWindow.h"
#include "browse/TReadWindow.h"
#include "packet/MessageData.h"
#include "platform/Settings.h"
#include "resources/Pictures.h"
#include "testkit/packetbuilder/PacketBuilder.h"
#include "testkit/scratch/ScratchHome.h"
#include "ui/Commands.h"
#include "ui/ScriptedDialogService.h"
#include <QAbstractButton>

namespace {

namespace fs = std::filesystem;

// Lets the windows catch up before a picture: 20 rounds of 10 ms, at least 200 ms, in which queued
// layout and paint events are handled. Call it after a step that changes what is shown.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

// Paints the widget into a pixmap, so other windows lying over it do not show. The format follows
// from the path's extension; false when the file could not be written.
bool Save(QWidget& widget, const fs::path& path) { return widget.grab().save(QString::fromStdString(path.string())); }

// Builds the packet, then goes through the program in a fixed order: area list, message list,
// message, poll, the poll's answer, a vote, the queued replies. Each step relies on the window and
// the message the one before left. Returns 1 when the set-up fails or a picture was not saved.
int Run(const fs::path& out, const fs::path& work) {
    packetbuilder::PacketBuilder builder("VERT");
    builder.User("JOHN DOE").Conference(7, "DOVE-Net General");
    builder.Message({.number = 1201,
                     .from = "Digital Man",
                     .subject = "New release is out",
                     .date = "12-31-25",
                     .time = "16:57",
                     .text = "Get it while it is hot.",
                     .headers = {"Message-ID: <1201.general@vert.synchro.net>", "SenderNetAddr: VERT",
                                 "Organization: Vertrauen - Synchronet BBS Software Headquarters",
                                 "WhenWritten:  20251231165716-0800 1e0"}});
    // Answers message 1201 through its reference number; the Message-ID in its headers is what the
    // votes below name.
    builder.Message({.number = 1202,
                     .from = "Nelgin",
                     .subject = "Re: New release is out",
                     .date = "01-01-26",
                     .time = "09:12",
                     .reference = 1201,
                     .text = "Thanks!",
                     .headers = {"Message-ID: <1202.general@endofthelinebbs.com>", "SenderNetAddr: EOTLBBS",
                                 "WhenWritten:  20260101091200-0500 812c"}});
    // The poll is a message of status V whose content stands in the voting lines instead of a
    // text. Its answers count from 0, and a voter may pick two of the three.
    builder.Message({.number = 1203,
                     .status = 'V',
                     .voting = {"[poll:<1203.general@vert.synchro.net>]", "Subject: Which editor do you use?",
                                "PollAnswer0 = The built-in one", "PollAnswer1 = An external editor",
                                "PollAnswer2 = I only read", "MaxVotes = 2", "Results = 1", "Sender: Digital Man",
                                "Conference: 7", "Comment0 = Pick up to two."}});
    // Numbers the votes on from the poll's 1203. The eleven calls below use 1204 to 1214.
    int n = 1204;
    // Adds one ballot: `what` is the whole line that says how it votes, `on` the Message-ID it
    // votes on, which must match a message above exactly. The number also goes into the ballot's
    // own ID, so no two are alike.
    auto vote = [&](const char* what, const char* on) {
        builder.Message({.number = n,
                         .status = 'V',
                         .voting = {"[vote:<" + std::to_string(n) + ".general@x>]", what,
                                    std::string("In-Reply-To: ") + on, "Sender: someone", "Conference: 7"}});
        ++n;
    };
    // Message 1201 gets five votes up and one down, message 1202 a single one up.
    for (int i = 0; i < 5; ++i) vote("UpVote = true", "<1201.general@vert.synchro.net>");
    vote("DownVote = true", "<1201.general@vert.synchro.net>");
    vote("UpVote = true", "<1202.general@endofthelinebbs.com>");
    // Each mask has one bit per answer, bit 0 for PollAnswer0. 0x3 picks the first two, as
    // MaxVotes = 2 allows. The four ballots give the first answer 3 votes, the second 2 and the
    // third none.
    for (const char* mask : {"Votes = 0x1", "Votes = 0x3", "Votes = 0x2", "Votes = 0x1"})
        vote(mask, "<1203.general@vert.synchro.net>");
    builder.Conference(8, "DOVE-Net Hobbies").Message({.from = "Mro", .subject = "Ham radio", .text = "73"});
    // Conferences 9 and 10 get no message: they are the areas offered but not sent, which the area
    // list is to show.
    builder.Conference(9, "DOVE-Net Politics");
    builder.Conference(10, "DOVE-Net Sports");
    builder.ToReader({"AREA 7 a", "AREA 8 p", "AREA 9 O", "AREA 10 O"});
    const fs::path qwk = work / "VERT.QWK";
    if (const platform::Status written = builder.WriteQwk(qwk); !written) {
        std::fprintf(stderr, "%s\n", written.message().c_str());
        return 1;
    }

    // Must outlive the app and its windows, hence declared before them.
    ui::ScriptedDialogService dialogs;
    ui::ScopedService scoped(dialogs);
    TQWKApp app;
    app.InitMainWindow();
    MainFrame* frame = app.MainWindow();
    frame->resize(1000, 720);
    frame->show();
    frame->activateWindow();
    if (!QTest::qWaitForWindowExposed(frame)) return 1;
    packet::MessageData& model = app.Model().Hold(std::make_unique<packet::MessageData>(qwk.string()));
    if (!bench::LoadPacket(model)) return 1;

    // A window of its own with no parent, outside the main frame. It lives on the stack and,
    // declared after the app, goes before it. The filter is a toggle, so it is called exactly
    // once, to bring in the areas without messages.
    TMsgAreaWindow areas(nullptr, QStringLiteral("Message Areas"), app.ListFont, app.MdiClient, app.Model());
    areas.ToggleActiveOnly();
    areas.resize(320, 240);
    areas.show();
    Settle();
    bool saved = Save(areas, out / "area-list.png");

    const int area = model.Areas().FindAreaByName("DOVE-Net General");
    auto* list = new TMessagesWindow(nullptr, app.ListFont, app.MdiClient, app.Model(), area);
    QMdiSubWindow* listFrame = app.MdiClient->addSubWindow(list);
    listFrame->setAttribute(Qt::WA_DeleteOnClose);
    listFrame->setWindowTitle("DOVE-Net General");
    listFrame->setWindowIcon(resources::Icon(3));
    listFrame->setGeometry(300, 380, 640, 200);
    model.Cursors().SetListOpen(area);
    listFrame->show();
    Settle();
    saved = Save(*listFrame, out / "message-list.png") && saved;

    // Looks the message up by its number, so the picture does not depend on how the list is
    // sorted. When no row matches, no read window opens and Run ends just below.
    for (int row = 0; row < list->MessageList()->Count(); ++row) {
        if (list->MessageList()->KeyAt(row)->number != 1201) continue;
        list->MessageList()->SelectRow(row);
        list->ReadSelectedMessage();
    }
    TReadWindow* read = TReadWindow::In(app.MdiClient);
    if (read == nullptr) return 1;
    ChildFrame(*read)->resize(760, 360);
    Settle();
    saved = Save(*ChildFrame(*read), out / "read-window.png") && saved;
    // Stops at the first poll. It is read into the window that is open already, so `read` stays
    // the one to picture.
    for (int row = 0; row < list->MessageList()->Count(); ++row) {
        if (!list->MessageList()->IsPoll(row)) continue;
        list->MessageList()->SelectRow(row);
        list->ReadSelectedMessage();
        Settle();
        saved = Save(*ChildFrame(*read), out / "poll.png") && saved;
        break;
    }
    BoardCommands board(app.MdiClient, app.Model());
    // The board commands are given the MDI client rather than a message, so the read window with
    // the poll is made the active one first.
    app.MdiClient->setActiveSubWindow(ChildFrame(*read));
    // Queued before the command that opens the dialog, since it runs while that command waits for
    // an answer. Another kind of dialog would make the cast throw. The dialog is shown and settled
    // for its picture, and accepted last, so that the picture has the ticked box.
    dialogs.dialogs.push_back([&](QDialog& dialog) {
        auto& answer = dynamic_cast<PollAnswerDlg&>(dialog);
        answer.AnswerBox(1)->click();
        dialog.show();
        Settle();
        saved = Save(dialog, out / "answer-poll.png") && saved;
        dialog.accept();
    });
    board.Handle(cm::AnswerPoll);
    Settle();
    // Two steps back from the poll: 1203 to 1202, then to 1201, the message the vote up is meant
    // for.
    read->CmPreviousMessage();
    read->CmPreviousMessage();
    board.Handle(cm::VoteUp);
    Settle();
    saved = Save(*ChildFrame(*read), out / "voted.png") && saved;
    // Opened after the poll's answer and the vote up, so that the list has both to show.
    const int replies = model.Areas().RepliesArea();
    auto* queued = new TMessagesWindow(nullptr, app.ListFont, app.MdiClient, app.Model(), replies);
    QMdiSubWindow* queuedFrame = app.MdiClient->addSubWindow(queued);
    queuedFrame->setWindowTitle("Replies");
    queuedFrame->setGeometry(40, 40, 640, 160);
    queuedFrame->show();
    Settle();
    saved = Save(*queuedFrame, out / "replies.png") && saved;
    return saved ? 0 : 1;
}

}  // namespace

// Returns 2 without an output directory, 1 when a step failed, 0 when the pictures are saved.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: votes_screenshot OUTPUT_DIRECTORY\n");
        return 2;
    }
    // Resolved before the scratch home is made, so a relative path means the caller's directory.
    const fs::path out = fs::absolute(argv[1]);
    fs::create_directories(out);
    // Holds the packet and the settings of this run; it stays until Run is through.
    const scratch::ScratchHome home("zyvqwk-screenshot");
    if (!home.Made()) return 1;
    settings::Write(settings::MainWindowW, 1000);
    // Widgets need the application object, so it comes before Run, which makes the first of them.
    QApplication application(argc, argv);
    return Run(out, home.path());
}
