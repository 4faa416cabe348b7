#pragma once
// Which message of an area a window means: its number, and its conference
// where that is known. "Personal" gathers several conferences, so there a
// number alone may name two messages; in a conference or "Replies" the
// number is enough.
#include <cstdint>
#include <optional>

#include "packet/MessageData.h"

struct MessageKey {
    MessageKey(std::int32_t number) : number(number) {}  // NOLINT: a number alone names the message
    MessageKey(const packet::MessageHeader& record) : number(record.Number), conference(record.Conference) {}  // NOLINT
    MessageKey(std::int32_t number, std::uint16_t conference) : number(number), conference(conference) {}

    std::int32_t number;
    std::optional<std::uint16_t> conference;

    // The record of `area`, made the area's current one; null when it is not there.
    packet::MessageHeader* Find(packet::MessageData& packet, int area) const {
        return conference ? packet.Cursors().FindMessage(area, *conference, number) : packet.Cursors().FindMessage(area, number);
    }
    // The same number, and the same conference where both know theirs.
    bool Matches(const MessageKey& other) const {
        return number == other.number && (!conference || !other.conference || *conference == *other.conference);
    }
    bool Names(const packet::MessageHeader& record) const {
        return record.Number == number && (!conference || record.Conference == *conference);
    }
};
