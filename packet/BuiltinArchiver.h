#pragma once
// The archiver the program brings along, for when no outside archiver is
// named. It reads the archives boards pack their packets in (ZIP, 7Z, and
// tar compressed with gzip or bzip2: TGZ, TBZ), on libarchive, and writes
// reply packets as ZIP, on libzip. It unpacks only what a packet is: the
// plain files of the archive's top level. A member with a path, a link (or
// any other special file), a second member of a name already written, one
// whose name the disk cannot hold, or one larger than MemberSizeLimit is
// skipped and never written, and the rest is unpacked.
//
// Started as a run, it works in a worker thread and presents itself as an
// outside archiver does: its files appear, then it ends with a status
// as an unzip does (0 done; 2 a member was damaged, a file could not be
// written, the archive unpacks to more than its total allows, or CONTROL.DAT
// or MESSAGES.DAT was skipped or is there twice; 3 the archive could not be
// read), its failure told in words (FailureReason).
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Process.h"
#include "platform/Status.h"

namespace packet {

// The largest file of a packet: MESSAGES.DAT's 2^24 blocks of 128 bytes (2 GiB).
inline constexpr std::uint64_t kLargestPacketFile = (std::uint64_t{1} << 24) * 128;

// The largest member unpacked from an archive of `archiveSize` bytes: 200
// times the archive, or kLargestPacketFile when that is less. All members
// together may unpack to twice as much.
std::uint64_t MemberSizeLimit(std::uint64_t archiveSize);

struct SkippedEntry {
    std::string name;    // as the archive spells it
    std::string reason;  // "it has a path", "it is a link", ...
};

struct UnpackOutcome {
    int exitStatus = 0;
    std::vector<std::string> written;   // names of the files made, in archive order
    std::vector<SkippedEntry> skipped;  // members left out, in archive order
    std::string report;                 // the failure in words; empty on success
};

// Unpacks `archive` into the existing `directory`, replacing files of the
// same names there (never following a link). Before a member is written its
// size is checked against the free space of `directory`'s disk. `cancel`,
// when set, stops it between chunks. `knownSize`, when not 0, is the size of
// the file an archive of our own making holds: it may be that large however
// well it packed.
UnpackOutcome UnpackArchive(const std::filesystem::path& archive, const std::filesystem::path& directory,
                            const std::atomic<bool>* cancel = nullptr, std::uint64_t knownSize = 0);

// Whether `archive` is a packet as the built-in unpacker would open it: it
// reads to its end without damage, within its limits, and holds CONTROL.DAT
// and MESSAGES.DAT at its top level, once each. Writes nothing.
platform::Status CheckPacketArchive(const std::filesystem::path& archive);

// Makes a new archive at `archive` holding `file` under its own name at the
// top level (deflated). An earlier archive of that name is replaced.
platform::Status PackFile(const std::filesystem::path& archive, const std::filesystem::path& file);
// The same for several files, in their order.
platform::Status PackFiles(const std::filesystem::path& archive, const std::vector<std::filesystem::path>& files);

// The same two as runs in a worker thread.
std::unique_ptr<platform::ChildProcess> StartBuiltinUnpack(std::filesystem::path archive,
                                                           std::filesystem::path directory,
                                                           std::uint64_t knownSize = 0);
std::unique_ptr<platform::ChildProcess> StartBuiltinPack(std::filesystem::path archive,
                                                         std::vector<std::filesystem::path> files);

// What an ended run of StartBuiltinUnpack left out; empty for any other child.
std::vector<SkippedEntry> SkippedBy(const platform::ChildProcess* run);
// Why that run left out the file `name` (any case), when it did.
std::optional<std::string> WhySkipped(const platform::ChildProcess* run, std::string_view name);
// The members left out in one line for the status bar ("Left out of the
// packet: sub/1.ATT (it has a path)", the first three and how many more);
// folders themselves are not named. Empty when there are none.
std::string LeftOutText(const std::vector<SkippedEntry>& skipped);

}  // namespace packet
