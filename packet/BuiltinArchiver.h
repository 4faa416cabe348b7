#pragma once
// The archiver the program brings along, on libzip, for when no outside
// archiver is named. It unpacks only what a packet is: the plain files of the
// archive's top level. An entry with a path, a link (or any other special
// file), or one larger than EntrySizeLimit is skipped and never written.
//
// Started as a run, it works in a worker thread and presents itself as an
// outside archiver does: its files appear, then it ends with a status
// as an unzip does (0 done; 2 an entry was damaged, a file could not be
// written, or CONTROL.DAT or MESSAGES.DAT was skipped; 3 the archive could
// not be read), its failure told in words (FailureReason).
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Process.h"
#include "platform/Status.h"

namespace packet {

// The largest entry unpacked: 1 GiB, or 200 times the archive when that is less.
std::uint64_t EntrySizeLimit(std::uint64_t archiveSize);

struct SkippedEntry {
    std::string name;    // as the archive spells it
    std::string reason;  // "it has a path", "it is a link", ...
};

struct UnpackOutcome {
    int exitStatus = 0;
    std::vector<std::string> written;   // names of the files made, in archive order
    std::vector<SkippedEntry> skipped;  // entries left out, in archive order
    std::string report;                 // the failure in words; empty on success
};

// Unpacks `archive` into the existing `directory`, replacing files of the
// same names there (never following a link). `cancel`, when set, stops it
// between chunks.
UnpackOutcome UnpackArchive(const std::filesystem::path& archive, const std::filesystem::path& directory,
                            const std::atomic<bool>* cancel = nullptr);

// Makes a new archive at `archive` holding `file` under its own name at the
// top level (deflated). An earlier archive of that name is replaced.
platform::Status PackFile(const std::filesystem::path& archive, const std::filesystem::path& file);

// The same two as runs in a worker thread.
std::unique_ptr<platform::ChildProcess> StartBuiltinUnpack(std::filesystem::path archive,
                                                      std::filesystem::path directory);
std::unique_ptr<platform::ChildProcess> StartBuiltinPack(std::filesystem::path archive, std::filesystem::path file);

}  // namespace packet
