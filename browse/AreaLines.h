#pragma once
// An area's message list as its window shows it, for the list window and
// for the read window's Next and Previous, which walk the same order: the
// lines of the area's records in the packet's list order (without those the
// user's filter hides), with threads each thread's original followed by its
// replies, and the rows sorted by the
// lists' order (a threaded list keeps the order its threads were made in).
#include <functional>
#include <optional>
#include <vector>

#include "browse/MessageKey.h"
#include "browse/MessageListModel.h"

namespace model {
class ArchiveMarks;
class PacketModel;
}  // namespace model
namespace packet {
class MessageData;
struct ListOrder;
}  // namespace packet

namespace browse {

// "Show Threads" is on.
bool ThreadsShown();

// The lines of `area`, as threads when `threaded`, the area's polls after
// its messages and in "Replies" the votes queued for the board after the
// replies; with `marks`, without the messages the filter hides, the marked
// and starred ones so.
std::vector<MessageListModel::Line> AreaLines(const packet::MessageData& packet, int area, bool threaded,
                                              model::ArchiveMarks* marks);
// The polls of `area`, by their places among the packet's polls.
std::vector<int> PollsOf(const packet::MessageData& packet, int area);
// The lines of `area` that are no messages: its polls, or the queued votes of "Replies".
int ItemsOf(const packet::MessageData& packet, int area);

// Sorts `list` by `order` (nothing for threads, which keep their order);
// the column it sorts by, -1 for the list's own order.
int ShowInOrder(MessageListModel& list, const packet::ListOrder& order);

// The areas the reading walks through, one after another: those with
// messages but "Replies", in the read window's drop-down order
// (alphabetical without regard to case).
std::vector<int> ReadingOrder(const packet::MessageData& packet);

// A message of an area's list.
struct ListPlace {
    int area = -1;
    MessageKey key{0};
};
// The first message not read yet at or after row `from` of `area`'s list
// as shown, else the first of the lists of the areas after it in `order`
// (wrapping round), else the first of `area`'s rows before `from`; nullopt
// when every message is read. `listOf` gives an area's list as shown (an
// area outside `order` is looked through from `from` on, then the areas of
// `order` from the first).
using ListOf = std::function<const MessageListModel&(int area)>;
std::optional<ListPlace> FirstUnread(const std::vector<int>& order, int area, int from, const ListOf& listOf);

// An area's list, held by a window that shows none (the read window, when
// no open list is the one it steps through).
class AreaList {
public:
    // The list of `area` of the packet `model` holds as it is shown now:
    // made again when the packet, the area, its records, the threads, the
    // order or the filter are no longer those it was made for.
    const MessageListModel& Of(model::PacketModel& model, int area);
    // Made again when next asked for.
    void Forget() { area_ = -1; }

private:
    MessageListModel model_;
    const packet::MessageData* packet_ = nullptr;
    int area_ = -1;
    bool threaded_ = false;
    int count_ = 0;
    int orderKey_ = 0;
    int filter_ = 0;
};

}  // namespace browse
