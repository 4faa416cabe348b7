/*
 * Builds the lines of an area's message list from the packet's chain of records and picks the next
 * unread message across areas. AreaLines drops the records the filter hides, makes one line per
 * remaining record, in thread order if asked, and puts polls and queued votes at the end. AreaList
 * keeps one such list ready, rebuilding it through AreaLines and sorting it through ShowInOrder
 * when a stored value no longer matches. FirstUnread walks the order that a caller passes in, such
 * as the one ReadingOrder makes, and gets its lists through a callback.
 */
#include "browse/AreaLines.h"

#include <QString>
#include <algorithm>
#include <climits>
#include <utility>

#include "find/Threads.h"
#include "model/ArchiveMarks.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "platform/Settings.h"
#include "ui/Cp437Text.h"

namespace browse {

bool ThreadsShown() { return settings::Read(settings::ShowThreads) == 1; }

std::vector<MessageListModel::Line> AreaLines(const packet::MessageData& packet, int area, bool threaded,
                                              model::ArchiveMarks* marks) {
    // The pointers lead into the packet's own records. The chain is followed by Next, and an area
    // without an entry gives no records. Without marks nothing is filtered or starred.
    std::vector<const packet::MessageHeader*> records;
    const packet::AreaRecord* entry = packet.Areas().GetArea(area);
    const bool filtering = marks != nullptr && marks->Filtering();
    for (const packet::MessageHeader* r = entry != nullptr ? entry->First : nullptr; r != nullptr; r = r->Next) {
        if (!filtering || !marks->VerdictOf(area, *r).hidden) records.push_back(r);
    }
    std::vector<MessageListModel::Line> lines;
    const std::vector<int> polls = PollsOf(packet, area);
    // Queued votes are not counted in here; they only make the vector grow in "Replies".
    lines.reserve(records.size() + polls.size());
    auto addPolls = [&] {
        for (const int poll : polls) lines.push_back(MessageListModel::MakePollLine(packet, poll, area));
        if (area != packet.Areas().RepliesArea()) return;
        for (const packet::QueuedVote& vote : packet.Replies().QueuedVotes()) {
            lines.push_back(MessageListModel::MakeQueuedVoteLine(vote, area));
        }
    };
    // The filter's mark and the star, where the archive gives any.
    const auto make = [&](const packet::MessageHeader& record) {
        MessageListModel::Line line = MessageListModel::MakeLine(record, &packet, area);
        if (marks != nullptr) {
            line.marked = filtering && marks->VerdictOf(area, record).marked;
            line.starred = marks->IsStarred(area, record);
        }
        return line;
    };
    if (!threaded) {
        for (const packet::MessageHeader* record : records) lines.push_back(make(*record));
        addPolls();
        return lines;
    }
    // The lines above the one in hand, each with its depth: its parent is the
    // nearest one less deep (none where the original is not in the list).
    const find::Threads threads = find::ThreadsOf(packet, records);
    std::vector<std::pair<int, int>> above;
    for (const find::ThreadLine& thread : threads.Lines()) {
        // thread.item is a position in records, the vector given to ThreadsOf, so records must not
        // be reordered or shortened between that call and this loop.
        MessageListModel::Line line = make(*records[static_cast<std::size_t>(thread.item)]);
        while (!above.empty() && above.back().first >= thread.depth) above.pop_back();
        // With depths 0, 1, 2, 1 the fourth line drops the entries of depth 2 and 1 from the
        // stack, and its parent is 0, the index of the first line.
        line.parent = above.empty() ? -1 : above.back().second;
        // The size before the push is the index this line is about to get, so this has to come
        // before lines.push_back.
        above.emplace_back(thread.depth, static_cast<int>(lines.size()));
        lines.push_back(std::move(line));
    }
    // Added after the threads, so the parent indexes already stored stay right.
    addPolls();
    return lines;
}

std::vector<int> ReadingOrder(const packet::MessageData& packet) {
    std::vector<std::pair<QString, int>> named;
    const packet::AreaTable& areas = packet.Areas();
    for (int area = 0; area < areas.GetAreaCount(); ++area) {
        if (area == areas.RepliesArea() || areas.GetMessageCount(area) == 0) continue;
        named.emplace_back(ui::FromCp437(areas.GetArea(area)->Name), area);
    }
    // Names that differ only in case fall back to a case-sensitive comparison; fully equal names
    // keep the packet's order, because the sort is stable.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        const int folded = a.first.compare(b.first, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.first < b.first;
    });
    std::vector<int> order;
    order.reserve(named.size());
    for (const auto& [name, area] : named) order.push_back(area);
    return order;
}

