#pragma once
// Reply threads of one message list, after the threading that mail readers
// have used since Netscape: one container per message, its parent found by
// In-Reply-To (the original's Message-ID) or else by the reference number
// (the original's number in the same conference). An original that is not
// in the list is kept as an empty container, so that its replies still
// stand together; a link that would close a cycle, and a reply to itself,
// are refused. Siblings are ordered by date and number at the end.
//
// The lines come out depth first: each thread's original, then its replies,
// the threads themselves in the order of the list they were made from.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace packet {
class MessageData;
struct MessageHeader;
}  // namespace packet

namespace find {

// One message as the threading sees it.
struct ThreadItem {
    std::uint16_t conference = 0;
    std::int32_t number = 0;
    std::int32_t reference = 0;  // 0: answers nothing
    std::string messageId;       // empty when the packet gives none
    std::string inReplyTo;
    std::int64_t when = 0;       // packet::qwk::DateKey
};

struct ThreadLine {
    int item;    // index into the items
    int depth;   // 0 for a thread's first line
    int thread;  // 0, 1, 2 ... in the order of the lines
};

class Threads {
public:
    // `items` in the order of their list.
    explicit Threads(std::span<const ThreadItem> items);

    // Every item exactly once.
    const std::vector<ThreadLine>& Lines() const { return lines_; }
    // The item's original in the list; -1 when it has none there.
    int Original(int item) const;
    // The place of the item in Lines(); -1 for an index outside the items.
    int LineOf(int item) const;
    // The item after (before) this one in its thread; -1 at the thread's end.
    int NextInThread(int item) const;
    int PreviousInThread(int item) const;

private:
    std::vector<ThreadLine> lines_;
    std::vector<int> lineOf_;
    std::vector<int> original_;
};

// The records of an area's list in its order, and their thread items.
struct AreaThreads {
    std::vector<const packet::MessageHeader*> records;
    Threads threads;
};
AreaThreads ThreadArea(const packet::MessageData& packet, int area);

// The place among `records` of the one of `message`'s conference and
// number; -1 when none is.
int IndexOfRecord(std::span<const packet::MessageHeader* const> records, const packet::MessageHeader& message);

// The item of one record.
ThreadItem ItemOf(const packet::MessageData& packet, const packet::MessageHeader& record);
// The threads of records given in their list's order.
Threads ThreadsOf(const packet::MessageData& packet, std::span<const packet::MessageHeader* const> records);

// One line of an area's message list, in the order the list shows it.
struct ListLine {
    const packet::MessageHeader* record;
    int depth;  // a reply's place in its thread; 0 without threads
};
// The area's list as its window shows it: with threads, each thread
// together (the lines of ThreadArea); else the list's own order.
std::vector<ListLine> ShownList(const packet::MessageData& packet, int area, bool threaded);
// The place of `record` among the lines; -1 when it is not one of them.
int LineOfRecord(std::span<const ListLine> lines, const packet::MessageHeader* record);

}  // namespace find
