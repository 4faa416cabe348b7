/*
 * Groups a message list into reply threads and flattens them into display lines. The constructor
 * does the work in passes: it indexes the items, gives each reply a parent, sorts siblings, then
 * walks each tree depth first to fill the lines and the reverse lookups that the navigation
 * methods read. Items are known by their index throughout, so the records handed back must keep
 * the order they were threaded in. The free functions turn an area's records into items and map
 * lines back to records.
 */
#include "find/Threads.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "find/MessageView.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"

namespace find {

namespace {

// The conference fills the bits from 32 up and the number the low 32: conference 2, number 5 gives
// 0x200000005. The cast to unsigned 32 bits keeps a negative number from sign-extending over the
// conference.
std::uint64_t NumberKey(std::uint16_t conference, std::int32_t number) {
    return (static_cast<std::uint64_t>(conference) << 32) | static_cast<std::uint32_t>(number);
}

// The root of a container's tree, halving the path as it goes.
int RootOf(std::vector<int>& up, int node) {
    while (up[node] != node) {
        // Pointing the node at its grandparent shortens later walks. This rewrites links, so it
        // may run only on `up`, never on the real parents.
        up[node] = up[up[node]];
        node = up[node];
    }
    return node;
}

}  // namespace

Threads::Threads(std::span<const ThreadItem> items) {
    const int count = static_cast<int>(items.size());
    // Containers 0 .. count - 1 hold the items; empty ones follow.
    std::unordered_map<std::string, int> byId;
    std::unordered_map<std::uint64_t, int> byNumber;
    byId.reserve(items.size());
    byNumber.reserve(items.size());
    for (int i = 0; i < count; ++i) {
        // emplace keeps the first entry, so with duplicate IDs or numbers replies attach to the
        // earliest item in the list. Items without an ID are left out, or they would all share the
        // empty key.
        if (!items[i].messageId.empty()) byId.emplace(items[i].messageId, i);
        byNumber.emplace(NumberKey(items[i].conference, items[i].number), i);
    }

    std::vector<int> parent(items.size(), -1);
    std::vector<int> up(items.size());
    std::iota(up.begin(), up.end(), 0);
    std::unordered_map<std::string, int> missingById;
    std::unordered_map<std::uint64_t, int> missingByNumber;
    int containers = count;
    // The next free index is offered as the value and used up only if the key is new. `parent` and
    // `up` then grow together with `containers`, so one index fits all three. Two replies to the
    // same missing original get the same container.
    auto emptyContainer = [&](auto& map, const auto& key) {
        const auto [it, added] = map.emplace(key, containers);
        if (added) {
            ++containers;
            parent.push_back(-1);
            up.push_back(it->second);
        }
        return it->second;
    };

    for (int i = 0; i < count; ++i) {
        const ThreadItem& item = items[i];
        int p = -1;
        if (!item.inReplyTo.empty()) {
            if (auto it = byId.find(item.inReplyTo); it != byId.end()) p = it->second;
        }
        if (p < 0 && item.reference != 0) {
            if (auto it = byNumber.find(NumberKey(item.conference, item.reference)); it != byNumber.end()) {
                p = it->second;
            }
        }
        // Reached only when neither the ID nor the number found a listed item, so a reference
        // number that does resolve wins over an unknown ID.
        if (p < 0 && !item.inReplyTo.empty()) p = emptyContainer(missingById, item.inReplyTo);
        if (p < 0 && item.reference != 0) {
            p = emptyContainer(missingByNumber, NumberKey(item.conference, item.reference));
        }
        // Each container gets its parent once, so it is still the root of
        // its own tree here: the link closes a cycle exactly when the parent
        // is in that tree (a reply to itself included).
        if (p < 0 || RootOf(up, p) == i) continue;
        parent[i] = p;
        up[i] = p;
    }

    std::vector<std::vector<int>> children(static_cast<std::size_t>(containers));
    // Empty containers never get a parent themselves, so looking at the real items finds every
    // link.
    for (int i = 0; i < count; ++i) {
        if (parent[i] >= 0) children[parent[i]].push_back(i);
    }
    for (auto& siblings : children) {
        std::sort(siblings.begin(), siblings.end(), [&items](int a, int b) {
            if (items[a].when != items[b].when) return items[a].when < items[b].when;
            if (items[a].number != items[b].number) return items[a].number < items[b].number;
            // The index settles full ties, as std::sort does not keep equal elements in order.
            return a < b;
        });
    }

    // Threads in list order: an item without an original, or the empty
    // container of a missing original where its first reply stands.
    original_.assign(items.size(), -1);
    lineOf_.assign(items.size(), -1);
    lines_.reserve(items.size());
    std::vector<bool> started(static_cast<std::size_t>(containers), false);
    std::vector<std::pair<int, int>> stack;  // container, depth
    int thread = 0;
    for (int i = 0; i < count; ++i) {
        int root = -1;
        if (parent[i] < 0) {
            root = i;
        } else if (parent[i] >= count) {
            root = parent[i];
        } else {
            // A reply to a listed item starts no thread here; it is reached from its root, even
            // when it comes earlier in the list than its original.
            original_[i] = parent[i];
        }
        if (root < 0 || started[root]) continue;
        started[root] = true;
        // An empty container has no line: its replies stand at depth 0.
        const int base = root < count ? 0 : -1;
        stack.assign(1, {root, base});
        while (!stack.empty()) {
            // Copied, not referenced, because pop_back destroys the entry.
            const auto [node, depth] = stack.back();
            stack.pop_back();
            if (node < count) {
                lineOf_[node] = static_cast<int>(lines_.size());
                lines_.push_back({node, depth, thread});
            }
            const auto& below = children[node];
            // Pushed in reverse so that the earliest sibling is popped first, and its whole
            // subtree comes out before the next sibling.
            for (auto it = below.rbegin(); it != below.rend(); ++it) stack.emplace_back(*it, depth + 1);
        }
        ++thread;
    }
}

int Threads::Original(int item) const {
    return item >= 0 && item < static_cast<int>(original_.size()) ? original_[item] : -1;
}

int Threads::LineOf(int item) const {
    return item >= 0 && item < static_cast<int>(lineOf_.size()) ? lineOf_[item] : -1;
}

// A thread's lines are contiguous, so the neighbour belongs to it exactly when the thread numbers
// agree.
int Threads::NextInThread(int item) const {
    const int line = LineOf(item);
    if (line < 0 || line + 1 >= static_cast<int>(lines_.size())) return -1;
    const ThreadLine& next = lines_[line + 1];
    return next.thread == lines_[line].thread ? next.item : -1;
}

int Threads::PreviousInThread(int item) const {
    const int line = LineOf(item);
    // Covers both an unknown item (-1) and the very first line (0).
    if (line <= 0) return -1;
    const ThreadLine& previous = lines_[line - 1];
    return previous.thread == lines_[line].thread ? previous.item : -1;
}

// Compares conference and number rather than addresses, so a different record object for the same
// message is found too. The first match wins.
int IndexOfRecord(std::span<const packet::MessageHeader* const> records, const packet::MessageHeader& message) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i]->Number == message.Number && records[i]->Conference == message.Conference) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

