/*
 * Turns a half-written message into a small text file and back. WriteKeptDraft joins a fixed first
 * line, five "Name: value" lines, an empty line and the raw text into one string and hands it over
 * in a single write. ReadKeptDraft walks the same layout by byte offset and gives nothing as soon
 * as the first line, the shape of a header line or a number does not fit.
 */
#include "packet/KeptDraft.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/Files.h"
#include "platform/Settings.h"

namespace packet {

namespace {

// The reader compares these bytes exactly, newline included, so changing them makes drafts already
// on disk unreadable.
constexpr std::string_view kFirstLine = "Zyvqwk draft 1\n";

// A field value on one line: line breaks would end it early.
std::string OneLine(std::string_view value) {
    std::string line(value);
    // Each byte becomes one space, so a CR LF pair comes back as two spaces.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

template <class Number>
bool ParseNumber(std::string_view text, Number& number) {
    // A value outside the type's range is an error (40000 for the 16-bit conference), and the
    // check of the end refuses trailing bytes, as in "12x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::filesystem::path KeptDraftPath(std::string_view stem) {
    return settings::DataDirectory() / "drafts" / (std::string(stem) + ".draft");
}

platform::Status WriteKeptDraft(const std::filesystem::path& file, const KeptDraft& draft) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return platform::Status::Error(platform::DescribeError("cannot create", file.parent_path(), error.value()));
    std::string bytes(kFirstLine);
    bytes += "Conference: " + std::to_string(draft.conference) + "\n";
    bytes += std::string("Private: ") + (draft.isPrivate ? "1" : "0") + "\n";
    bytes += "Reference: " + std::to_string(draft.reference) + "\n";
    bytes += "To: " + OneLine(draft.to) + "\n";
    bytes += "Subject: " + OneLine(draft.subject) + "\n\n";
    bytes += draft.text;
    return platform::WriteFileAtomically(file, bytes);
}

std::optional<KeptDraft> ReadKeptDraft(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!bytes.starts_with(kFirstLine)) return std::nullopt;
    KeptDraft draft;
    std::size_t at = kFirstLine.size();
    for (;;) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) return std::nullopt;
        const std::string_view line = std::string_view(bytes).substr(at, end - at);
        at = end + 1;
        // Only the first empty line ends the header; later ones belong to the text.
        if (line.empty()) break;
        // The split is at the first ": ", so "Subject: Re: Lunch" keeps "Re: Lunch" whole.
        const std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos) return std::nullopt;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = line.substr(colon + 2);
        // An unknown name is passed over, and a field without a line keeps its default.
        if (name == "Conference") {
            if (!ParseNumber(value, draft.conference)) return std::nullopt;
        } else if (name == "Private") {
            draft.isPrivate = value == "1";
        } else if (name == "Reference") {
            if (!ParseNumber(value, draft.reference)) return std::nullopt;
        } else if (name == "To") {
            draft.to = value;
        } else if (name == "Subject") {
            draft.subject = value;
        }
    }
    draft.text = bytes.substr(at);
    return draft;
}

}  // namespace packet
