// Not a test: shows the program's frame with a message list and the read
// window on a generated packet, reads a message with a long text, prints it
// to a PDF file and saves pictures of the windows, for looking at.
//
//   browse_screenshot OUTPUT_DIRECTORY
//
// writes read-window.png (the read window's frame), message-list.png,
// frame.png (the whole main window) and message.pdf. Run it under a real X server (xvfb-run) or
// offscreen.
#include <QApplication>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "app/MainFrame.h"
#include "app/MdiClientWindow.h"
#include "app/TQWKApp.h"
#include "bench/BenchSupport.h"
#include "browse/MessageListView.h"
#include "browse/TMessagesWindow.h"
#include "browse/TReadWindow.h"
#include "browse/ChildFrame.h"
#include "packet/MessageData.h"
#include "platform/Settings.h"
#include "ui/ScriptedDialogService.h"
#include "resources/Pictures.h"
#include "testkit/packetbuilder/PacketBuilder.h"
#include "testkit/scratch/ScratchHome.h"

namespace {

namespace fs = std::filesystem;
using packetbuilder::MessageLayout;

// Joins the lines with the packet's separator and puts none after the last. The bytes above 0x7F
// are DOS code page 437, not UTF-8: 0xC9, 0xCD and 0xBB draw the top of a double-lined box, and
// 0x82 is an e with an acute accent. They show that the windows and the printout convert the text.
std::string LongText() {
    std::string text;
    auto line = [&text](const std::string& bytes) {
        // Empty text stands for "no line yet", so the first line must not be empty: it would leave
        // the text empty and vanish. Later empty lines come out as two separators in a row.
        if (!text.empty()) text += packet::qwk::kLineSeparator;
        text += bytes;
    };
    line("Hello John,");
    line("");
    line("Here are the notes from the last meeting of the board's users. They run long, so I");
    line("put them in one message rather than ten.");
    line("");
    line("\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    line("\xBA  Meeting notes    \xBA");
    line("\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
    line("");
    line(" > I think the door games should stay on line 2.");
    // The space after \x82 also ends the escape; a letter from a to f or a digit there would be
    // read as part of the number.
    line(" Agreed, and the caf\x82 downstairs keeps its Tuesday evenings.");
    line("");
    line("This one line is far longer than the window is wide, so that the text box has to scroll sideways "
         "to show its end, since the read window never wraps a line of a message.");
    // Makes the message far taller than the read window, which is set to a height of 520 below.
    for (int i = 1; i <= 140; ++i) {
        line("Item " + std::to_string(i) + ": the agenda point of the evening, discussed and noted down.");
    }
    line("");
    line("Regards,");
    line("Jane");
    return text;
}

// Needs the QApplication and the scratch home to exist already. Returns 1 as soon as a step fails,
// and 0 when the three pictures were saved; the PDF has no part in the result.
int Run(const fs::path& out, const fs::path& work) {
    packetbuilder::PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE");
    builder.Conference(1, "Main Board");
    builder.Message({.to = "JOHN DOE", .from = "JANE SMITH", .subject = "Meeting notes",
                     .date = "03-14-24", .time = "19:45", .reference = 117, .text = LongText(), .personal = true});
    builder.Message({.from = "SYSOP", .subject = "Welcome to the board", .text = "Welcome."});
    builder.Message({.from = "BOB JONES", .subject = "Modem for sale", .status = '*', .text = "14.4k, boxed."});
    builder.Conference(2, "Programming");
    builder.Message({.from = "ALICE", .subject = "Pascal or C?", .text = "Which one?"});
    const fs::path qwk = work / "MYBBS.QWK";
    if (const platform::Status written = builder.WriteQwk(qwk); !written) {
        std::fprintf(stderr, "%s\n", written.message().c_str());
        return 1;
    }

    // Declared before the app, and so destroyed after it: the scripted answers are still there
    // while the program's windows close.
    ui::ScriptedDialogService dialogs;
    ui::ScopedService scoped(dialogs);
    TQWKApp app;
    app.InitMainWindow();
    MainFrame* frame = app.MainWindow();
    frame->resize(1000, 720);
    frame->show();
    frame->activateWindow();
    // Goes on once the window system has shown the frame, or gives up after Qt's time limit.
    if (!QTest::qWaitForWindowExposed(frame)) return 1;

    // The app's model takes over the packet; the reference serves for the calls below and must not
    // outlive the app.
    packet::MessageData& model = app.Model().Hold(std::make_unique<packet::MessageData>(qwk.string()));
    if (!bench::LoadPacket(model)) return 1;

    const int area = model.Areas().FindAreaByName("Main Board");
    auto* list = new TMessagesWindow(nullptr, app.ListFont, app.MdiClient, app.Model(), area);
    // The frame made here becomes the list's parent, so deleting the frame, as closing it does
    // with the attribute below, deletes the list too.
    QMdiSubWindow* listFrame = app.MdiClient->addSubWindow(list);
    listFrame->setAttribute(Qt::WA_DeleteOnClose);
    listFrame->setWindowTitle("Main Board");
    listFrame->setWindowIcon(resources::Icon(3));
    listFrame->setGeometry(420, 300, 540, 260);
    // The list is built by hand here, so its area is also marked as open by hand.
    model.Cursors().SetListOpen(area);
    listFrame->show();

    // Reading acts on the selected row, so the selection comes first. Whether it worked shows in
    // whether a read window exists afterwards.
    list->MessageList()->SelectRow(0);
    list->ReadSelectedMessage();
    if (TReadWindow::In(app.MdiClient) == nullptr) return 1;
    ChildFrame(*TReadWindow::In(app.MdiClient))->resize(ChildFrame(*TReadWindow::In(app.MdiClient))->width(), 520);
    app.MdiClient->setActiveSubWindow(ChildFrame(*TReadWindow::In(app.MdiClient)));
    TReadWindow::In(app.MdiClient)->TextBox()->setFocus();
    // At least 200 ms in all (20 rounds of 10 ms), so that pending layout, focus and paint events
    // are done before the windows are pictured.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }

    app.Printer->setOutputFormat(QPrinter::PdfFormat);
    app.Printer->setOutputFileName(QString::fromStdString((out / "message.pdf").string()));
    // The answer has to be queued before CmPrint asks for it, and the printer set to a PDF file
    // before that, so that nothing waits for a user or a real printer.
    dialogs.printAnswers.push_back(true);
    TReadWindow::In(app.MdiClient)->CmPrint();

    bool saved = listFrame->grab().save(QString::fromStdString((out / "message-list.png").string()));
    // The new picture stands left of the &&, so it is taken even when an earlier one failed, and
    // one failure still makes the result false.
    saved = ChildFrame(*TReadWindow::In(app.MdiClient))->grab().save(QString::fromStdString((out / "read-window.png").string())) && saved;
    saved = frame->grab().save(QString::fromStdString((out / "frame.png").string())) && saved;
    std::printf("read window %dx%d at %d,%d; printed %s\n", ChildFrame(*TReadWindow::In(app.MdiClient))->width(), ChildFrame(*TReadWindow::In(app.MdiClient))->height(),
                ChildFrame(*TReadWindow::In(app.MdiClient))->x(), ChildFrame(*TReadWindow::In(app.MdiClient))->y(), (out / "message.pdf").c_str());
    return saved ? 0 : 1;
}

}  // namespace

// Exit status 2 is a wrong call, 1 a failed step and 0 success.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: browse_screenshot OUTPUT_DIRECTORY\n");
        return 2;
    }
    // Made absolute first, against the directory the program was started in. An output directory
    // that exists already is fine; one that cannot be created ends the program with an exception.
    const fs::path out = fs::absolute(argv[1]);
    fs::create_directories(out);
    // Has to live until Run returns, since the packet is written into it, and has to come before
    // the first setting is written.
    const scratch::ScratchHome home("zyvqwk-screenshot");
    if (!home.Made()) return 1;
    // The same width as Run gives the frame.
    settings::Write(settings::MainWindowW, 1000);

    QApplication application(argc, argv);
    return Run(out, home.path());
}
