/*
 * Keeps the packet's areas in an array and each area's messages in a doubly linked list of
 * records. The records belong to store_, while the lists only point at them; held_ keeps texts and
 * passwords for some records, found by the record's address. Records come in singly through Link
 * or many at once through LinkAllSorted, and both leave the same order. "Personal" and "Replies"
 * stand behind the conferences, so adding conferences moves them.
 */
#include "packet/AreaTable.h"

#include <algorithm>

namespace packet {

// Every record pointer handed out before is invalid afterwards. The list order in order_ is kept
// for the next packet.
void AreaTable::Clear() {
    // The loop resets only the entries in use, so it has to run before AreaCount goes to 0.
    for (int i = 0; i < AreaCount; ++i) Areas[i] = AreaRecord{};
    AreaCount = 0;
    held_ = decltype(held_)();  // clear() would keep the buckets of every text once held
    store_.Clear();
    pool_.Clear();
    voting_ = Voting();
}

// The array's bounds are left to the caller; AddUnlistedAreas checks kMaxConferences before each
// call.
void AreaTable::AddArea(std::string name, std::int16_t number, AreaKind kind) {
    AreaRecord& area = Areas[AreaCount++];
    area = AreaRecord{};
    area.Name = std::move(name);
    area.Number = number;
    area.Kind = kind;
}

// Adds the conferences missing from the list, lifting the two pseudo-areas off the end and putting
// them back behind. With three conferences, "Personal" is at 3 and "Replies" at 4; two additions
// move them to 5 and 6. Indices of the two taken before the call are stale then.
int AreaTable::AddUnlistedAreas(const std::vector<std::uint16_t>& numbers) {
    if (AreaCount < 2) return 0;
    const AreaRecord personal = std::move(Areas[PersonalArea()]);
    const AreaRecord replies = std::move(Areas[RepliesArea()]);
    // Cut back to the conferences, so the search below does not take a pseudo-area's number for a
    // listed conference.
    AreaCount = static_cast<std::int16_t>(PersonalArea());
    int added = 0;
    for (std::uint16_t number : numbers) {
        if (AreaCount >= kMaxConferences) break;
        const auto conference = static_cast<std::int16_t>(number);
        bool listed = false;
        // AreaCount grows with each addition, so a number given twice is found the second time and
        // added once.
        for (int i = 0; i < AreaCount && !listed; ++i) listed = Areas[i].Number == conference;
        if (listed) continue;
        AddArea("Conference " + std::to_string(conference), conference);
        Areas[AreaCount - 1].Unlisted = true;  // the one just added
        ++added;
    }
    // The pseudo-areas keep their records; their numbers are their new places.
    Areas[AreaCount] = personal;
    Areas[AreaCount].Number = AreaCount;
    ++AreaCount;
    Areas[AreaCount] = replies;
    Areas[AreaCount].Number = AreaCount;
    ++AreaCount;
    return added;
}

std::optional<AreaInfo> AreaTable::GetAreaInfo(int area) const {
    if (!ValidArea(area)) return std::nullopt;
    const AreaRecord& a = Areas[area];
    return AreaInfo{a.Name, a.MessageCount, a.Number, a.Kind};
}

int AreaTable::FindAreaByName(std::string_view name) const {
    for (int i = 0; i < AreaCount; ++i) {
        if (Areas[i].Name == name) return i;
    }
    return -1;
}

// The first match wins. A pseudo-area's number is its own index and may equal a conference's, but
// the conferences stand before it and are found first.
int AreaTable::FindAreaByNumber(std::int16_t number) const {
    for (int i = 0; i < AreaCount; ++i) {
        if (Areas[i].Number == number) return i;
    }
    return -1;
}

int AreaTable::GetMessageCount(int area) const { return ValidArea(area) ? Areas[area].MessageCount : 0; }

std::uint8_t AreaTable::GetAreaFlags(int area) const { return ValidArea(area) ? Areas[area].Flags : 0; }

const AreaRecord* AreaTable::GetArea(int area) const { return ValidArea(area) ? &Areas[area] : nullptr; }

MessageHeader* AreaTable::Find(int area, std::int32_t number) const {
    if (!ValidArea(area)) return nullptr;
    for (MessageHeader* r = Areas[area].First; r != nullptr; r = r->Next) {
        if (r->Number == number) return r;
    }
    return nullptr;
}

// For an area that mixes conferences, such as "Personal", where two messages may share a number.
MessageHeader* AreaTable::Find(int area, std::uint16_t conference, std::int32_t number) const {
    if (!ValidArea(area)) return nullptr;
    for (MessageHeader* r = Areas[area].First; r != nullptr; r = r->Next) {
        if (r->Number == number && r->Conference == conference) return r;
    }
    return nullptr;
}

// Removes every record of that number in this area; a copy in another area stays.
bool AreaTable::DeleteMessage(int area, std::int32_t number) {
    if (!ValidArea(area)) return false;
    AreaRecord& a = Areas[area];
    bool deleted = false;
    for (MessageHeader* r = a.First; r != nullptr;) {
        // Taken now, because r may be released before the loop steps on.
        MessageHeader* next = r->Next;
        if (r->Number == number) {
            if (r->Previous != nullptr) {
                r->Previous->Next = r->Next;
            } else {
                a.First = r->Next;
            }
            if (r->Next != nullptr) r->Next->Previous = r->Previous;
            // Must go before the record does: an entry left behind would pass its text to a later
            // record at the same address.
            held_.erase(r);
            RecordStore::Release(r);
            --a.MessageCount;
            deleted = true;
        }
        r = next;
    }
    Renumber(area);
    return deleted;
}

// The contents move into a record of store_, so the pointer to use afterwards is the one returned,
// not the one given.
MessageHeader* AreaTable::InsertSorted(int area, std::unique_ptr<MessageHeader> owned) {
    if (!ValidArea(area) || !owned) return nullptr;
    MessageHeader* record = store_.New();
    *record = std::move(*owned);
    return Link(area, record);
}

// Links the record in but sets no Position; those are right again only after Renumber.
MessageHeader* AreaTable::Link(int area, MessageHeader* record) {
    AreaRecord& a = Areas[area];
    ++a.MessageCount;
    record->Next = nullptr;
    record->Previous = nullptr;
    if (a.First == nullptr) {
        a.First = record;
        return record;
    }
    MessageHeader* last = nullptr;
    for (MessageHeader* hand = a.First; hand != nullptr; last = hand, hand = hand->Next) {
        // The record goes before the first one it need not follow, which puts it ahead of equal
        // keys: a 20 put into 10, 20, 20 becomes the second entry.
        if (!order_.GoesAfter(*hand, *record)) {
            record->Next = hand;
            record->Previous = hand->Previous;
            if (hand->Previous != nullptr) {
                hand->Previous->Next = record;
            } else {
                a.First = record;
            }
            hand->Previous = record;
            return record;
        }
    }
    // The list was not empty, so last points at its final record.
    last->Next = record;
    record->Previous = last;
    return record;
}

void AreaTable::InsertAllSorted(int area, std::vector<std::unique_ptr<MessageHeader>> records) {
    if (!ValidArea(area) || records.empty()) return;
    Batch stored;
    stored.reserve(records.size());
    for (auto& r : records) {
        MessageHeader* record = store_.New();
        *record = std::move(*r);
        stored.push_back(record);
    }
    LinkAllSorted(area, std::move(stored));
}

// Does in one sort what Link would do with a walk for each record. The records must already live
// in store_, since only pointers are kept.
void AreaTable::LinkAllSorted(int area, Batch records) {
    if (!ValidArea(area) || records.empty()) return;
    AreaRecord& a = Areas[area];
    std::vector<MessageHeader*> order;
    order.reserve(records.size() + static_cast<std::size_t>(a.MessageCount));
    auto takeList = [&] {
        for (MessageHeader* r = a.First; r != nullptr; r = r->Next) order.push_back(r);
    };
    if (order_.KeepsArrivalOrder()) {
        // Every insertion appends.
        takeList();
        order.insert(order.end(), records.begin(), records.end());
    } else {
        // A new record goes before the equal keys already there, so equal
        // keys end in the reverse of their insertion order: the later
        // insertions first, then the list as it stood. A stable sort keeps that.
        order.insert(order.end(), records.rbegin(), records.rend());
        takeList();
        // With A in the list and B, then C coming in, all of equal key, the vector holds C, B, A
        // and the sort leaves it so, just as two calls of Link would.
        std::stable_sort(order.begin(), order.end(),
                         [this](const MessageHeader* x, const MessageHeader* y) { return order_.GoesAfter(*x, *y); });
    }
    // Every link is made anew, since the old ones still show the order before the merge.
    MessageHeader* previous = nullptr;
    std::int32_t position = 1;
    for (MessageHeader* r : order) {
        r->Previous = previous;
        r->Next = nullptr;
        r->Position = position++;
        if (previous != nullptr) previous->Next = r;
        previous = r;
    }
    a.First = order.front();
    a.MessageCount = static_cast<std::int32_t>(order.size());
}

// Only the list is dropped: the records stay in store_ and their entries in held_. ForgetHeld
// finds its records through the list, so it has to run before this.
void AreaTable::Unlink(int area) {
    if (!ValidArea(area)) return;
    Areas[area].First = nullptr;
    Areas[area].MessageCount = 0;
}

void AreaTable::SetListOrder(const ListOrder& order) {
    order_ = order;
    // Going back to arrival order does not restore it: the lists stay as they stand, and the new
    // order applies to later insertions.
    if (order.KeepsArrivalOrder()) return;
    std::vector<MessageHeader*> records;
    for (int i = 0; i < AreaCount; ++i) {
        AreaRecord& a = Areas[i];
        if (a.First == nullptr) continue;
        records.clear();
        for (MessageHeader* r = a.First; r != nullptr; r = r->Next) records.push_back(r);
        // Equal keys keep the order they have now. Only links and positions change, so pointers to
        // records stay good.
        std::stable_sort(records.begin(), records.end(),
                         [this](const MessageHeader* x, const MessageHeader* y) { return order_.Before(*x, *y); });
        MessageHeader* previous = nullptr;
        for (MessageHeader* r : records) {
            r->Previous = previous;
            r->Next = nullptr;
            if (previous != nullptr) previous->Next = r;
            previous = r;
        }
        a.First = records.front();
        Renumber(i);
    }
}

// Positions count from 1 along the list, with no gaps.
void AreaTable::Renumber(int area) {
    if (!ValidArea(area)) return;
    std::int32_t position = 1;
    for (MessageHeader* r = Areas[area].First; r != nullptr; r = r->Next) r->Position = position++;
}

const std::string* AreaTable::HeldText(const MessageHeader& record) const {
    const auto held = held_.find(&record);
    // An entry may hold a password and no text, so finding it is not enough.
    return held != held_.end() && held->second.text ? &*held->second.text : nullptr;
}

const FixedText<12>* AreaTable::HeldPassword(const MessageHeader& record) const {
    const auto held = held_.find(&record);
    return held != held_.end() && held->second.password ? &*held->second.password : nullptr;
}

// Forgets the held texts and passwords of the area's records; the records themselves stay in the
// list.
void AreaTable::ForgetHeld(int area) {
    if (held_.empty() || !ValidArea(area)) return;
    for (const MessageHeader* r = Areas[area].First; r != nullptr; r = r->Next) held_.erase(r);
}

}  // namespace packet
