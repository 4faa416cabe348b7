/*
 * Keeps the recent packet list in the settings alone: each change reads the list, edits the copy
 * and writes it back whole.
 */
#include "app/RecentPackets.h"

#include <algorithm>
#include <filesystem>

#include "platform/Settings.h"

namespace recent {
namespace {

void Store(const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < std::size(settings::RecentPackets); ++i) {
        // Keys beyond the list are written empty, so a shortened list leaves no old path behind.
        settings::Write(settings::RecentPackets[i], i < paths.size() ? paths[i] : std::string());
    }
}

}  // namespace

std::vector<std::string> Packets() {
    std::vector<std::string> paths;
    for (const settings::TextKey& key : settings::RecentPackets) {
        std::string path = settings::Read(key);
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
    }
    return paths;
}

void Remember(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Normalising makes "/a/../b.qwk" and "/b.qwk" one entry; if no absolute path can be formed,
    // the path is stored as given.
    const std::string stored = error ? path : absolute.lexically_normal().string();
    std::vector<std::string> paths = Packets();
    std::erase(paths, stored);
    paths.insert(paths.begin(), stored);
    if (paths.size() > kMaxPackets) paths.resize(kMaxPackets);
    Store(paths);
}

void Forget(const std::string& path) {
    std::vector<std::string> paths = Packets();
    // Compares exact text, so the path must be spelled as Packets returns it.
    std::erase(paths, path);
    Store(paths);
}

}  // namespace recent
