/*
 * Turns lines given by a caller into the rows of a flat Qt table, keeping what is stored apart
 * from how it is ordered. Static makers build a line that either points at a packet's header or
 * carries its own finished texts, and the display, the sorting and the area name read both kinds
 * through the same helpers. Lines keep their index in `lines_`, while a sort rewrites `rows_` and
 * its inverse `rowOf_`, which must change together. Thread links are computed when lines are set
 * and then steer every reordering. Lookup by message key starts as a plain scan and moves to hash
 * indexes once enough lines have been scanned.
 */
#include "browse/MessageListModel.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <iterator>
#include <limits>

#include "packet/ListOrder.h"
#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "platform/Cp437.h"
#include "platform/Utf8.h"
#include "browse/MessageFields.h"
#include "ui/Cp437Text.h"
#include "ui/Text.h"

namespace {

std::string Unpadded(std::string_view text) {
    // Blanks that pad a field to its width show nothing.
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Any conference has a number below this.
constexpr std::uint32_t kNoConference = 0x10000;

// The conference takes the high 32 bits and the number the low 32: conference 2 with number 5
// gives 0x200000005. The number is cast to unsigned first, because a negative one would otherwise
// be sign-extended and overwrite the conference bits.
std::uint64_t Packed(std::uint32_t conference, std::int32_t number) {
    return (std::uint64_t{conference} << 32) | static_cast<std::uint32_t>(number);
}

// A line's key in the index.
std::uint64_t Packed(const MessageKey& key) {
    // A key without a conference gets the reserved value, so it can't collide with a real
    // conference, 0 included.
    return Packed(key.conference ? std::uint32_t{*key.conference} : kNoConference, key.number);
}

// A shown subject without the marks of replies before it.
QString ShownCore(const std::string& subject) {
    const std::string_view core = packet::SubjectCore(subject);
    return QString::fromUtf8(core.data(), static_cast<qsizetype>(core.size()));
}

// A name as its column shows it: one longer than 15 characters cut to 14
// and "…", so that a cut name says it is cut.
std::string Name(const std::string& name) {
    // Padding goes first, so blanks don't count towards the limit. "Bartholomew Smith" has 17
    // characters and becomes "Bartholomew Sm…". The cut text is unpadded again because the cut may
    // fall right after a word: "Christopher J Smith" gives "Christopher J…", with no blank before
    // the mark.
    std::string shown = Unpadded(name);
    if (platform::CountCharacters(shown) <= MessageListModel::kNameCharacters) return shown;
    return Unpadded(platform::CutCharacters(shown, MessageListModel::kNameCharacters - 1)) + "\u2026";
}

}  // namespace

MessageListModel::Line MessageListModel::MakeLine(const packet::MessageHeader& record,
                                                  const packet::MessageData* packet, int area) {
    Line line;
    // The line stores pointers to the record and the packet, so both must stay alive and in place
    // while the line uses them. KeptLine is the way to a line without that tie.
    line.area = area;
    line.key = MessageKey(record);
    line.seen = record.Read != 0;
    line.attached = record.HasAttachment != 0;
    line.record = &record;
    line.packet = packet;
    // Only a packet with ballots has the Message-IDs looked at.
    if (packet != nullptr && !packet->Areas().Votes().Ballots().empty()) {
        const std::string_view id = packet->Extras(&record).Get(packet::MessageExtras::kMessageId);
        // A message without a Message-ID can't be matched to ballots, so its counts stay 0.
        if (!id.empty()) {
            const packet::VoteCount votes = packet->Areas().Votes().VotesOn(id);
            line.upVotes = votes.up;
            line.downVotes = votes.down;
        }
    }
    return line;
}

namespace {

// Fields kept as shown: the area's name, the date, From, To and the subject.
std::shared_ptr<const MessageListModel::Kept> Keep(const QString& areaName, const std::string (&fields)[4],
                                                   std::int64_t when) {
    // The four texts share one string, and only the first three ends are stored, since the subject
    // runs to the end of it. "01-02-95", "Ann", "Bob" and "Hi" become "01-02-95AnnBobHi" with ends
    // 8, 11 and 14. The possibly long subject therefore never has to fit a 16-bit end. Field does
    // the slicing and relies on this order.
    auto kept = std::make_shared<MessageListModel::Kept>();
    kept->areaName = areaName;
    for (std::size_t field = 0; field < 4; ++field) {
        kept->fields += fields[field];
        if (field < 3) kept->ends[field] = static_cast<std::uint16_t>(kept->fields.size());
    }
    kept->when = when;
    return kept;
}

}  // namespace

MessageListModel::Line MessageListModel::MakePollLine(const packet::MessageData& packet, int poll, int area) {
    // `poll` is an index into the packet's polls and also becomes the line's key, so the caller
    // must pass one that is in range.
    const packet::Poll& shown = packet.Areas().Votes().Polls()[static_cast<std::size_t>(poll)];
    // A poll carries its own character set flag, so its texts are decoded here and not by the
    // message path in Field.
    auto decoded = [&shown](const std::string& text) { return shown.utf8 ? text : platform::DecodeCp437(text); };
    Line line;
    line.area = area;
    line.key = MessageKey::Poll(poll);
    line.seen = true;
    // A poll has no date or addressee, and both stay empty strings. The largest possible time puts
    // it after dated messages in an ascending date sort, and before them in a descending one.
    line.kept = Keep(QString(), {std::string(), Name(decoded(shown.sender)), std::string(), Unpadded(decoded(shown.subject))},
                     std::numeric_limits<std::int64_t>::max());
    return line;
}

MessageListModel::Line MessageListModel::MakeQueuedVoteLine(const packet::QueuedVote& vote, int area) {
    Line line;
    line.area = area;
    // The vote's own number is the key, which lets LineOfKey find it again; it isn't a message
    // number and is not shown as one.
    line.key = MessageKey::QueuedVote(vote.number);
    line.seen = true;
    line.kept = Keep(QString(),
                     {std::string(), Name(platform::DecodeCp437(vote.sender)), std::string(),
                      QueuedVoteSubject(vote).toStdString()},
                     std::numeric_limits<std::int64_t>::max());
    return line;
}

bool MessageListModel::HasVotes() const {
    // Goes through the lines until one has a vote, so a list without votes costs a full pass per
    // call.
    return std::any_of(lines_.begin(), lines_.end(),
                       [](const Line& line) { return line.upVotes + line.downVotes > 0; });
}

MessageListModel::Line MessageListModel::KeptLine(const packet::MessageHeader& record,
                                                  const packet::MessageData* packet, int area,
                                                  const QString& areaName) {
    // Order matters here: the line is made with its record first, because Field and DateKey need
    // the header. Only after the texts and the time are copied are the pointers cleared, and from
    // then on the line no longer depends on the packet. Key, flags and vote counts were already
    // copied by MakeLine.
    Line line = MakeLine(record, packet, area);
    line.kept = Keep(areaName, {Field(line, kDate), Field(line, kFrom), Field(line, kTo), Field(line, kSubject)},
                     packet::qwk::DateKey(record.Date.view(), record.Time.view()));
    line.record = nullptr;
    line.packet = nullptr;
    return line;
}

QString MessageListModel::AreaName(const Line& line) {
    if (line.kept) return line.kept->areaName;
    if (line.packet == nullptr) return {};
    const packet::AreaTable& areas = line.packet->Areas();
    int shown = line.area;
    // A reply is shown in the area it goes to.
    if (shown == areas.RepliesArea() && line.record != nullptr) {
        shown = areas.FindAreaByNumber(static_cast<std::int16_t>(line.record->Conference));
    }
    const packet::AreaRecord* area = areas.GetArea(shown);
    return area != nullptr ? ui::FromCp437(area->Name) : QString();
}

std::string MessageListModel::Field(const Line& line, Column column) {
    // Votes and area come before the test for kept texts because both are worked out the same way
    // for either kind of line.
    if (column == kVotes) return VotesText(line.upVotes, line.downVotes).toStdString();
    if (column == kArea) return AreaName(line).toStdString();
    if (line.kept) {
        const Kept& kept = *line.kept;
        if (column == kArea) return kept.areaName.toStdString();
        // Maps the column to its place in Kept: 0 date, 1 From, 2 To, 3 subject. Other columns,
        // such as the mark or the number, have no text there and give an empty string.
        const int field = column == kDate ? 0 : column == kFrom ? 1 : column == kTo ? 2 : column == kSubject ? 3 : -1;
        if (field < 0) return {};
        // Each field starts where the one before it ends. With ends 8, 11 and 14, To is field 2
        // and covers bytes 11 up to 14.
        const std::size_t begin = field == 0 ? 0 : kept.ends[field - 1];
        const std::size_t end = field == 3 ? kept.fields.size() : kept.ends[field];
        return kept.fields.substr(begin, end - begin);
    }
    const packet::MessageHeader* record = line.record;
    const packet::MessageData* packet = line.packet;
    if (record == nullptr) return {};
    switch (column) {
        case kDate: return Unpadded(platform::DecodeCp437(record->Date));
        case kFrom:
            return Name(packet != nullptr ? packet->ShownFrom(record) : platform::DecodeCp437(record->WrittenFrom()));
        case kTo: return Name(packet != nullptr ? packet->ShownTo(record) : platform::DecodeCp437(record->WrittenTo()));
        case kSubject:
            return Unpadded(packet != nullptr ? packet->ShownSubject(record) : platform::DecodeCp437(record->Subject));
        default: return {};
    }
}

MessageListModel::Source MessageListModel::SourceOf(const Line& line, Column column) {
    const packet::MessageHeader* record = line.record;
    // Kept lines, lines without a header and the other columns have no raw bytes to compare, so
    // their source is the shown text itself with reading 0. Votes use their two counts, "2 1" for
    // two up and one down, under a reading of their own so that they can't equal a text that
    // happens to look the same.
    if (line.kept || record == nullptr || (column != kDate && column != kFrom && column != kTo)) {
        if (column == kVotes) return {std::to_string(line.upVotes) + ' ' + std::to_string(line.downVotes), 3};
        return {Field(line, column), 0};
    }
    if (column == kDate) return {std::string(record->Date.view()), 1};
    const packet::MessageData* packet = line.packet;
    Source source;
    if (packet != nullptr) {
        // The same bytes can show differently in the two character sets, so the reading is part of
        // the source. Comparing the bytes alone could give one name the measure of another.
        source.bytes = column == kFrom ? packet->LongFrom(record) : packet->LongTo(record);
        source.reading = packet->IsUtf8(record) ? 2 : 1;
    } else {
        source.bytes = column == kFrom ? record->WrittenFrom() : record->WrittenTo();
        source.reading = 1;
    }
    // A CP437 name shows its first 15 bytes at most, or 14 and "…" when it is
    // longer (the 16th byte tells); UTF-8 is cut where it is decoded.
    if (source.reading == 1 && source.bytes.size() > kNameCharacters) source.bytes.resize(kNameCharacters + 1);
    return source;
}

MessageListModel::MessageListModel(Compare compare, QObject* parent) : QAbstractTableModel(parent), compare_(compare) {}

void MessageListModel::SetLines(std::vector<Line> lines, bool threaded) {
    beginResetModel();
    lines_ = std::move(lines);
    threaded_ = threaded;
    // Both indexes hold line numbers of the old list, so they are dropped, and the count of
    // scanned lines starts again with them.
    byKey_.clear();
    byNumber_.clear();
    scanned_ = 0;
    depth_.clear();
    firstReply_.clear();
    nextReply_.clear();
    // Without threads the link vectors stay empty: DepthOf then answers 0, and `parent` values are
    // ignored.
    if (threaded_) {
        const std::size_t count = lines_.size();
        depth_.assign(count, 0);
        firstReply_.assign(count, -1);
        nextReply_.assign(count, -1);
        for (std::size_t line = 0; line < count; ++line) {
            Line& l = lines_[line];
            if (l.parent >= static_cast<int>(line)) l.parent = -1;  // a line answers only one before it
            // One forward pass is enough, because a parent stands before its reply and already has
            // its depth.
            if (l.parent >= 0) depth_[line] = depth_[static_cast<std::size_t>(l.parent)] + 1;
        }
        // Backwards, so that each line's replies link up in their order.
        for (std::size_t line = count; line-- > 0;) {
            const int parent = lines_[line].parent;
            if (parent < 0) continue;
            nextReply_[line] = firstReply_[static_cast<std::size_t>(parent)];
            firstReply_[static_cast<std::size_t>(parent)] = static_cast<int>(line);
        }
    }
    rows_.clear();
    rowOf_.clear();
    if (sortColumn_ >= 0) {
        // A list sorted stays sorted.
        Sorted(sortColumn_, sortOrder_);
    } else {
        TakeRows(LinesInOrder());
    }
    endResetModel();
}

std::vector<int> MessageListModel::LinesInOrder() const {
    std::vector<int> originals;
    originals.reserve(lines_.size());
    for (int line = 0; line < LineCount(); ++line) {
        if (!threaded_ || lines_[static_cast<std::size_t>(line)].parent < 0) originals.push_back(line);
    }
    return threaded_ ? WithReplies(originals) : originals;
}

std::vector<int> MessageListModel::WithReplies(const std::vector<int>& originals) const {
    std::vector<int> rows;
    rows.reserve(lines_.size());
    // Depth first without a stack: down to the first reply, else on to the
    // next reply of the same original, else back up. Threads may be as deep as they are long.
    for (const int original : originals) {
        // With parents -1, 0, 0, 1 the rows come out as 0, 1, 3, 2: down to 1 and its reply 3,
        // back up to 1, across to 2, and up to 0, where the walk ends.
        int line = original;
        for (;;) {
            rows.push_back(line);
            if (firstReply_[static_cast<std::size_t>(line)] >= 0) {
                line = firstReply_[static_cast<std::size_t>(line)];
                continue;
            }
            // The test against the original comes first and stops the climb there. An original has
            // parent -1, which must not be used as an index.
            while (line != original && nextReply_[static_cast<std::size_t>(line)] < 0) {
                line = lines_[static_cast<std::size_t>(line)].parent;
            }
            if (line == original) break;
            line = nextReply_[static_cast<std::size_t>(line)];
        }
    }
    return rows;
}

void MessageListModel::TakeRows(std::vector<int> rows) {
    rows_ = std::move(rows);
    // Rebuilds the inverse from scratch, so that rowOf_[rows_[r]] == r holds for every row. A line
    // absent from `rows` keeps -1, which PlaceOf hands on as not shown.
    rowOf_.assign(lines_.size(), -1);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        rowOf_[static_cast<std::size_t>(rows_[row])] = static_cast<int>(row);
    }
}

