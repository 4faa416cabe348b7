#pragma once
// Blanks taken off the ends of a text: the lines of the settings file and of
// the packet's extension files, the kludge lines of a message, the padding of
// a header field.
#include <string_view>

namespace platform {

// `text` without the `blanks` at either end (blank, tab, CR and LF unless
// told); empty when it holds nothing else. A view into `text`.
constexpr std::string_view Trim(std::string_view text, std::string_view blanks = " \t\r\n") {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// `text` without the `blanks` at its end (blanks only, the padding of a
// fixed-width field, unless told). A view into `text`.
constexpr std::string_view TrimEnd(std::string_view text, std::string_view blanks = " ") {
    const std::size_t last = text.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace platform
