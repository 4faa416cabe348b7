#pragma once
// The three private profile operations (read a text, read an integer, write
// a text) of an INI-style settings file. A file name without a directory lives in the
// user's settings directory ($XDG_CONFIG_HOME/zyvqwk, default ~/.config/zyvqwk);
// a name with a directory is used as it stands. The file is UTF-8 text.
//
// - A missing file, section or key yields the default; a key present with an
//   empty value yields the empty text.
// - Section and key names are matched without regard to ASCII case, blanks
//   around "=" are trimmed, lines starting with ";" or "#" are comments; every
//   other line of the file is kept as it stands when a key is written. A new
//   key goes after the last non-blank line of its section, a new section at
//   the end of the file.
// - A write rewrites the file atomically (a temporary file beside it, then a
//   rename), creating the directory, the file, the section and the key as needed.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Status.h"

namespace platform {

std::filesystem::path ProfileDirectory();
std::filesystem::path ProfilePath(std::string_view fileName);

// At most bufferSize - 1 characters of the value (bufferSize 0 gives "").
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultText, std::size_t bufferSize,
                                    std::string_view fileName);

// The stored value read as a signed decimal integer (leading blanks, an
// optional sign, the digits up to the first non-digit; 0 without digits).
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view fileName);

// The names of the file's sections in file order, each once (the first
// spelling of a name that occurs twice without regard to case).
std::vector<std::string> GetPrivateProfileSectionNames(std::string_view fileName);

// False when the file could not be written, or exists but could not be read,
// or when a name or the value holds a line break (a section name "]", a key
// "="), which would change the file's structure; most callers never look.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view fileName);
// The same write, with the reason of a failure for the user
// ("Cannot write the settings file PATH: Permission denied").
Status WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                          std::string_view fileName);

// Ok when the file is missing or can be read; otherwise why not ("Cannot
// read the settings file PATH: Permission denied"): every reader then gets
// its default, and no write can keep what it had.
Status ProfileReadStatus(std::string_view fileName);

}  // namespace platform
