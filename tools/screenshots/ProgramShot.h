#pragma once
// The steps the screenshot programs share: the whole program on a packet in
// a scratch home of its own (no settings file, so the built-in archiver
// unpacks it), a few steps as the user would take them, and a picture of the
// main window.
#include <QString>
#include <functional>
#include <string>

class QMdiSubWindow;

namespace packetbuilder {
class PacketBuilder;
}

namespace screenshots {

struct ProgramShot {
    const char* scratchName;   // the scratch home's name
    std::string packetName;    // e.g. "DEMO.QWK"
    QString out;               // the picture's path
    // After the application exists, before the program starts: fonts, style, palette.
    std::function<void()> prepare;
    // Once the packet is open; the picture is taken a second later.
    std::function<void()> steps;
};

// Runs it; 0 when the picture was saved.
int Shoot(int argc, char** argv, const packetbuilder::PacketBuilder& packet, const ProgramShot& shot);

// Goes to the area whose name starts with `areaName` and reads the message on
// line `row` of its list, as the user would. The list's frame, or null when
// the area is not there.
QMdiSubWindow* ReadMessageOfArea(const char* areaName, int row);
// The read window's frame; null while none is shown.
QMdiSubWindow* ReadFrame();

}  // namespace screenshots
