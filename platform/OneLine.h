#pragma once
// A message for a terminal kept on one line: the command-line programs' one
// line on standard error must not be split (or steered) by a line break or
// another control character in a path or a server's answer.
#include <string>
#include <string_view>

namespace platform {

// `text` with every control character (below 0x20, and DEL) as '?'.
inline std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return line;
}

}  // namespace platform