bool MessageListModel::Less(int column, int a, int b) const {
    const Line& x = lines_[static_cast<std::size_t>(a)];
    const Line& y = lines_[static_cast<std::size_t>(b)];
    if (column == kDate) return When(x) < When(y);
    if (column == kVotes) {
        // By the balance of the votes, then by how many there are.
        const auto balance = [](const Line& l) {
            // The counts are unsigned, so they are widened to signed before subtracting; 1 up and
            // 3 down must give -2 and not wrap round.
            return static_cast<std::int64_t>(l.upVotes) - static_cast<std::int64_t>(l.downVotes);
        };
        if (balance(x) != balance(y)) return balance(x) < balance(y);
        // On equal balance the line with fewer votes counts as less: 2 up and 0 down comes before
        // 3 up and 1 down. If this is equal too, neither is less and the stable sort keeps the
        // lines' order.
        return x.upVotes + x.downVotes < y.upVotes + y.downVotes;
    }
    // The number column, and also the mark and star columns, end up here and sort by number.
    if (column != kArea && column != kFrom && column != kTo && column != kSubject) {
        // Polls and queued votes, which have no number, after the messages.
        if (x.IsMessage() != y.IsMessage()) return x.IsMessage();
        if (x.IsPoll() != y.IsPoll()) return x.IsPoll();
        if (x.IsPoll()) return x.key.poll < y.key.poll;
        return x.IsMessage() ? x.key.number < y.key.number : x.key.queuedVote < y.key.queuedVote;
    }
    // The raw header fields can be compared only when both lines still have a header. If one
    // doesn't, the comparison falls back to the shown texts.
    const bool packetFields = compare_ == Compare::PacketFields && x.record != nullptr && y.record != nullptr;
    if (column == kSubject) {
        // A discussion together whatever its "Re:" marks, in the order it was written.
        const int compared = packetFields
                                 ? packet::CompareSubjects(x.record->Subject.view(), y.record->Subject.view())
                                 : ShownCore(Field(x, kSubject)).compare(ShownCore(Field(y, kSubject)), Qt::CaseInsensitive);
        return compared != 0 ? compared < 0 : When(x) < When(y);
    }
    if (packetFields) {
        switch (column) {
            case kFrom: return x.record->From.view() < y.record->From.view();
            case kTo: return x.record->To.view() < y.record->To.view();
            default: break;
        }
    }
    const Column field = static_cast<Column>(column);
    return Q(Field(x, field)).compare(Q(Field(y, field)), Qt::CaseInsensitive) < 0;
}

