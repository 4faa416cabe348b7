#pragma once
// The plain text files of the composing subsystem (the address file and the
// tag-line file): UTF-8, one record per line, read whole and rewritten whole.
// A file is read in pieces of at most 199 characters, so that an over-long
// line yields several records. A file is written to a temporary file beside
// it that then replaces it, so that a crash or a full disk never leaves a
// truncated list behind.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Status.h"

namespace compose {

inline constexpr std::size_t kPieceLength = 199;

// The records of a file's text: each line without its line end (LF or CR LF),
// a line of more than `pieceLength` characters as one record per piece. A
// last line without a line end counts; nothing follows a final line end.
std::vector<std::string> SplitPieces(std::string_view text, std::size_t pieceLength = kPieceLength);

// The whole file; nullopt when it cannot be opened.
std::optional<std::string> ReadDataFile(const std::filesystem::path& path);

// Replaces the file with `bytes` through a temporary file beside it. The
// default data directory (settings::DataDirectory) is created first when the
// file belongs in it and it does not exist yet; any other missing directory
// is reported, not made.
platform::Status WriteDataFile(const std::filesystem::path& path, std::string_view bytes);

// Before a rewrite of a file of which only the first `most` records were
// read: when the file holds more, the whole of it is kept as FILE~ first.
// *dropped is the number of records beyond `most` (0 when none, and then
// nothing is copied). Fails, and the rewrite must not go on, when the copy
// cannot be made.
platform::Status KeepBeforeCutting(const std::filesystem::path& path, std::size_t most, std::size_t* dropped);

}  // namespace compose
