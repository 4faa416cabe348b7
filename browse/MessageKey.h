#pragma once
// Which message of an area a window means: its number, and its conference
// where that is known. "Personal" gathers several conferences, so there a
// number alone may name two messages; in a conference or "Replies" the
// number is enough. A poll, which has no number, is named by its place
// among the packet's polls; a vote queued for the board (in "Replies") by
// its number among the queued votes.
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

    // The vote numbered `number` of the votes queued for the board (packet::QueuedVote::number).
    static MessageKey QueuedVote(std::int32_t number) {
        MessageKey key(0);
        key.queuedVote = number;
        return key;
    }

    std::int32_t number;
    std::optional<std::uint16_t> conference;
    int poll = -1;                 // a poll's place among the packet's polls; -1 for none
    std::int32_t queuedVote = -1;  // a queued vote's number; -1 for none

    bool IsPoll() const { return poll >= 0; }
    bool IsQueuedVote() const { return queuedVote >= 0; }
    // A message of the packet or a reply, not a poll or a queued vote.
    bool IsMessage() const { return !IsPoll() && !IsQueuedVote(); }
    // The record of `area`, made the area's current one; null when it is not there (and for a poll or a vote).
    packet::MessageHeader* Find(packet::MessageData& packet, int area) const {
        if (!IsMessage()) return nullptr;
        return conference ? packet.Cursors().FindMessage(area, *conference, number) : packet.Cursors().FindMessage(area, number);
    }
    // The same number, and the same conference where both know theirs; the same poll or vote.
    bool Matches(const MessageKey& other) const {
        if (!IsMessage() || !other.IsMessage()) return poll == other.poll && queuedVote == other.queuedVote;
        return number == other.number && (!conference || !other.conference || *conference == *other.conference);
    }
    bool Names(const packet::MessageHeader& record) const {
        return IsMessage() && record.Number == number && (!conference || record.Conference == *conference);
    }
};