namespace {

// The first row from `from` to `to` whose message is not read yet.
std::optional<MessageKey> UnreadIn(const MessageListModel& list, int from, int to) {
    // Rows are places in the shown order and are turned into line indexes through Shown(). The
    // range excludes `to`, which is cut to the list's length, so INT_MAX means up to the end.
    const std::vector<int>& shown = list.Shown();
    to = std::min(to, static_cast<int>(shown.size()));
    for (int row = std::max(from, 0); row < to; ++row) {
        const MessageListModel::Line& line = list.LineAt(shown[static_cast<std::size_t>(row)]);
        // A line with a record takes its state from the record itself; a line without one, such as
        // a poll, has only its own seen flag.
        if (line.record != nullptr ? line.record->Read == 0 : !line.seen) return line.key;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ListPlace> FirstUnread(const std::vector<int>& order, int area, int from, const ListOf& listOf) {
    // The key is copied out before another list is asked for. That matters with a callback built
    // on AreaList::Of, which refills one model for every area.
    if (const std::optional<MessageKey> key = UnreadIn(listOf(area), from, INT_MAX)) return ListPlace{area, *key};
    const auto here = std::find(order.begin(), order.end(), area);
    const bool outside = here == order.end();
    // With three areas and the current one at 1, steps 1 and 2 visit 2 and 0. For an area outside,
    // start is 2 and steps 1 to 3 visit 0, 1 and 2. With an empty order the loop body never runs,
    // so the remainder by zero is never reached.
    const std::size_t start = outside ? order.size() - 1 : static_cast<std::size_t>(here - order.begin());
    for (std::size_t step = 1; step < order.size() + (outside ? 1 : 0); ++step) {
        const int next = order[(start + step) % order.size()];
        if (const std::optional<MessageKey> key = UnreadIn(listOf(next), 0, INT_MAX)) return ListPlace{next, *key};
    }
    if (outside) return std::nullopt;
    // The last part of the round: the rows before `from`, which the first search left out.
    if (const std::optional<MessageKey> key = UnreadIn(listOf(area), 0, from)) return ListPlace{area, *key};
    return std::nullopt;
}

int ItemsOf(const packet::MessageData& packet, int area) {
    const int votes =
        area == packet.Areas().RepliesArea() ? static_cast<int>(packet.Replies().QueuedVotes().size()) : 0;
    return static_cast<int>(PollsOf(packet, area).size()) + votes;
}

std::vector<int> PollsOf(const packet::MessageData& packet, int area) {
    std::vector<int> polls;
    const std::vector<packet::Poll>& all = packet.Areas().Votes().Polls();
    // Only areas from 0 up to, but not including, PersonalArea() can have polls.
    if (all.empty() || area < 0 || area >= packet.Areas().PersonalArea()) return polls;
    // Polls name their conference by number, not by area index, so the area's Number is what is
    // compared. The results are indexes into Polls().
    const std::int16_t conference = packet.Areas().GetArea(area)->Number;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].conference == conference) polls.push_back(static_cast<int>(i));
    }
    return polls;
}

int ShowInOrder(MessageListModel& list, const packet::ListOrder& order) {
    using packet::SortKey;
    const int column = order.byDate                   ? MessageListModel::kDate
                       : order.KeepsArrivalOrder()    ? -1
                       : order.key == SortKey::From    ? MessageListModel::kFrom
                       : order.key == SortKey::To      ? MessageListModel::kTo
                       : order.key == SortKey::Subject ? MessageListModel::kSubject
                                                       : MessageListModel::kNumber;
    // For a threaded list -1 goes to sort, as any column would pull replies away from their
    // originals. The value returned is still the column of `order`.
    list.sort(list.Threaded() ? -1 : column, order.reversed ? Qt::DescendingOrder : Qt::AscendingOrder);
    return column;
}

// The packet must be open, as the pointer is followed unchecked. The reference returned is to the
// one model held here, so the next call may replace its lines.
const MessageListModel& AreaList::Of(model::PacketModel& model, int area) {
    const packet::MessageData& packet = *model.Packet();
    const bool threaded = ThreadsShown();
    const int filter = model.Marks().Generation();
    const packet::ListOrder& order = packet.Areas().GetListOrder();
    // Packs key and direction into one number. The + 1 keeps it from being 0, whose negative would
    // be the same: the key of value 0 gives 1, or -1 when reversed.
    const int orderKey = (order.byDate ? 100 : static_cast<int>(order.key) + 1) * (order.reversed ? -1 : 1);
    // Notices records, polls or votes that come or go. A change that leaves the total as it was is
    // not seen here and needs Forget() first.
    const int count = packet.Areas().GetMessageCount(area) + ItemsOf(packet, area);
    if (&packet != packet_ || area != area_ || threaded != threaded_ || count != count_ || orderKey != orderKey_ ||
        filter != filter_) {
        model_.SetLines(AreaLines(packet, area, threaded, &model.Marks()), threaded);
        ShowInOrder(model_, order);
        packet_ = &packet;
        area_ = area;
        threaded_ = threaded;
        count_ = count;
        orderKey_ = orderKey;
        filter_ = filter;
    }
    return model_;
}

}  // namespace browse
