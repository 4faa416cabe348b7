#pragma once
// Which message of an area a window means: its number, and its conference
// where that is known. "Personal" gathers several conferences, so there a
// number alone may name two messages; in a conference or "Replies" the
// number is enough. A poll, which has no number, is named by its place
// among the packet's polls.
#include <cstdint>
#include <optional>

#include "packet/MessageData.h"

struct MessageKey {
    MessageKey(std::int32_t number) : number(number) {}  // NOLINT: a number alone names the message
    MessageKey(const packet::MessageHeader& record) : number(record.Number), conference(record.Conference) {}  // NOLINT
    MessageKey(std::int32_t number, std::uint16_t conference) : number(number), conference(conference) {}

    // Poll `index` of the packet's polls (packet::Voting::Polls()).
    static MessageKey Poll(int index) {
        MessageKey key(0);
        key.poll = index;
        return key;
    }

    std::int32_t number;
    std::optional<std::uint16_t> conference;
    int poll = -1;  // a poll's place among the packet's polls; -1 for a message

    bool IsPoll() const { return poll >= 0; }
    // The record of `area`, made the area's current one; null when it is not there (and for a poll).
    packet::MessageHeader* Find(packet::MessageData& packet, int area) const {
        if (IsPoll()) return nullptr;
        return conference ? packet.Cursors().FindMessage(area, *conference, number) : packet.Cursors().FindMessage(area, number);
    }
    // The same number, and the same conference where both know theirs; the same poll.
    bool Matches(const MessageKey& other) const {
        if (IsPoll() || other.IsPoll()) return poll == other.poll;
        return number == other.number && (!conference || !other.conference || *conference == *other.conference);
    }
    bool Names(const packet::MessageHeader& record) const {
        return !IsPoll() && record.Number == number && (!conference || record.Conference == *conference);
    }
};
