// The names and places of the reply files, and the backups of reply packets.
#include "packet/ReplyPacket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>
#include <system_error>

#include "platform/Files.h"
#include "platform/Settings.h"

namespace packet {

namespace {

// Compared by plain ranges, so the locale has no say and bytes above 127 fail whether char is
// signed or not.
bool KeptInStem(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

std::string ReplyFileStem(std::string_view bbsId) {
    if (bbsId.empty()) return "NOBBSID";
    std::string stem(bbsId);
    // One byte gives one underscore, so the length stays the same, but different identifiers can
    // share a stem: "A.B" and "A/B" both give "A_B".
    std::replace_if(
        stem.begin(), stem.end(), [](char c) { return !KeptInStem(c); }, '_');
    return stem;
}

std::filesystem::path ReplyDirectoryFor(std::string_view replyPackets, std::string_view packetPath) {
    if (!replyPackets.empty()) return std::filesystem::path(replyPackets);
    const std::size_t slash = packetPath.rfind('/');
    if (slash == std::string_view::npos) {
        std::error_code error;
        std::filesystem::path current = std::filesystem::current_path(error);
        return error ? std::filesystem::path(".") : current;
    }
    // For a packet such as "/x.qwk" the substr below would be empty, which is not the root.
    if (slash == 0) return "/";
    return std::filesystem::path(packetPath.substr(0, slash));
}

std::filesystem::path BackupDirectory() { return settings::DataDirectory() / "backup"; }

namespace {

// STEM-YYYYMMDD-HHMMSS.REP, or with "-N" before ".REP" for a second one in
// the same second.
bool IsBackupOf(std::string_view name, std::string_view stem) {
    if (!name.starts_with(stem) || !name.ends_with(".REP")) return false;
    // The 4 is the length of ".REP". "MYBBS-20260103-211500.REP" with stem "MYBBS" leaves
    // "-20260103-211500": 16 characters, with dashes at 0 and 9. With stem "MY" the rest begins
    // with "B", so another board's backup is refused.
    const std::string_view stamp = name.substr(stem.size(), name.size() - stem.size() - 4);
    if (stamp.size() < 16 || stamp[0] != '-' || stamp[9] != '-') return false;
    for (std::size_t i = 1; i < stamp.size(); ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        // Index 16 exists only in a name with a "-N" suffix, and holds that suffix's dash.
        if (i == 9 || (i == 16 && stamp.size() > 16)) {
            if (stamp[i] != '-') return false;
        } else if (!digit) {
            return false;
        }
    }
    return true;
}

void PruneBackups(const std::filesystem::path& directory, std::string_view stem) {
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> backups;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (!entry.is_regular_file(error) || !IsBackupOf(entry.path().filename().string(), stem)) continue;
        backups.emplace_back(entry.last_write_time(error), entry.path());
    }
    if (backups.size() <= static_cast<std::size_t>(kBackupsPerBoard)) return;
    // Newest first: pairs compare by write time, and by path only when the times are equal. What
    // lies past the first kBackupsPerBoard is then removed.
    std::sort(backups.begin(), backups.end(), std::greater<>());
    for (std::size_t i = kBackupsPerBoard; i < backups.size(); ++i) std::filesystem::remove(backups[i].second, error);
}

}  // namespace

platform::Status KeepBackup(const std::filesystem::path& replyPacket, std::string_view stem,
                            std::filesystem::path* kept) {
    kept->clear();
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(replyPacket, error))) return platform::Status::Ok();
    const std::filesystem::path directory = BackupDirectory();
    std::filesystem::create_directories(directory, error);
    if (error) return platform::Status::Error(platform::DescribeError("cannot create", directory, error.value()));

    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path target;
    // The first copy of a second has no suffix and the next one gets "-2". symlink_status looks at
    // a link itself, so even a dangling link counts as a name already taken.
    for (int n = 1;; ++n) {
        const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
        target = directory / (std::string(stem) + "-" + stamp + suffix + ".REP");
        if (!std::filesystem::exists(std::filesystem::symlink_status(target, error))) break;
    }
    if (!std::filesystem::copy_file(replyPacket, target, error)) {
        // The reason is read before the remove below, which reuses error. That remove clears away
        // a copy left incomplete.
        const std::string why = error ? error.message() : "not copied";
        std::filesystem::remove(target, error);
        return platform::Status::Error("cannot keep " + replyPacket.string() + " as " + target.string() + ": " + why);
    }
    *kept = target;
    // Pruned only after the copy succeeded, so a failed copy costs no earlier backup, and the new
    // one counts towards the limit.
    PruneBackups(directory, stem);
    return platform::Status::Ok();
}

void PadBlanks(std::string& text, std::size_t width) { text.resize(width, ' '); }

std::filesystem::path KeptBesidePath(const std::filesystem::path& replyDirectory, std::string_view stem,
                                     std::string_view name) {
    // A stem from ReplyFileStem holds no dot, so the first dot ends it and two different stems
    // cannot give the same name.
    return replyDirectory / (std::string(stem) + "." + std::string(name));
}

}  // namespace packet
