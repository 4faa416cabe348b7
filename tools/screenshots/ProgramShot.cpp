/*
 * Runs the whole program on a packet in a scratch home, takes a picture of its main window and
 * closes it. Shoot sets up the timers and then hands control to the program's event loop; the
 * caller's steps run from inside that loop. ReadMessageOfArea and ReadFrame are helpers for such
 * steps and find their windows among those visible.
 */
#include "tools/screenshots/ProgramShot.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "app/MainFrame.h"
#include "app/TQWKApp.h"
#include "browse/AreaListView.h"
#include "browse/MessageListView.h"
#include "browse/TMessagesWindow.h"
#include "browse/TMsgAreaWindow.h"
#include "browse/ChildFrame.h"
#include "browse/TReadWindow.h"
#include "app/AppSessionHost.h"
#include "session/QwkSession.h"
#include "testkit/packetbuilder/PacketBuilder.h"
#include "testkit/scratch/ScratchHome.h"

namespace screenshots {

int Shoot(int argc, char** argv, const packetbuilder::PacketBuilder& packet, const ProgramShot& shot) {
    const scratch::ScratchDirectory home(shot.scratchName);
    if (!home.Made()) return 1;
    // Has to come before QApplication and TQWKApp, so that both start out with the scratch home.
    scratch::UseAsHome(home.path());
    const std::filesystem::path qwk = home.path() / shot.packetName;
    if (const platform::Status written = packet.WriteQwk(qwk); !written) {
        std::fprintf(stderr, "%s\n", written.message().c_str());
        return 1;
    }

    QApplication application(argc, argv);
    // Runs once a QApplication exists but before any window does, so a font set here applies to
    // all windows from the start.
    if (shot.prepare) shot.prepare();
    TQWKApp app;
    app.SetSession(MakeQwkSession(app));
    app.CommandLinePacket = qwk.string();
    bool saved = false;
    // The timers fire only while app.Run() handles events: 4 s for the packet to load, then 1 s
    // for the steps to be painted. The lambdas hold references to locals, which works because
    // Shoot stays inside Run until the window closes.
    QTimer::singleShot(4000, [&] {
        if (shot.steps) shot.steps();
        QTimer::singleShot(1000, [&] {
            saved = app.MainWindow()->grab().save(shot.out);
            std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(shot.out));
            app.MainWindow()->close();
        });
    });
    app.Run();
    return saved ? 0 : 1;
}

namespace {

// The program's window of the class `Window`; null when none is shown.
template <class Window>
Window* ShownWindow() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window != nullptr && window->isVisible()) return window;
    }
    return nullptr;
}

}  // namespace

QMdiSubWindow* ReadFrame() {
    TReadWindow* window = ShownWindow<TReadWindow>();
    return window != nullptr ? ChildFrame(*window) : nullptr;
}

QMdiSubWindow* ReadMessageOfArea(const char* areaName, int row) {
    TMsgAreaWindow* areas = ShownWindow<TMsgAreaWindow>();
    if (areas == nullptr) return nullptr;
    int line = 0;
    // Compares only the start of the line, so "Main" would match "Main Board"; the first match
    // wins.
    while (line < areas->AreaList->RowCount() && !areas->AreaList->LineText(line).startsWith(QString::fromLatin1(areaName)))
        ++line;
    if (line == areas->AreaList->RowCount()) return nullptr;
    areas->AreaList->SelectRow(line);
    areas->OpenSelectedArea();
    const int area = areas->SelectedArea();
    TMessagesWindow* list = ShownWindow<TMessagesWindow>();
    // Makes sure the list found is that of the area just opened; another area's list gives null.
    if (list == nullptr || list->AreaIndex() != area) return nullptr;
    QMdiSubWindow* listFrame = ChildFrame(*list);
    list->MessageList()->SelectRow(row);
    list->ReadSelectedMessage();
    // Returns the list's frame, not the read window's; ReadFrame gives that one.
    return listFrame;
}

}  // namespace screenshots
