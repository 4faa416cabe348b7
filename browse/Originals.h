#pragma once
// Where the original of a message of the open packet is: in the packet
// (the message's own area, else its conference's area, for a message shown
// in "Personal"), else among the archived messages of the packet's board
// (an earlier packet's). One rule for the read window's "RE Message#" link,
// Original Message and the thread window.
//
// The archive is opened at the first look-up that needs it, never on the
// way to the area list, and kept open; each look-up is one indexed query.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "archive/Archive.h"

namespace packet {
struct MessageHeader;
}  // namespace packet

namespace model {
class PacketModel;
}

// The archive as the windows look things up in it. One that is not there
// (yet: the first import may still be running) is looked for again at the
// next look-up.
class ArchiveReader {
public:
    explicit ArchiveReader(std::filesystem::path file = archive::DefaultPath()) : file_(std::move(file)) {}
    // Null while there is no archive or it cannot be opened.
    archive::Archive* Get();

private:
    std::filesystem::path file_;
    std::unique_ptr<archive::Archive> archive_;
};

struct OriginalPlace {
    int area = -1;  // in the packet: the area it is shown in
    const packet::MessageHeader* record = nullptr;
    std::int64_t archived = 0;  // else the archive's id of it
    bool Reachable() const { return record != nullptr || archived != 0; }
};

class OriginalFinder {
public:
    explicit OriginalFinder(std::filesystem::path archiveFile = archive::DefaultPath())
        : archive_(std::move(archiveFile)) {}

    // In the open packet of `packets` (which keeps the areas' threads).
    OriginalPlace Find(model::PacketModel& packets, int area, const packet::MessageHeader& message);
    // The archive the originals are looked for in; null while there is none.
    archive::Archive* Archive() { return archive_.Get(); }

private:
    ArchiveReader archive_;
};
