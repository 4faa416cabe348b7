/*
 * Finds the messages connected to one seed message and puts them in thread order. PacketLinks
 * indexes the packet's conference messages by identifier, parent and number; Gathering asks it and
 * the archive for the links of each member until no new member turns up, then sorts and threads
 * them. The two WholeThread functions differ in their seed, which must be added before
 * Gathering::Thread runs. The result points at the packet's own records and is good only as long
 * as they are.
 */
#include "archive/WholeThread.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <unordered_map>

#include "find/Threads.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "platform/Cp437.h"

namespace archive {

namespace {

using NumberKey = std::pair<std::uint16_t, std::int32_t>;

// The packet's messages of the conferences, with what links them.
class PacketLinks {
public:
    // `packet` null: none.
    explicit PacketLinks(const packet::MessageData* packet) {
        // The indexes then stay empty: Linked finds nothing and Holding gives -1.
        if (packet == nullptr) return;
        const packet::AreaTable& areas = packet->Areas();
        for (int area = 0; area < areas.PersonalArea(); ++area) {
            const packet::AreaRecord* entry = areas.GetArea(area);
            for (const packet::MessageHeader* r = entry != nullptr ? entry->First : nullptr; r != nullptr;
                 r = r->Next) {
                // `records` and `items` grow together, so one index serves both, and it is what
                // the maps hold.
                const int index = static_cast<int>(records.size());
                records.push_back(r);
                items.push_back(find::ItemOf(*packet, *r));
                const find::ThreadItem& item = items.back();
                // When two messages carry the same identifier, emplace keeps the first; the other
                // maps collect all their messages.
                if (!item.messageId.empty()) byId_.emplace(item.messageId, index);
                if (!item.inReplyTo.empty()) byParentId_[item.inReplyTo].push_back(index);
                byNumber_[{item.conference, item.number}].push_back(index);
                // Reference 0 stands for none. Indexing it would tie all messages without a
                // reference into one thread.
                if (item.reference != 0) byReference_[{item.conference, item.reference}].push_back(index);
            }
        }
    }

    // The packet's messages `item` links to directly, as Archive::Linked.
    std::vector<int> Linked(const find::ThreadItem& item) const {
        // May name a message twice, or `item` itself, which is among its own parent's replies;
        // AddRecord drops these.
        std::vector<int> linked;
        const auto add = [&linked](const auto& map, const auto& key) {
            if (auto it = map.find(key); it != map.end())
                linked.insert(linked.end(), it->second.begin(), it->second.end());
        };
        // By identifier: the parent, the other replies to that parent, and below, the replies to
        // `item`.
        if (!item.inReplyTo.empty()) {
            if (auto it = byId_.find(item.inReplyTo); it != byId_.end()) linked.push_back(it->second);
            add(byParentId_, item.inReplyTo);
        }
        if (!item.messageId.empty()) add(byParentId_, item.messageId);
        // By number, within the conference: a message 12 with reference 10 brings in number 10,
        // the messages that refer to 10, and those that refer to 12.
        if (item.reference != 0) {
            add(byNumber_, NumberKey{item.conference, item.reference});
            add(byReference_, NumberKey{item.conference, item.reference});
        }
        add(byReference_, NumberKey{item.conference, item.number});
        return linked;
    }

    // The packet's record of an archived message, -1 when the packet does
    // not hold it: the same conference, number, time and identifier.
    int Holding(const find::ThreadItem& archived) const {
        const auto it = byNumber_.find({archived.conference, archived.number});
        if (it == byNumber_.end()) return -1;
        // Several records may share a conference and number, so time and identifier decide between
        // them.
        for (const int index : it->second) {
            const find::ThreadItem& mine = items[static_cast<std::size_t>(index)];
            if (mine.when == archived.when && mine.messageId == archived.messageId) return index;
        }
        return -1;
    }

    std::vector<const packet::MessageHeader*> records;
    std::vector<find::ThreadItem> items;

private:
    std::unordered_map<std::string, int> byId_;
    std::unordered_map<std::string, std::vector<int>> byParentId_;
    // Ordered maps, because the standard library has no hash for a pair.
    std::map<NumberKey, std::vector<int>> byNumber_;
    std::map<NumberKey, std::vector<int>> byReference_;
};

// Gathers the thread's members from a seed, step by step through what
// links them in the packet and in the archive, then threads them.
class Gathering {
public:
    Gathering(Archive* archive, const packet::MessageData* packet, std::string board)
        : archive_(archive), links_(packet), board_(std::move(board)) {}