ThreadItem ItemOf(const packet::MessageData& packet, const packet::MessageHeader& record) {
    ThreadItem item;
    item.conference = record.Conference;
    item.number = record.Number;
    item.reference = record.ReferenceNumber;
    item.messageId = MessageIdOf(packet, record);
    item.inReplyTo = InReplyToOf(packet, record);
    item.when = packet::qwk::DateKey(record.Date.view(), record.Time.view());
    return item;
}

namespace {

std::vector<const packet::MessageHeader*> RecordsOf(const packet::MessageData& packet, int area) {
    std::vector<const packet::MessageHeader*> records;
    if (const packet::AreaRecord* entry = packet.Areas().GetArea(area)) {
        // The count only sizes the reservation; the linked list decides what is returned. A
        // negative count is raised to 0, since the cast would make it enormous. An unknown area
        // yields an empty list.
        records.reserve(static_cast<std::size_t>(std::max(entry->MessageCount, 0)));
        for (const packet::MessageHeader* r = entry->First; r != nullptr; r = r->Next) records.push_back(r);
    }
    return records;
}

}  // namespace

Threads ThreadsOf(const packet::MessageData& packet, std::span<const packet::MessageHeader* const> records) {
    std::vector<ThreadItem> items;
    items.reserve(records.size());
    for (const packet::MessageHeader* r : records) items.push_back(ItemOf(packet, *r));
    // The result holds indexes and no reference to the items, so the local vector may go.
    return Threads(items);
}

AreaThreads ThreadArea(const packet::MessageData& packet, int area) {
    std::vector<const packet::MessageHeader*> records = RecordsOf(packet, area);
    Threads threads = ThreadsOf(packet, records);
    return {std::move(records), std::move(threads)};
}

std::vector<ListLine> ShownList(const packet::MessageData& packet, int area, bool threaded) {
    std::vector<ListLine> lines;
    if (!threaded) {
        const std::vector<const packet::MessageHeader*> records = RecordsOf(packet, area);
        lines.reserve(records.size());
        for (const packet::MessageHeader* r : records) lines.push_back({r, 0});
        return lines;
    }
    const AreaThreads threads = ThreadArea(packet, area);
    lines.reserve(threads.records.size());
    for (const ThreadLine& line : threads.threads.Lines()) {
        // `item` indexes the same records vector the threads were built from, which is why the two
        // travel together in AreaThreads.
        lines.push_back({threads.records[static_cast<std::size_t>(line.item)], line.depth});
    }
    return lines;
}

// Matches by address, unlike IndexOfRecord: an equal message held in another record is not found.
int LineOfRecord(std::span<const ListLine> lines, const packet::MessageHeader* record) {
    const auto it = std::find_if(lines.begin(), lines.end(), [record](const ListLine& line) { return line.record == record; });
    return it != lines.end() ? static_cast<int>(it - lines.begin()) : -1;
}

}  // namespace find
