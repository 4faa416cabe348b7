#pragma once
// Archives of every kind a board packs its packets in, written member by
// member with libarchive exactly as given: names with paths, links, special
// files and all, which no well-behaved archiver would store.
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test_archives {

enum class Kind { Zip, SevenZip, Tgz, Tbz };
inline constexpr Kind kAllKinds[] = {Kind::Zip, Kind::SevenZip, Kind::Tgz, Kind::Tbz};

// "ZIP", "7Z", "TGZ", "TBZ".
const char* Name(Kind kind);

struct Member {
    std::string name;
    std::string bytes;      // a link's target for S_IFLNK
    mode_t type = S_IFREG;  // S_IFREG, S_IFDIR, S_IFLNK, S_IFIFO
    bool hardLink = false;  // a hard link to the member named by `bytes`
};

// Members of the files, in the map's order.
std::vector<Member> MembersOf(const std::map<std::string, std::string>& files);

// Writes the archive, replacing any file there; a failure is a test failure.
void Write(const std::filesystem::path& archive, Kind kind, const std::vector<Member>& members);

}  // namespace test_archives
