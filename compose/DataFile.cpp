/*
 * Splits the text of line-based list files into records, and reads and replaces such files whole.
 * KeepBeforeCutting loads a file through ReadDataFile and counts its records with SplitPieces, so
 * an over-long line counts there as several. It has to run before WriteDataFile replaces the file,
 * since it copies what is still on disk.
 */
#include "compose/DataFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/Utf8.h"
#include "platform/Files.h"
#include "platform/Settings.h"

namespace compose {

namespace fs = std::filesystem;

std::vector<std::string> SplitPieces(std::string_view text, std::size_t pieceLength) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    // Carriage returns before a line end belong to the line end: the file is
    // written with LF alone, so a line kept with one would not read back.
    auto endLine = [](std::string& piece) {
        while (!piece.empty() && piece.back() == '\r') piece.pop_back();
    };
    while (at < text.size()) {
        std::string piece;
        // With pieceLength 3, "abcde\n" gives "abc" and then "de": the first piece stops at the
        // limit, the second at the line end. The limit counts characters, not bytes.
        for (std::size_t taken = 0; taken < pieceLength && at < text.size(); ++taken) {
            if (text[at] == '\n') {
                ++at;
                endLine(piece);
                break;
            }
            if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
                at += 2;
                endLine(piece);
                break;
            }
            const std::size_t length = platform::Utf8CharacterLength(text.substr(at));
            piece.append(text.substr(at, length));
            at += length;
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

std::optional<std::string> ReadDataFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

platform::Status WriteDataFile(const fs::path& path, std::string_view bytes) {
    const fs::path directory = path.parent_path();
    // The paths are compared as text after normalizing, so "data/./tags" and "data/tags" have the
    // same directory.
    if (!directory.empty() && directory.lexically_normal() == settings::DataDirectory().lexically_normal()) {
        std::error_code ignored;  // a directory that cannot be made shows in the write below
        if (!fs::exists(directory, ignored)) fs::create_directories(directory, ignored);
    }
    return platform::WriteFileAtomically(path, bytes);
}

}  // namespace compose

namespace compose {

platform::Status KeepBeforeCutting(const std::filesystem::path& path, std::size_t most, std::size_t* dropped) {
    *dropped = 0;
    const std::optional<std::string> text = ReadDataFile(path);
    if (!text) return platform::Status::Ok();
    const std::size_t records = SplitPieces(*text).size();
    if (records <= most) return platform::Status::Ok();
    std::filesystem::path kept = path;
    kept += "~";
    // The copy takes the bytes as read, not the records joined again. With 103 records and most
    // 100, *dropped becomes 3, but only once the copy exists; on failure it stays 0.
    if (platform::Status copied = platform::WriteFileAtomically(kept, *text); !copied) return copied;
    *dropped = records - most;
    return platform::Status::Ok();
}

}  // namespace compose