std::int64_t MessageListModel::When(const Line& line) {
    // A kept line has no record left, so its time was worked out when it was made. A line with
    // neither sorts as time 0.
    if (line.kept) return line.kept->when;
    return line.record != nullptr ? packet::qwk::DateKey(line.record->Date.view(), line.record->Time.view()) : 0;
}

void MessageListModel::Sorted(int column, Qt::SortOrder order) {
    // A column outside the table means the lines' own order, and -1 is stored so that SetLines and
    // AppendLines see the list as unsorted.
    sortColumn_ = column < 0 || column >= kColumns ? -1 : column;
    sortOrder_ = order;
    if (sortColumn_ < 0) {
        TakeRows(LinesInOrder());
        return;
    }
    // The originals (every line, without threads) in the lines' order, sorted stably.
    std::vector<int> originals;
    originals.reserve(lines_.size());
    for (int line = 0; line < LineCount(); ++line) {
        if (!threaded_ || lines_[static_cast<std::size_t>(line)].parent < 0) originals.push_back(line);
    }
    const auto before = [this, order](int a, int b) {
        // Descending order swaps the arguments instead of negating the result. Negation would call
        // equal lines less than each other, which breaks the ordering the standard algorithms
        // require and the stability of the sort.
        return order == Qt::AscendingOrder ? Less(sortColumn_, a, b) : Less(sortColumn_, b, a);
    };
    // A packet's lists come in its order already: a look costs one comparison a line.
    if (!std::is_sorted(originals.begin(), originals.end(), before)) {
        std::stable_sort(originals.begin(), originals.end(), before);
    }
    // Only originals were compared. Each thread is then laid out again behind its original, so a
    // reply's own fields don't affect where it stands.
    TakeRows(threaded_ ? WithReplies(originals) : std::move(originals));
}

