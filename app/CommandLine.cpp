/*
 * Turns the first argument into an action or a packet path, and supplies the texts for help and
 * version. Parsing prints nothing and opens nothing; the caller acts on the result.
 */
#include "app/CommandLine.h"

#include <string_view>

#include "platform/Version.h"
#include "platform/Utf8.h"

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    // With no argument the defaults stand: Run and an empty packet.
    if (argc < 2 || argv[1] == nullptr) return line;
    const std::string_view first = argv[1];
    if (first == "--help") {
        line.action = CommandLine::Action::Help;
    } else if (first == "--version") {
        line.action = CommandLine::Action::Version;
    } else if (first.size() > 1 && first.front() == '-') {
        line.action = CommandLine::Action::UnknownOption;
        line.option = first;
    } else if (platform::CountCharacters(first) <= kMostCommandLinePacketLength) {
        // A longer path is dropped without an error, so the result is the same as with no
        // argument: 254 characters are taken, 255 are not. The limit counts characters, not bytes.
        line.packet = first;
    }
    return line;
}

std::string Usage(const std::string& program) {
    return "Usage: " + program +
           " [PACKET.QWK]\n"
           "Zyv QWK Mail Reader: reads the messages of a QWK mail packet and\n"
           "packs the replies written to them into the board's reply packet.\n"
           "PACKET.QWK, when given, is opened at start-up.\n"
           "\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n";
}

std::string VersionLine() { return std::string("Zyvqwk ") + app::kVersion; }
