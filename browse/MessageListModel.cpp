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
#include "ui/Text.h"

namespace {

std::string Unpadded(std::string_view text) {
    // Blanks that pad a field to its width show nothing.
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::uint64_t Packed(std::uint16_t conference, std::int32_t number) {
    return (std::uint64_t{conference} << 32) | static_cast<std::uint32_t>(number);
}

// A shown subject without the marks of replies before it.
QString ShownCore(const std::string& subject) {
    const std::string_view core = packet::SubjectCore(subject);
    return QString::fromUtf8(core.data(), static_cast<qsizetype>(core.size()));
}

std::string Name(const std::string& name) {
    return Unpadded(platform::CutCharacters(name, MessageListModel::kNameCharacters));
}

}  // namespace

MessageListModel::Line MessageListModel::MakeLine(const packet::MessageHeader& record,
                                                  const packet::MessageData* packet, int area) {
    Line line;
    line.area = area;
    line.key = MessageKey(record);
    line.seen = record.Read != 0;
    line.attached = record.HasAttachment != 0;
    line.date = Unpadded(platform::DecodeCp437(record.Date));
    line.from = Name(packet != nullptr ? packet->ShownFrom(&record) : platform::DecodeCp437(record.WrittenFrom()));
    line.to = Name(packet != nullptr ? packet->ShownTo(&record) : platform::DecodeCp437(record.WrittenTo()));
    line.subject = Unpadded(packet != nullptr ? packet->ShownSubject(&record) : platform::DecodeCp437(record.Subject));
    line.when = packet::qwk::DateKey(record.Date.view(), record.Time.view());
    line.record = &record;
    // Only a packet with ballots has the Message-IDs looked at.
    if (packet != nullptr && !packet->Areas().Votes().Ballots().empty()) {
        const std::string_view id = packet->Extras(&record).Get(packet::MessageExtras::kMessageId);
        if (!id.empty()) {
            const packet::VoteCount votes = packet->Areas().Votes().VotesOn(id);
            line.upVotes = votes.up;
            line.downVotes = votes.down;
        }
    }
    return line;
}

MessageListModel::Line MessageListModel::MakePollLine(const packet::MessageData& packet, int poll, int area) {
    const packet::Poll& shown = packet.Areas().Votes().Polls()[static_cast<std::size_t>(poll)];
    auto decoded = [&shown](const std::string& text) { return shown.utf8 ? text : platform::DecodeCp437(text); };
    Line line;
    line.area = area;
    line.key = MessageKey::Poll(poll);
    line.seen = true;
    line.from = Name(decoded(shown.sender));
    line.subject = Unpadded(decoded(shown.subject));
    line.when = std::numeric_limits<std::int64_t>::max();
    return line;
}

bool MessageListModel::HasVotes() const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [](const Line& line) { return line.upVotes + line.downVotes > 0; });
}

MessageListModel::MessageListModel(Compare compare, QObject* parent) : QAbstractTableModel(parent), compare_(compare) {}

