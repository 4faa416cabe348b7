#pragma once
// The tag-line file: one tag line per line, nothing else. Read in pieces of
// at most 199 characters, each cut to its first 70; an empty line is an empty
// tag line. Written as each line followed by a line end.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Status.h"

namespace compose {

inline constexpr std::size_t kTagLineLength = 70;

std::vector<std::string> ParseTagLines(std::string_view text);
std::string FormatTagLines(const std::vector<std::string>& lines);

// The tag lines of the file in file order; none when it cannot be opened.
std::vector<std::string> ReadTagLineFile(const std::filesystem::path& path);
platform::Status WriteTagLineFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace compose
