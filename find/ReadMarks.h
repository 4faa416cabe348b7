#pragma once
// The read marks of one board that outlast its packets: which messages the
// user has read, by conference and message number, kept in the data
// directory as read/BBSID.ini (the BBS identifier made safe as for the reply
// files) and written whole through a temporary file.
//
// The file is a profile-like text of our own:
//
//   ; Zyvqwk read marks
//   [7]
//   Read=1-5,8,10-200
//
// a section per conference number, "Read=" lines of numbers and ranges
// (repeated lines add up). A file that does not keep to this form exactly is
// damaged and gives no marks at all; it is replaced at the next Store.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

#include "platform/Status.h"

namespace packet {
class MessageData;
}

namespace find {

class ReadMarks {
public:
    // $XDG_DATA_HOME/zyvqwk/read/STEM.ini for the board `bbsId`.
    static std::filesystem::path FileFor(std::string_view bbsId);

    // The marks of the file; none, and the reason, when it cannot be read
    // or is damaged. A missing file is no failure.
    static ReadMarks Load(const std::filesystem::path& file, platform::Status* status = nullptr);
    // Writes the marks atomically, making the directory when needed.
    platform::Status Store(const std::filesystem::path& file) const;

    bool Has(std::uint16_t conference, std::int32_t number) const;
    void Add(std::uint16_t conference, std::int32_t number);
    // Every mark of the conference below `lowest` goes.
    void DropBelow(std::uint16_t conference, std::int32_t lowest);
    std::size_t Count() const;
    bool operator==(const ReadMarks&) const = default;

    // Merges the packet's read flags in: for each conference with messages
    // in the packet, marks below its lowest number there go, and each of its
    // numbers there is marked exactly when a record of it is read. Other
    // conferences keep their marks. "Replies" does not count.
    void TakeFrom(const packet::MessageData& packet);
    // Sets the read flag of every record (outside "Replies") that has a
    // mark, or whose status says the board saw it read (StatusSaysRead).
    void GiveTo(packet::MessageData& packet) const;

private:
    // Numbers per conference, ascending, no repeats.
    std::map<std::uint16_t, std::vector<std::int32_t>> marks_;
};

// The QWK status bytes of messages the user had read on the board: '-'
// (public), '`' (comment to the sysop), '^' (password protected), '#' (group
// password).
bool StatusSaysRead(char status);

// The board's marks loaded into its newly read packet (see GiveTo), and
// stored back from it when it closes (see TakeFrom). A packet that was never
// loaded (no areas), or that changes no mark, leaves the file alone.
void RestoreReadMarks(packet::MessageData& packet);
platform::Status KeepReadMarks(const packet::MessageData& packet);

}  // namespace find