void MessageListModel::SetLines(std::vector<Line> lines, bool threaded) {
    beginResetModel();
    lines_ = std::move(lines);
    threaded_ = threaded;
    byKey_.clear();
    byNumber_.clear();
    depth_.clear();
    firstReply_.clear();
    nextReply_.clear();
    if (threaded_) {
        const std::size_t count = lines_.size();
        depth_.assign(count, 0);
        firstReply_.assign(count, -1);
        nextReply_.assign(count, -1);
        for (std::size_t line = 0; line < count; ++line) {
            Line& l = lines_[line];
            if (l.parent >= static_cast<int>(line)) l.parent = -1;  // a line answers only one before it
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
        int line = original;
        for (;;) {
            rows.push_back(line);
            if (firstReply_[static_cast<std::size_t>(line)] >= 0) {
                line = firstReply_[static_cast<std::size_t>(line)];
                continue;
            }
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
    rowOf_.assign(lines_.size(), -1);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        rowOf_[static_cast<std::size_t>(rows_[row])] = static_cast<int>(row);
    }
}

bool MessageListModel::Less(int column, int a, int b) const {
    const Line& x = lines_[static_cast<std::size_t>(a)];
    const Line& y = lines_[static_cast<std::size_t>(b)];
    const bool shown = compare_ == Compare::ShownText || x.record == nullptr || y.record == nullptr;
    auto text = [](const QString& p, const QString& q) { return p.compare(q, Qt::CaseInsensitive) < 0; };
    auto shownText = [&text](const std::string& p, const std::string& q) { return text(Q(p), Q(q)); };
    switch (column) {
        case kArea: return text(x.areaName, y.areaName);
        case kDate: return x.when < y.when;
        case kFrom: return shown ? shownText(x.from, y.from) : x.record->From.view() < y.record->From.view();
        case kTo: return shown ? shownText(x.to, y.to) : x.record->To.view() < y.record->To.view();
        case kSubject: {
            // A discussion together whatever its "Re:" marks, in the order it was written.
            const int compared = shown ? ShownCore(x.subject).compare(ShownCore(y.subject), Qt::CaseInsensitive)
                                       : packet::CompareSubjects(x.record->Subject.view(), y.record->Subject.view());
            return compared != 0 ? compared < 0 : x.when < y.when;
        }
        case kVotes: {
            // By the balance of the votes, then by how many there are.
            const auto balance = [](const Line& l) {
                return static_cast<std::int64_t>(l.upVotes) - static_cast<std::int64_t>(l.downVotes);
            };
            if (balance(x) != balance(y)) return balance(x) < balance(y);
            return x.upVotes + x.downVotes < y.upVotes + y.downVotes;
        }
        default:
            // A poll, which has no number, after the messages.
            if (x.IsPoll() != y.IsPoll()) return y.IsPoll();
            return x.IsPoll() ? x.key.poll < y.key.poll : x.key.number < y.key.number;
    }
}

void MessageListModel::Sorted(int column, Qt::SortOrder order) {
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
        return order == Qt::AscendingOrder ? Less(sortColumn_, a, b) : Less(sortColumn_, b, a);
    };
    // A packet's lists come in its order already: a look costs one comparison a line.
    if (!std::is_sorted(originals.begin(), originals.end(), before)) {
        std::stable_sort(originals.begin(), originals.end(), before);
    }
    TakeRows(threaded_ ? WithReplies(originals) : std::move(originals));
}

void MessageListModel::ShrinkToFit() {
    lines_.shrink_to_fit();
    rows_.shrink_to_fit();
    rowOf_.shrink_to_fit();
}

template <typename Change>
void MessageListModel::Reorder(Change&& change) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList held = persistentIndexList();
    std::vector<int> heldLines;
    heldLines.reserve(static_cast<std::size_t>(held.size()));
    for (const QModelIndex& index : held) heldLines.push_back(LineAtRow(index.row()));
    change();
    QModelIndexList moved;
    moved.reserve(held.size());
    for (qsizetype i = 0; i < held.size(); ++i) {
        const int row = PlaceOf(heldLines[static_cast<std::size_t>(i)]);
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
        if (!byNumber_.empty()) {
            if (line.key.conference) byKey_.try_emplace(Packed(*line.key.conference, line.key.number), at);
            byNumber_.try_emplace(line.key.number, at);
        }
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
    if (byNumber_.empty() && !lines_.empty()) {
        // Made when first asked for, so that a list opens without waiting for it.
        byKey_.reserve(lines_.size());
        byNumber_.reserve(lines_.size());
        for (int line = 0; line < LineCount(); ++line) {
            const MessageKey& own = lines_[static_cast<std::size_t>(line)].key;
            if (own.IsPoll()) continue;
            if (own.conference) byKey_.try_emplace(Packed(*own.conference, own.number), line);
            byNumber_.try_emplace(own.number, line);
        }
    }
    if (key.IsPoll()) {
        const auto found =
            std::find_if(lines_.begin(), lines_.end(), [&key](const Line& line) { return line.key.poll == key.poll; });
        return found != lines_.end() ? static_cast<int>(found - lines_.begin()) : -1;
    }
    if (key.conference) {
        const auto found = byKey_.find(Packed(*key.conference, key.number));
        if (found != byKey_.end()) return found->second;
    }
    // A line of that number whose conference is not known, or any, for a key without one.
    const auto found = byNumber_.find(key.number);
    if (found == byNumber_.end()) return -1;
    const MessageKey& own = lines_[static_cast<std::size_t>(found->second)].key;
    return !key.conference || !own.conference ? found->second : -1;
}

void MessageListModel::SetSeen(int line) {
    const int row = PlaceOf(line);
    if (row < 0) return;
    lines_[static_cast<std::size_t>(line)].seen = true;
    emit dataChanged(index(row, 0), index(row, kColumns - 1), {Qt::DisplayRole, Qt::FontRole});
}

void MessageListModel::SetStarred(int line, bool starred) {
    const int row = PlaceOf(line);
    if (row < 0 || lines_[static_cast<std::size_t>(line)].starred == starred) return;
    lines_[static_cast<std::size_t>(line)].starred = starred;
    const QModelIndex star = index(row, kStar);
    emit dataChanged(star, star, {Qt::DisplayRole});
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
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
        case kArea: return line.areaName;
        case kMark:
            return QString(line.seen && !line.IsPoll() ? kSeenMark : QChar(u' '));
        case kStar: return line.starred ? QString(kStarMark) : QString();
        case kNumber:
            return line.IsPoll() ? ui::Text("Poll") : QString::number(line.key.number);
        case kDate: return Q(line.date);
        case kFrom: return Q(line.from);
        case kTo: return Q(line.to);
        case kVotes:
            return VotesText(line.upVotes, line.downVotes);
        case kSubject: return Q(line.subject);
        default: return {};
    }
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const char* const kHeadings[kColumns] = {"Area", "", "", "Num", "Date", "From", "To", "Votes", "Subject"};
    return section >= 0 && section < kColumns ? ui::Text(kHeadings[section]) : QVariant();
}
