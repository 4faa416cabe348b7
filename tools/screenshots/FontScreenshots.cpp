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
#include <QFont>
#include <cstdio>
#include <filesystem>
#include <string>

#include "testkit/packetbuilder/PacketBuilder.h"
#include "tools/screenshots/ProgramShot.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_screenshots POINTS OUTPUT.png\n");
        return 2;
    }
    const int points = std::stoi(argv[1]);
    const QString out = QString::fromStdString(fs::absolute(argv[2]).string());
    return screenshots::Shoot(argc, argv, Packet(),
                              {.scratchName = "zyvqwk-font-screenshots",
                               .packetName = "FONTS.QWK",
                               .out = out,
                               .prepare =
                                   [points] {
                                       if (points <= 0) return;
                                       QFont font = QApplication::font();
                                       font.setPointSize(points);
                                       QApplication::setFont(font);
                                   },
                               .steps = [] { screenshots::ReadMessageOfArea(kLongArea, 0); }});
}
