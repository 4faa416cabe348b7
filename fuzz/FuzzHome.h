#pragma once
// The one directory a fuzz target may write in: made with mkdtemp under the
// system temporary directory on first use, removed at exit. The settings
// (XDG_CONFIG_HOME, XDG_DATA_HOME) live in it, and "tmp" and "ReplyPackets"
// point into it, so that nothing a target does reaches any other place.
// No unpacker is configured: the targets write the packet files themselves.
#include <filesystem>
#include <string_view>

namespace fuzzing {

const std::filesystem::path& Home();

// Writes `bytes` as the file, replacing it; aborts when it cannot.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

// Aborts with the message when the condition does not hold: a property a
// target checks counts as a crash, as a sanitizer report does.
void Check(bool condition, const char* what);

}  // namespace fuzzing
