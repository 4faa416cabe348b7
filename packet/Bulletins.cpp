// The packet's bulletins and news files: the screens CONTROL.DAT names,
// BLT-x.y with TOREADER.EXT's descriptions, and NEWFILES.DAT.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>

#include "packet/MessageData.h"
#include "packet/QwkReader.h"
#include "packet/ReplyPacket.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Trim.h"

namespace packet {

namespace {

namespace fs = std::filesystem;

// The status is taken of the link itself, so a symbolic link is never plain, whatever it points
// to. A path that is missing or cannot be examined gives false instead of an exception.
bool IsPlainFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error));
}

// A file name as a screen name holds it: its last part (boards write a DOS path at times), trimmed.
std::string ScreenFileName(std::string_view name) {
    // The colon counts as a separator too, so "C:NEWS" gives "NEWS" just as "C:\BBS\NEWS" does. A
    // name that ends in a separator comes out empty, which Bulletins skips.
    const std::size_t slash = name.find_last_of("/\\:");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    return std::string(platform::Trim(name, " \t"));
}

// The numbers of "BLT-x.y" (any case); nullopt for any other name.
std::optional<std::pair<long, long>> BulletinNumbers(const std::string& name) {
    if (name.size() < 5 || !platform::EqualNoCase(std::string_view(name).substr(0, 4), "BLT-")) return std::nullopt;
    const std::size_t dot = name.find('.', 4);
    const auto digits = [](std::string_view text) {
        // At most nine digits, since 999999999 still fits a 32-bit long: std::stol below can then
        // neither overflow nor meet a sign or a letter.
        return !text.empty() && text.size() <= 9 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string_view first = std::string_view(name).substr(4, dot == std::string::npos ? std::string::npos : dot - 4);
    // Without a dot the second number is 0, so "BLT-3" gives {3, 0} and sorts before "BLT-3.1".
    // "BLT-3." and "BLT-3.1.2" are refused, as what follows the first dot is not all digits.
    const std::string_view second = dot == std::string::npos ? std::string_view("0") : std::string_view(name).substr(dot + 1);
    if (!digits(first) || !digits(second)) return std::nullopt;
    return std::pair{std::stol(std::string(first)), std::stol(std::string(second))};
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text;
}

// The packet's own files, which no screen line names.
bool IsPacketFile(std::string_view name) {
    // Bulletins leaves these out when it looks for screens among the last lines of CONTROL.DAT, so
    // a line that happens to spell one of them is not taken for a screen.
    for (const char* own : {"CONTROL.DAT", "MESSAGES.DAT", "DOOR.ID", "TOREADER.EXT", "HEADERS.DAT", "VOTING.DAT",
                            "NEWFILES.DAT"}) {
        if (platform::EqualNoCase(name, own)) return true;
    }
    const auto endsWith = [&](std::string_view tail) {
        return name.size() >= tail.size() && platform::EqualNoCase(name.substr(name.size() - tail.size()), tail);
    };
    return endsWith(".NDX") || endsWith(".ATT") || (name.size() >= 4 && platform::EqualNoCase(name.substr(0, 4), "BLT-"));
}

}  // namespace

