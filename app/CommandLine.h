#pragma once
// The program's command line: the first argument is the packet to open at
// start-up when it is shorter than 255 characters; further arguments are
// ignored. A first argument starting with "-" is an option, never a packet:
// --help and --version, anything else is refused.
#include <string>

struct CommandLine {
    enum class Action { Run, Help, Version, UnknownOption };
    Action action = Action::Run;
    // The packet named on the command line; empty when none.
    std::string packet;
    // The refused option, with UnknownOption.
    std::string option;
};

inline constexpr std::size_t kMostCommandLinePacketLength = 254;

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The text --help prints.
std::string Usage(const std::string& program);
// The line --version prints: "Zyvqwk 1.11".
std::string VersionLine();
