#pragma once
// Where the windows stand in the lists of an area table: each area's
// current record (the one shown or last stepped to) and whether its message
// list is open. Kept apart from the table: a table has no current record.
#include <array>
#include <cstdint>

#include "packet/AreaTable.h"

namespace packet {

class ListCursors {
public:
    explicit ListCursors(const AreaTable& areas) : areas_(areas) {}

    // Null before the first step, and for a bad index.
    MessageHeader* CurrentMessage(int area) const;
    // The record of that number (and conference), made current; null when
    // there is none.
    MessageHeader* FindMessage(int area, std::int32_t number);
    MessageHeader* FindMessage(int area, std::uint16_t conference, std::int32_t number);
    // The first record when none is current, else the one after (before) it,
    // made current; null at the end of the list, the current one staying.
    MessageHeader* NextMessage(int area);
    MessageHeader* PreviousMessage(int area);
    void ResetCurrent(int area);
    // Every area: no current record and no list open.
    void ResetAll();

    bool IsListOpen(int area) const { return areas_.ValidArea(area) && open_[static_cast<std::size_t>(area)]; }
    void SetListOpen(int area);
    void ClearListOpen(int area);

private:
    MessageHeader*& Current(int area) { return current_[static_cast<std::size_t>(area)]; }

    const AreaTable& areas_;
    std::array<MessageHeader*, AreaTable::kAreaTableSize> current_{};
    std::array<bool, AreaTable::kAreaTableSize> open_{};
};

}  // namespace packet