// The result is in a fixed order: screens, numbered bulletins, then NEWFILES.DAT. BulletinsChanged
// hashes in this order, so changing it makes kept digests differ.
std::vector<Bulletin> QwkReader::Bulletins() const {
    std::vector<Bulletin> found;
    if (directory_.empty()) return found;
    constexpr Bulletin::Kind kScreens[] = {Bulletin::Kind::Welcome, Bulletin::Kind::News, Bulletin::Kind::Goodbye};
    for (std::size_t i = 0; i < screenFiles_.size(); ++i) {
        const std::string name = ScreenFileName(screenFiles_[i]);
        if (name.empty()) continue;
        const auto path = platform::FindNoCase(directory_, name);
        if (!path || !IsPlainFile(*path)) continue;
        // Two lines naming the same file give one entry, under the first line's kind.
        const bool seen = std::any_of(found.begin(), found.end(), [&](const Bulletin& b) { return b.path == *path; });
        if (!seen) found.push_back({kScreens[i], path->filename().string(), "", *path});
    }
    // A list longer or shorter than its count says puts other lines where
    // the screen names belong: the screens are then the last lines that
    // name files of the packet, when that finds more of them.
    if (found.size() < std::size(kScreens) && !controlTail_.empty()) {
        std::map<std::string, fs::path> files;  // upper-cased name: the plain file
        std::error_code listing;
        for (const fs::directory_entry& entry : fs::directory_iterator(directory_, listing)) {
            const std::string name = entry.path().filename().string();
            if (IsPlainFile(entry.path()) && !IsPacketFile(name)) files.emplace(Upper(name), entry.path());
        }
        std::vector<fs::path> last;
        for (auto line = controlTail_.rbegin(); line != controlTail_.rend() && last.size() < std::size(kScreens); ++line) {
            const auto file = files.find(Upper(ScreenFileName(*line)));
            if (file == files.end()) continue;
            // The lines are walked from the end, so inserting at the front restores their order in
            // the file.
            last.insert(last.begin(), file->second);
            // Once taken, a file cannot match again: a name repeated in the tail counts once, at
            // its last mention.
            files.erase(file);
        }
        // On a tie the screens found by position stay. If they gave one file and the tail names
        // two, the two replace it and become Welcome and News, since kinds are handed out from the
        // first.
        if (last.size() > found.size()) {
            found.clear();
            for (const fs::path& path : last) found.push_back({kScreens[found.size()], path.filename().string(), "", path});
        }
    }

    std::vector<std::pair<std::pair<long, long>, Bulletin>> numbered;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory_, error)) {
        const std::string name = entry.path().filename().string();
        const auto numbers = BulletinNumbers(name);
        if (!numbers || !IsPlainFile(entry.path())) continue;
        std::string description;
        for (const ToReaderFile::Bulletin& line : toReader_.bulletins) {
            if (platform::EqualNoCase(line.file, name)) {
                description = line.description;
                break;
            }
        }
        numbered.push_back({*numbers, {Bulletin::Kind::Numbered, name, description, entry.path()}});
    }
    // Compared as numbers, so BLT-2.1 comes before BLT-10.1, which sorting by name would reverse.
    std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& bulletin : numbered) found.push_back(std::move(bulletin.second));

    if (const auto path = platform::FindNoCase(directory_, "NEWFILES.DAT"); path && IsPlainFile(*path)) {
        found.push_back({Bulletin::Kind::NewFiles, path->filename().string(), "", *path});
    }
    return found;
}

// The welcome, news and goodbye screens do not count as new bulletins.
bool MessageData::HasNewBulletins() const {
    const std::vector<Bulletin> bulletins = Bulletins();
    return std::any_of(bulletins.begin(), bulletins.end(), [](const Bulletin& b) {
        return b.kind == Bulletin::Kind::Numbered || b.kind == Bulletin::Kind::NewFiles;
    });
}

// Asking also records the answer: the new digest replaces the kept one, so a second call on the
// same packet returns false once that write has succeeded.
bool MessageData::BulletinsChanged() const {
    // FNV-1a over each bulletin's name and bytes, each ended by a zero byte.
    std::uint64_t digest = 14695981039346656037u;
    auto mix = [&digest](std::string_view bytes) {
        for (const char c : bytes) digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211u;
        // The closing step keeps the boundaries in the digest: "AB" then "C" differs from "A" then
        // "BC".
        digest = (digest ^ 0) * 1099511628211u;
    };
    std::string bytes;
    for (const Bulletin& bulletin : Bulletins()) {
        mix(bulletin.name);
        // A bulletin that cannot be read is hashed as an empty one, its name still counting.
        mix(ReadBulletin(bulletin.path, bytes) ? std::string_view(bytes) : std::string_view());
    }
    char line[24];
    std::snprintf(line, sizeof line, "%016llx\n", static_cast<unsigned long long>(digest));
    const fs::path file = settings::DataDirectory() / "bulletins" / (ReplyFileStem(GetBbsId()) + ".digest");
    ReadOnlyFile kept;
    // With no digest kept yet, as for a board's first packet, the bulletins count as changed.
    if (kept.Open(file) && kept.ReadAll() == line) return false;
    // Not kept, the bulletins show again next time: no harm done.
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    static_cast<void>(platform::WriteFileAtomically(file, line));
    return true;
}

platform::Status MessageData::ReadBulletin(const fs::path& path, std::string& bytes) {
    bytes.clear();
    ReadOnlyFile file;
    if (platform::Status opened = file.Open(path); !opened) return opened;
    bytes.resize(static_cast<std::size_t>(std::min(file.Size(), kMostBulletin)));
    // Cut to the bytes really read, so a short read leaves no zero padding at the end.
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    return platform::Status::Ok();
}

}  // namespace packet