    const PacketLinks& Links() const { return links_; }
    void AddRecord(int index) {
        // The map serves as a set: emplace reports true only the first time an index comes, so
        // each record joins once and the gathering comes to an end.
        if (inPacket_.emplace(index, true).second) {
            members_.push_back({index, 0, links_.items[static_cast<std::size_t>(index)]});
        }
    }
    void AddArchived(std::int64_t id, const find::ThreadItem& item) {
        // A message held on both sides enters as the packet's record, so it is not listed twice.
        if (const int held = links_.Holding(item); held >= 0) {
            AddRecord(held);
        } else if (inArchive_.emplace(id, true).second) {
            members_.push_back({-1, id, item});
        }
    }
    // A message neither of the packet's conferences nor archived (a reply
    // of "Replies"), given back as `record`.
    void AddOther(const packet::MessageHeader& record, const find::ThreadItem& item) {
        // This member has neither an index nor an id, and Thread falls back on `other_` for it.
        // There is room for one only.
        other_ = &record;
        members_.push_back({-1, 0, item});
    }

    platform::Result<std::vector<ThreadMessage>> Thread() {
        // `members_` grows during the loop, so its size is read anew each round. With 2 replying
        // to 1, and 3 to 2, seed 3 brings in 2, then 2 brings in 1, and 1 adds nothing new, which
        // ends it.
        for (std::size_t next = 0; next < members_.size(); ++next) {
            // A copy, not a reference: adding members may move the vector's storage while the item
            // is still in use.
            const find::ThreadItem item = members_[next].item;
            for (const int index : links_.Linked(item)) AddRecord(index);
            if (archive_ == nullptr) continue;
            const platform::Result<std::vector<LinkedMessage>> linked = archive_->Linked(board_, item);
            // A failure in the archive fails the whole call; no partial thread is returned.
            if (!linked) return linked.status();
            for (const LinkedMessage& m : linked.value()) AddArchived(m.id, m.item);
        }
        // In the order they were written, then threaded as a message list is.
        std::vector<int> order(members_.size());
        std::iota(order.begin(), order.end(), 0);
        // Only positions are sorted, `members_` stays put. Messages of equal time keep the order
        // in which they were found.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return members_[a].item.when < members_[b].item.when; });
        std::vector<find::ThreadItem> items;
        for (const int i : order) items.push_back(members_[static_cast<std::size_t>(i)].item);
        const find::Threads threads(items);
        std::vector<ThreadMessage> thread;
        for (const find::ThreadLine& line : threads.Lines()) {
            // `line.item` counts in the sorted list and goes through `order` to reach the member:
            // with order {2, 0, 1}, item 0 is member 2.
            const Member& m = members_[static_cast<std::size_t>(order[static_cast<std::size_t>(line.item)])];
            ThreadMessage shown;
            shown.depth = line.depth;
            // Members with an id come from an archive, so `archive_` is not null here.
            if (m.archived != 0) {
                platform::Result<Found> found = archive_->Summary(m.archived);
                if (!found) return found.status();
                shown.archived = std::move(found.value());
            } else {
                shown.record = m.record >= 0 ? links_.records[static_cast<std::size_t>(m.record)] : other_;
            }
            thread.push_back(std::move(shown));
        }
        return thread;
    }

private:
    // The packet's by their index, the archive's by id.
    struct Member {
        // At most one of `record` and `archived` is set: -1 means no packet record, 0 no archived
        // message.
        int record = -1;
        std::int64_t archived = 0;
        find::ThreadItem item;
    };

    Archive* archive_;
    PacketLinks links_;
    std::string board_;
    std::vector<Member> members_;
    std::map<int, bool> inPacket_;
    std::map<std::int64_t, bool> inArchive_;
    const packet::MessageHeader* other_ = nullptr;
};

}  // namespace

platform::Result<std::vector<ThreadMessage>> WholeThread(Archive* archive, const packet::MessageData& packet,
                                                         const packet::MessageHeader& message) {
    Gathering gathering(archive, &packet, platform::DecodeCp437(packet.GetBbsId()));
    // A message outside the conferences has no index, but its links still draw in the messages
    // around it.
    if (const int own = find::IndexOfRecord(gathering.Links().records, message); own >= 0) {
        gathering.AddRecord(own);
    } else {
        gathering.AddOther(message, find::ItemOf(packet, message));
    }
    return gathering.Thread();
}

platform::Result<std::vector<ThreadMessage>> WholeThread(Archive& archive, const packet::MessageData* packet,
                                                         std::int64_t id) {
    const platform::Result<StoredMessage> seed = archive.Message(id);
    if (!seed) return seed.status();
    const Found& f = seed->found;
    // A packet of another board is left out: its conference and message numbers could match by
    // chance.
    if (packet != nullptr && platform::DecodeCp437(packet->GetBbsId()) != f.board) packet = nullptr;
    Gathering gathering(&archive, packet, f.board);
    // If the packet holds the seed too, AddArchived puts the packet's record in its place.
    gathering.AddArchived(id, {f.conference, f.number, seed->reference, f.messageId, seed->inReplyTo,
                               packet::qwk::DateKey(seed->date, seed->time)});
    return gathering.Thread();
}

}  // namespace archive
