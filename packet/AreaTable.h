#pragma once
// The areas of an open packet and the message list of each, whatever the
// packet's format: the conferences, then "Personal" (the messages to the
// user) and "Replies" (the user's own). The table owns the records; an
// area's records form a doubly linked list in the list order; windows keep
// plain pointers to records, which stay valid until the table is cleared or
// the record deleted.
//
// An area index is valid from 0 to GetAreaCount() - 1; every operation
// answers a bad index with a neutral result (0, -1, false or null).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "packet/FixedText.h"
#include "packet/ListOrder.h"
#include "packet/MessageHeader.h"
#include "packet/RecordStore.h"
#include "packet/TextPool.h"
#include "packet/Voting.h"

namespace packet {

class AreaTable {
public:
    static constexpr std::size_t kAreaTableSize = 500;
    static constexpr int kMaxConferences = 495;
    using Batch = std::vector<MessageHeader*>;

    // --- The areas ---
    int GetAreaCount() const { return AreaCount; }
    // The areas every packet has after its conferences; -1 while the table is empty.
    int PersonalArea() const { return AreaCount >= 2 ? AreaCount - 2 : -1; }
    int RepliesArea() const { return AreaCount - 1; }
    bool ValidArea(int area) const { return area >= 0 && area < AreaCount; }
    // Nullopt for a bad index.
    std::optional<AreaInfo> GetAreaInfo(int area) const;
    int FindAreaByName(std::string_view name) const;
    int FindAreaByNumber(std::int16_t number) const;
    int GetMessageCount(int area) const;
    // The AreaFlag bits of the area (0 without any, or for a bad index).
    std::uint8_t GetAreaFlags(int area) const;
    // The area entry itself, for read-only walks of a list; null for a bad index.
    const AreaRecord* GetArea(int area) const;
    // The same for the reader that fills it.
    AreaRecord* EditArea(int area) { return ValidArea(area) ? &Areas[area] : nullptr; }
    // The record of the area with that number (and conference: "Personal"
    // gathers several conferences, so a number alone may name two of its
    // records); null when there is none.
    MessageHeader* Find(int area, std::int32_t number) const;
    MessageHeader* Find(int area, std::uint16_t conference, std::int32_t number) const;

    // --- Filling the table ---
    // Frees every record and every area.
    void Clear();
    void AddArea(std::string name, std::int16_t number, AreaKind kind = AreaKind::Conference);
    // Conferences of `numbers` that the table lacks, named "Conference N"
    // and marked Unlisted, before "Personal" and "Replies" (which keep their
    // records and take their new places as numbers); returns how many were
    // added.
    int AddUnlistedAreas(const std::vector<std::uint16_t>& numbers);
    // A fresh record of the table, linked nowhere yet.
    MessageHeader* NewRecord() { return store_.New(); }
    RecordStore& Store() { return store_; }
    TextPool& Pool() { return pool_; }

    // --- The lists ---
    const ListOrder& GetListOrder() const { return order_; }
    // Sorts every list in `order` from now on (records keep their places in
    // memory, Position is renumbered). An arrival order leaves the lists as
    // they are.
    void SetListOrder(const ListOrder& order);
    // Adds the record to the area's list by the list order (records with
    // equal keys stand in the reverse of their insertion order; an arrival
    // order appends). Does not renumber Position. The table keeps the
    // record's fields in a record of its own, which it returns; null (and
    // the record freed) for a bad index.
    MessageHeader* InsertSorted(int area, std::unique_ptr<MessageHeader> record);
    // The same list as InsertSorted of each record in turn, in O(n log n);
    // renumbers Position as well.
    void InsertAllSorted(int area, std::vector<std::unique_ptr<MessageHeader>> records);
    // InsertSorted and InsertAllSorted of records already in the table.
    MessageHeader* Link(int area, MessageHeader* record);
    void LinkAllSorted(int area, Batch records);
    // Empties the area's list; its records are the caller's to free.
    void Unlink(int area);
    // Removes every record of the area whose Number equals `number`; false
    // when there was none.
    bool DeleteMessage(int area, std::int32_t number);
    // Position 1, 2, 3 ... from First.
    void Renumber(int area);

    // --- What a record holds beyond its fields ---
    // The text once read or given; a slot to fill when there is none yet.
    std::optional<std::string>& TextSlot(const MessageHeader& record) const { return held_[&record].text; }
    // The text held for the record; null when none is.
    const std::string* HeldText(const MessageHeader& record) const;
    void KeepText(const MessageHeader& record, std::string text) const { held_[&record].text = std::move(text); }
    // A password the record's file cannot give again (a reply's).
    const FixedText<12>* HeldPassword(const MessageHeader& record) const;
    void KeepPassword(const MessageHeader& record, std::string_view password) { held_[&record].password = password; }
    // Lets go of what the records of the area hold.
    void ForgetHeld(int area);

    // --- Polls and votes ---
    // The packet's VOTING.DAT: its polls (whose records no list holds) with
    // their tallies, and the up- and down-votes on its messages.
    const Voting& Votes() const { return voting_; }
    void SetVotes(Voting voting) { voting_ = std::move(voting); }

private:
    struct Held {
        std::optional<std::string> text;
        std::optional<FixedText<12>> password;
    };

    // The records and their short texts; the pool outlives the records.
    TextPool pool_;
    RecordStore store_;
    mutable std::unordered_map<const MessageHeader*, Held> held_;
    std::array<AreaRecord, kAreaTableSize> Areas{};
    std::int16_t AreaCount = 0;
    ListOrder order_;
    Voting voting_;
};

}  // namespace packet
