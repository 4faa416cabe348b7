/*
 * Converts between the text of the address file and AddressEntry values. Reading cuts the text
 * into pieces, splits each at its tabs and shortens the fields to their limits; writing joins the
 * fields again as they are. The functions keep no state between calls.
 */
#include "compose/AddressFile.h"

#include "compose/DataFile.h"
#include "platform/Utf8.h"

namespace compose {

AddressEntry SplitAtTabs(std::string_view line) {
    std::string fields[3];
    std::size_t start = 0;
    for (std::string& field : fields) {
        // After the last field start is one past the line's size, so the remaining fields stay
        // empty: "a\tb" gives "a", "b" and an empty third. Text after a third tab is dropped.
        if (start > line.size()) break;
        const std::size_t tab = line.find('\t', start);
        const std::size_t end = tab == std::string_view::npos ? line.size() : tab;
        field = std::string(line.substr(start, end - start));
        start = end + 1;
    }
    return {std::move(fields[0]), std::move(fields[1]), std::move(fields[2])};
}

std::vector<AddressEntry> ParseAddresses(std::string_view text) {
    std::vector<AddressEntry> entries;
    for (const std::string& line : SplitPieces(text)) {
        if (entries.size() >= kMaxAddresses) break;
        AddressEntry entry = SplitAtTabs(line);
        entry.LastName = platform::CutCharacters(entry.LastName, kLastNameLength);
        entry.FirstName = platform::CutCharacters(entry.FirstName, kFirstNameLength);
        entry.EMail = platform::CutCharacters(entry.EMail, kEMailLength);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The last line ends with a newline too, and an empty list gives an empty text.
std::string FormatAddresses(const std::vector<AddressEntry>& entries) {
    std::string text;
    for (const AddressEntry& entry : entries) {
        text += entry.LastName + '\t' + entry.FirstName + '\t' + entry.EMail + '\n';
    }
    return text;
}

std::vector<AddressEntry> ReadAddressFile(const std::filesystem::path& path) {
    const auto text = ReadDataFile(path);
    return text ? ParseAddresses(*text) : std::vector<AddressEntry>{};
}

platform::Status WriteAddressFile(const std::filesystem::path& path, const std::vector<AddressEntry>& entries) {
    return WriteDataFile(path, FormatAddresses(entries));
}

}  // namespace compose
