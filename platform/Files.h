#pragma once
// File system helpers shared by the packet store and the data files.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace platform {

// Equal without regard to ASCII case (other bytes compare exactly).
bool EqualNoCase(std::string_view a, std::string_view b);

// True when the file can be opened for reading now.
bool CanOpen(const std::filesystem::path& path);

// The entry of `directory` whose name equals `name` without regard to ASCII
// case; an exact match wins. Nullopt when there is none.
std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& directory,
                                                std::string_view name);

// Writes `bytes` to a temporary file beside `path`, flushes it and renames it
// into place, so a crash or a full disk never leaves a truncated file.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Deletes everything inside `directory`, subdirectories and their contents
// included, then the directory itself. A symbolic link is deleted as itself
// and never followed, `directory` included. Errors are ignored.
void RemoveTree(const std::filesystem::path& directory);

// A per-user base directory of the XDG scheme: the absolute path in the
// environment variable `variable` (XDG_CONFIG_HOME, XDG_DATA_HOME), else
// `homeDefault` (".config", ".local/share") under the home directory.
std::filesystem::path XdgBaseDirectory(const char* variable, std::string_view homeDefault);

// "the error text of errno" with the path: "cannot create /a/b: Permission denied".
std::string DescribeError(std::string_view what, const std::filesystem::path& path, int error);

}  // namespace platform
