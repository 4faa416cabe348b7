/*
 * Converts between the text of the tag-line file and a list of strings, with the file access left
 * to the data-file functions.
 */
#include "compose/TagLineFile.h"

#include "compose/DataFile.h"
#include "platform/Utf8.h"

namespace compose {

std::vector<std::string> ParseTagLines(std::string_view text) {
    std::vector<std::string> lines = SplitPieces(text);
    for (std::string& line : lines) line = platform::CutCharacters(line, kTagLineLength);
    return lines;
}

std::string FormatTagLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

std::vector<std::string> ReadTagLineFile(const std::filesystem::path& path) {
    const auto text = ReadDataFile(path);
    // A file that cannot be read gives an empty list, so the caller sees no error.
    return text ? ParseTagLines(*text) : std::vector<std::string>{};
}

platform::Status WriteTagLineFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    return WriteDataFile(path, FormatTagLines(lines));
}

}  // namespace compose
