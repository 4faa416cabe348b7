// Not a test: the read window on the demo packet's coded messages, in both
// settings of Options > Show Colour Codes (and Wrap Long Lines for the long
// line), and the bulletins window, for looking at.
//
//   colour_screenshots OUTPUT_DIRECTORY
//
// writes art-drawn.png, art-stripped.png, pipe-drawn.png, pipe-stripped.png,
// long-line.png, long-line-wrapped.png, bulletins.png and message-list.png
// (its paper clip on the message with a file).
#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "app/MainFrame.h"
#include "app/MdiClientWindow.h"
#include "app/TQWKApp.h"
#include "bench/BenchSupport.h"
#include "browse/MessageListView.h"
#include "browse/MessageTextBox.h"
#include "browse/TBulletinsWindow.h"
#include "browse/TMessagesWindow.h"
#include "browse/TReadWindow.h"
#include "browse/ChildFrame.h"
#include "packet/MessageData.h"
#include "platform/Settings.h"
#include "ui/ScriptedDialogService.h"
#include "tools/demo/DemoPacket.h"
#include "testkit/scratch/ScratchHome.h"

namespace {

namespace fs = std::filesystem;

// Lets queued layout, paint and timer events run for about a tenth of a second. Events handled in
// one round can post more, hence several short rounds instead of one.
void Settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

// Loads the demo packet into a running main window, then goes through the messages in a fixed
// order, changing one setting at a time. Returns 1 at once if the packet, the window or a message
// cannot be had; a picture that fails to save only shows in the status at the end.
int Run(const fs::path& out, const fs::path& work) {
    const fs::path qwk = work / "DEMO.QWK";
    if (const platform::Status written = demo::DemoPacket().WriteQwk(qwk); !written) {
        std::fprintf(stderr, "%s\n", written.message().c_str());
        return 1;
    }
    ui::ScriptedDialogService dialogs;
    // Installed before the application object is built and, being declared earlier, removed after
    // it is destroyed, so the scripted service covers the program's start and end as well.
    ui::ScopedService scoped(dialogs);
    TQWKApp app;
    app.InitMainWindow();
    MainFrame* frame = app.MainWindow();
    frame->resize(1000, 720);
    frame->show();
    if (!QTest::qWaitForWindowExposed(frame)) return 1;
    // The model takes ownership of the packet; the reference stays in use to the end of Run, so no
    // other packet may be put in its place meanwhile.
    packet::MessageData& model = app.Model().Hold(std::make_unique<packet::MessageData>(qwk.string()));
    if (!bench::LoadPacket(model)) return 1;

    bool saved = true;
    const auto save = [&](QWidget* widget, const char* name) {
        Settle();
        // The picture is saved before `&& saved` is evaluated. Turned round, one failure would
        // short-circuit and skip all later pictures.
        saved = widget->grab().save(QString::fromStdString((out / name).string())) && saved;
    };
    QMdiSubWindow* lastList = nullptr;
    // Opens a new message list for the area, picks the row with the wanted number and reads it,
    // then gives the read window a fixed place and size so that the pictures are alike from run to
    // run. Null means the read window has no frame.
    const auto read = [&](const char* areaName, std::int32_t number) -> TReadWindow* {
        const int area = model.Areas().FindAreaByName(areaName);
        auto* list = new TMessagesWindow(nullptr, app.ListFont, app.MdiClient, app.Model(), area);
        QMdiSubWindow* listFrame = app.MdiClient->addSubWindow(list);
        listFrame->setGeometry(200, 300, 640, 200);
        listFrame->show();
        // Remembered so that the list itself can be pictured after the message is read.
        lastList = listFrame;
        for (int row = 0; row < list->MessageList()->Count(); ++row) {
            if (list->MessageList()->KeyAt(row)->number == number) {
                list->MessageList()->SelectRow(row);
                list->ReadSelectedMessage();
            }
        }
        if (ChildFrame(*TReadWindow::In(app.MdiClient)) == nullptr) return nullptr;
        ChildFrame(*TReadWindow::In(app.MdiClient))->setGeometry(10, 10, 760, 560);
        app.MdiClient->setActiveSubWindow(ChildFrame(*TReadWindow::In(app.MdiClient)));
        return TReadWindow::In(app.MdiClient);
    };
    const auto colours = [&](bool on) {
        // Writing the setting does not redraw the text already shown; the refresh makes the open
        // message follow it.
        settings::Write(settings::ShowColourCodes, on ? 1 : 0);
        TReadWindow::In(app.MdiClient)->TextBox()->Refresh();
    };

    if (read("Main Board", 1044) == nullptr) return 1;
    save(ChildFrame(*TReadWindow::In(app.MdiClient)), "art-drawn.png");
    colours(false);
    save(ChildFrame(*TReadWindow::In(app.MdiClient)), "art-stripped.png");
    // Turned on again before the next message is read, as its first picture is the one with the
    // codes drawn.
    colours(true);
    if (read("Retro Computing", 2204) == nullptr) return 1;
    save(ChildFrame(*TReadWindow::In(app.MdiClient)), "pipe-drawn.png");
    colours(false);
    save(ChildFrame(*TReadWindow::In(app.MdiClient)), "pipe-stripped.png");
    colours(true);
    // Has to come before the next read(), which points lastList at another area's list.
    save(lastList, "message-list.png");
    if (read("Ham Radio", 3312) == nullptr) return 1;
    save(ChildFrame(*TReadWindow::In(app.MdiClient)), "long-line.png");
    settings::Write(settings::WrapLongLines, 1);
    // The message stays open from the picture before, so the two differ only in the wrapping.
    TReadWindow::In(app.MdiClient)->TextBox()->Refresh();
    save(ChildFrame(*TReadWindow::In(app.MdiClient)), "long-line-wrapped.png");
    settings::Write(settings::WrapLongLines, 0);

    QMdiSubWindow* bulletins = TBulletinsWindow::Open(app.MdiClient, model);
    bulletins->setGeometry(20, 20, 700, 480);
    save(bulletins, "bulletins.png");
    std::printf("pictures in %s\n", out.c_str());
    return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: colour_screenshots OUTPUT_DIRECTORY\n");
        return 2;
    }
    // Made absolute at the start, so a relative argument means the directory the tool was started
    // in.
    const fs::path out = fs::absolute(argv[1]);
    fs::create_directories(out);
    // Exists before QApplication and the program's settings are touched, and lasts until Run has
    // returned, so settings written there do not reach the user's own.
    const scratch::ScratchHome home("zyvqwk-colour-screenshots");
    if (!home.Made()) return 1;
    QApplication application(argc, argv);
    return Run(out, home.path());
}
