// Not a test: the program at its default window sizes with the application
// font at a given point size (0: the desktop's own), reading a message whose
// HEADERS.DAT gives long UTF-8 fields in an area with a 30-character name,
// for looking at the read window's header band and area selector.
//
//   font_screenshots POINTS OUTPUT.png
//
// Run it under a display (xvfb-run; QT_SCALE_FACTOR=2 for a doubled
// screen); it opens the packet as the program does (no settings file: the
// built-in archiver unpacks it).
#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/MainFrame.h"
#include "app/TQWKApp.h"
#include "browse/AreaLineList.h"
#include "browse/MessageListBox.h"
#include "browse/TMessagesWindow.h"
#include "browse/TMsgAreaWindow.h"
#include "browse/WindowRefs.h"
#include "session/QwkSession.h"
#include "tools/packetbuilder/PacketBuilder.h"
#include "tools/scratch/ScratchHome.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLongArea = "Vintage Computer Restorations";  // 29 characters

packetbuilder::PacketBuilder Packet() {
    packetbuilder::PacketBuilder packet("FONTS");
    packet.User("MARTIN HOLLOWAY");
    packet.Conference(1, "Main Board");
    packet.Message({.from = "SYSOP", .subject = "Welcome", .text = "Welcome."});
    packet.Conference(2, kLongArea);
    packet.Message({.number = 4101, .to = "MARTIN HOLLOWAY", .from = "HANNELORE SCHMIDT-MUELLE",
                    .subject = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln an al", .date = "03-12-24", .time = "15:30",
                    .reference = 4077, .status = '*',
                    .text = "Hallo Martin,\n\nviele Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln!\n\nHannelore\n",
                    .headers = {"Utf8 = true", "Sender: Hannelore Schmidt-M\xC3\xBC" "ller vom Rhein und von der Ruhr",
                                "To: Martin Holloway, Harbor Light BBS, Portland, Maine, USA",
                                "Subject: Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln an alle in Portland, Maine, und "
                                "eine Frage zum Commodore PET 2001 mit dem kleinen Chiclet-Keyboard"}});
    packet.Conference(12, "Sysop Announcements");
    packet.Message({.from = "RALPH BECKER", .subject = "Node 2 is back", .text = "Back."});
    return packet;
}

// Goes to the long-named area and reads its message, as the user would.
void ReadLongFields() {
    TMsgAreaWindow* areas = CurrentAreaWindow;
    if (areas == nullptr) return;
    const auto found = areas->AreaList->findItems(QString::fromLatin1(kLongArea), Qt::MatchStartsWith);
    if (found.isEmpty()) return;
    areas->AreaList->setCurrentItem(found.front());
    areas->OpenSelectedArea();
    const int area = areas->SelectedArea();
    QMdiSubWindow* listFrame = area >= 0 ? MessageListFrames[static_cast<std::size_t>(area)].data() : nullptr;
    auto* list = listFrame != nullptr ? qobject_cast<TMessagesWindow*>(listFrame->widget()) : nullptr;
    if (list == nullptr) return;
    list->MessageList()->SelectRow(0);
    list->ReadSelectedMessage();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_screenshots POINTS OUTPUT.png\n");
        return 2;
    }
    const int points = std::stoi(argv[1]);
    const QString out = QString::fromStdString(fs::absolute(argv[2]).string());
    const scratch::ScratchDirectory home("zyvqwk-font-screenshots");
    if (!home.Made()) return 1;
    scratch::UseAsHome(home.path());
    const fs::path qwk = home.path() / "FONTS.QWK";
    if (const platform::Status written = Packet().WriteQwk(qwk); !written) {
        std::fprintf(stderr, "%s\n", written.message().c_str());
        return 1;
    }

    QApplication application(argc, argv);
    if (points > 0) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    TQWKApp app;
    app.SetSession(std::make_unique<QwkSession>(app));
    app.CommandLinePacket = qwk.string();
    bool saved = false;
    QTimer::singleShot(4000, [&] {
        ReadLongFields();
        QTimer::singleShot(1000, [&] {
            saved = app.MainWindow()->grab().save(out);
            std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(out));
            app.MainWindow()->close();
        });
    });
    app.Run();
    return saved ? 0 : 1;
}
