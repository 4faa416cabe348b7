// The program entry: the options that need no window, then the application
// with its packet session, opening the packet named on the command line.
#include <QApplication>
#include <cstdio>
#include <memory>

#include "app/TQWKApp.h"
#include "platform/Leftovers.h"
#include "transfer/Boards.h"
#include "app/CommandLine.h"
#include "app/AppSessionHost.h"
#include "session/QwkSession.h"
#include "session/SingleInstance.h"
#include "app/MainFrame.h"

namespace {

const char* ProgramName(const char* argv0) {
    const char* name = argv0 != nullptr ? argv0 : "zyvqwk";
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == '/') name = c + 1;
    }
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version answer before Qt is started, so they need no display.
    const CommandLine early = ParseCommandLine(argc, argv);
    if (early.action == CommandLine::Action::Help) {
        std::fputs(Usage(ProgramName(argv[0])).c_str(), stdout);
        return 0;
    }
    if (early.action == CommandLine::Action::Version) {
        std::puts(VersionLine().c_str());
        return 0;
    }

    QApplication application(argc, argv);
    // Qt has taken its own options (-platform, -style, ...) out of argv.
    const CommandLine line = ParseCommandLine(argc, argv);
    if (line.action != CommandLine::Action::Run) {
        std::fprintf(stderr, "%s: unknown option '%s'\n%s", ProgramName(argv[0]), line.option.c_str(),
                     Usage(ProgramName(argv[0])).c_str());
        return 2;
    }
    // A packet opened while the program runs goes to the running one.
    if (!line.packet.empty() && SingleInstance::HandOver(QString::fromStdString(line.packet))) return 0;
    // What a killed run left (a download, an unpack directory, a reply
    // packet or file half written) goes; what a running program holds stays.
    platform::RemoveLeftovers(transfer::WorkingDirectories());
    TQWKApp app;
    app.SetSession(MakeQwkSession(app));
    app.CommandLinePacket = line.packet;
    SingleInstance instance([&app](const QString& packet) {
        if (MainFrame* frame = app.MainWindow()) {
            frame->showNormal();
            frame->raise();
            frame->activateWindow();
        }
        app.OpenPacket(packet.toStdString());
    });
    instance.Listen();
    return app.Run();
}