void MessageListModel::ShrinkToFit() {
    // This may move the lines in memory, so a reference obtained from LineAt must not be held
    // across the call.
    lines_.shrink_to_fit();
    rows_.shrink_to_fit();
    rowOf_.shrink_to_fit();
}

template <typename Change>
void MessageListModel::Reorder(Change&& change) {
    // The signal goes out before the persistent indexes are read, because views may create some in
    // answer to it, and those have to be moved too.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList held = persistentIndexList();
    std::vector<int> heldLines;
    heldLines.reserve(static_cast<std::size_t>(held.size()));
    // Rows are about to change but line numbers are not, so each held index is remembered by its
    // line. `change` must therefore only reorder rows, never add, remove or renumber lines.
    for (const QModelIndex& index : held) heldLines.push_back(LineAtRow(index.row()));
    change();
    QModelIndexList moved;
    moved.reserve(held.size());
    for (qsizetype i = 0; i < held.size(); ++i) {
        const int row = PlaceOf(heldLines[static_cast<std::size_t>(i)]);
        // A line that no longer has a row gets an invalid index, which tells the holder that its
        // item is gone.
        moved.push_back(row >= 0 ? index(row, held[i].column()) : QModelIndex());
    }
    changePersistentIndexList(held, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void MessageListModel::sort(int column, Qt::SortOrder order) {
    Reorder([&] { Sorted(column, order); });
}

void MessageListModel::AppendLines(std::vector<Line> lines) {
    if (lines.empty()) return;
    if (threaded_) {
        // New replies can belong anywhere in the threads, so the whole list is joined and set
        // again. This resets the model, and `parent` in the added lines is read as an index into
        // the joined list.
        std::vector<Line> all = std::move(lines_);
        for (Line& line : lines) all.push_back(std::move(line));
        SetLines(std::move(all), true);
        return;
    }
    const int count = static_cast<int>(lines.size());
    // First at the end, then (in a sorted list) merged into their places.
    beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(rows_.size()) + count - 1);
    if (lines_.empty()) {
        // The first lines take no more room than they need.
        lines_.reserve(lines.size());
        rows_.reserve(lines.size());
        rowOf_.reserve(lines.size());
    }
    for (Line& line : lines) {
        const int at = LineCount();
        // An empty index hasn't been made yet and is left alone, since filling it with just the
        // new lines would hide the earlier ones. try_emplace keeps an existing entry, so the first
        // line of a message stays the one found. The key is read before the line is moved away
        // below.
        if (!byKey_.empty() && line.IsMessage()) byKey_.try_emplace(Packed(line.key), at);
        if (!byNumber_.empty() && line.IsMessage()) byNumber_.try_emplace(line.key.number, at);
        lines_.push_back(std::move(line));
        rowOf_.push_back(static_cast<int>(rows_.size()));
        rows_.push_back(at);
    }
    endInsertRows();
    if (sortColumn_ < 0) return;
    Reorder([&] {
        const auto before = [this](int a, int b) {
            return sortOrder_ == Qt::AscendingOrder ? Less(sortColumn_, a, b) : Less(sortColumn_, b, a);
        };
        // The rows before `added` are already in order, so only the new ones are sorted and then
        // merged: 1, 4, 6 with 5, 2 added gives 1, 2, 4, 5, 6. The merge writes to a separate
        // vector because its output must not overlap its input.
        const auto added = rows_.end() - count;
        std::stable_sort(added, rows_.end(), before);
        std::vector<int> merged;
        merged.reserve(rows_.size());
        // Equal lines keep the lines' order: those there before come first.
        std::merge(rows_.begin(), added, added, rows_.end(), std::back_inserter(merged), before);
        TakeRows(std::move(merged));
    });
}

int MessageListModel::LineOfKey(const MessageKey& key) const {
    // Polls and queued votes are left out of the indexes, so they are searched for directly each
    // time.
    if (!key.IsMessage()) {
        const auto found = std::find_if(lines_.begin(), lines_.end(), [&key](const Line& line) {
            return !line.IsMessage() && line.key.Matches(key);
        });
        return found != lines_.end() ? static_cast<int>(found - lines_.begin()) : -1;
    }
    // The first looks (a list opening on its current message, the read
    // window opened from it) go through the lines; once they have gone
    // through as many as making the index costs, it is made.
    constexpr std::size_t kScansPerIndex = 8;
    // The budget is in lines, not in calls. In a list of 1000 it is 8000, so 32 looks that each
    // end at the 250th line use it up and the next one builds the index. Both indexes share the
    // count, but each is built only when a key of its kind asks for it.
    if ((key.conference ? byKey_.empty() : byNumber_.empty()) && scanned_ < kScansPerIndex * lines_.size()) {
        int unknown = -1;  // the first line of that number whose conference is not known
        for (int line = 0; line < LineCount(); ++line) {
            const MessageKey& own = lines_[static_cast<std::size_t>(line)].key;
            if (own.number != key.number || !own.IsMessage()) continue;
            // A key without a conference takes the first line with its number. A key with one
            // wants an exact match, and the scan goes on past lines of unknown conference because
            // a better one may follow.
            if (!key.conference || (own.conference && *own.conference == *key.conference)) {
                scanned_ += static_cast<std::size_t>(line) + 1;
                return line;
            }
            if (unknown < 0 && !own.conference) unknown = line;
        }
        // A scan that finds no exact match has gone through the whole list, even when it falls
        // back to a line of unknown conference.
        scanned_ += lines_.size();
        return unknown;
    }
    if (!key.conference) {
        if (byNumber_.empty()) {
            byNumber_.reserve(lines_.size());
            for (int line = 0; line < LineCount(); ++line) {
                // try_emplace leaves the first entry in place, so duplicates resolve to the same
                // line as in the scan above.
                if (LineAt(line).IsMessage()) byNumber_.try_emplace(LineAt(line).key.number, line);
            }
        }
        const auto found = byNumber_.find(key.number);
        return found != byNumber_.end() ? found->second : -1;
    }
    if (byKey_.empty()) {
        byKey_.reserve(lines_.size());
        for (int line = 0; line < LineCount(); ++line) {
            if (LineAt(line).IsMessage()) byKey_.try_emplace(Packed(LineAt(line).key), line);
        }
    }
    auto found = byKey_.find(Packed(key));
    // Else a line of that number whose conference is not known.
    if (found == byKey_.end()) found = byKey_.find(Packed(kNoConference, key.number));
    return found != byKey_.end() ? found->second : -1;
}

void MessageListModel::SetSeen(int line) {
    const int row = PlaceOf(line);
    if (row < 0) return;
    lines_[static_cast<std::size_t>(line)].seen = true;
    // The whole row is announced, since the mark changes in one cell but the bold type goes from
    // all of them.
    emit dataChanged(index(row, 0), index(row, kColumns - 1), {Qt::DisplayRole, Qt::FontRole});
}

void MessageListModel::SetStarred(int line, bool starred) {
    const int row = PlaceOf(line);
    // An unchanged star sends no signal, so views don't repaint for nothing.
    if (row < 0 || lines_[static_cast<std::size_t>(line)].starred == starred) return;
    lines_[static_cast<std::size_t>(line)].starred = starred;
    const QModelIndex star = index(row, kStar);
    emit dataChanged(star, star, {Qt::DisplayRole});
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and rows have no children in a flat table.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int MessageListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

Qt::ItemFlags MessageListModel::flags(const QModelIndex& index) const {
    // A view asks no row of a flat list for its children.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row >= static_cast<int>(rows_.size())) return {};
    const int at = rows_[static_cast<std::size_t>(row)];
    const Line& line = lines_[static_cast<std::size_t>(at)];
    switch (role) {
        case AreaRole: return line.area;
        case AttachedRole: return line.attached;
        case DepthRole: return DepthOf(at);
        case Qt::ForegroundRole:
            // The palette is read at each call, so a changed colour scheme shows at the next
            // repaint.
            return line.marked ? QVariant(QGuiApplication::palette().brush(QPalette::Link)) : QVariant();
        case Qt::FontRole: {
            if (line.seen) return {};
            // Only the weight: the view's font gives the rest.
            QFont unread;
            unread.setBold(true);
            return unread;
        }
        case Qt::DisplayRole: break;
        default: return {};
    }
    switch (index.column()) {
        case kArea: return AreaName(line);
        // Polls and queued votes count as seen so that they don't stand in bold, but the read mark
        // itself is for messages.
        case kMark: return QString(line.seen && line.IsMessage() ? kSeenMark : QChar(u' '));
        case kStar: return line.starred ? QString(kStarMark) : QString();
        case kNumber:
            return line.IsPoll()      ? ui::Text("Poll")
                   : line.IsMessage() ? QString::number(line.key.number)
                                      : ui::Text("Vote");
        case kVotes: return VotesText(line.upVotes, line.downVotes);
        case kDate:
        case kFrom:
        case kTo:
        case kSubject: return Q(Field(line, static_cast<Column>(index.column())));
        default: return {};
    }
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // The headings stand in the order of the Column enum and must be changed along with it. The
    // mark and star columns have empty ones.
    static const char* const kHeadings[kColumns] = {"Area", "", "", "Num", "Date", "From", "To", "Votes", "Subject"};
    return section >= 0 && section < kColumns ? ui::Text(kHeadings[section]) : QVariant();
}
