#include "browse/MessageListModel.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

#include "packet/MessageData.h"
#include "packet/QwkFormat.h"
#include "platform/Cp437.h"
#include "platform/Utf8.h"
#include "ui/Text.h"

namespace {

std::string Shown(std::string_view text) {
    // Blanks that pad a field to its width show nothing.
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::uint64_t Packed(std::uint16_t conference, std::int32_t number) {
    return (std::uint64_t{conference} << 32) | static_cast<std::uint32_t>(number);
}

std::string Name(const std::string& name) {
    return Shown(platform::CutCharacters(name, MessageListModel::kNameCharacters));
}

}  // namespace

MessageListModel::Line MessageListModel::MakeLine(const packet::MessageHeader& record,
                                                  const packet::MessageData* packet, int area) {
    Line line;
    line.area = area;
    line.key = MessageKey(record);
    line.seen = record.Read != 0;
    line.attached = record.HasAttachment != 0;
    line.date = Shown(platform::DecodeCp437(record.Date));
    line.from = Name(packet != nullptr ? packet->ShownFrom(&record) : platform::DecodeCp437(record.WrittenFrom()));
    line.to = Name(packet != nullptr ? packet->ShownTo(&record) : platform::DecodeCp437(record.WrittenTo()));
    line.subject = Shown(packet != nullptr ? packet->ShownSubject(&record) : platform::DecodeCp437(record.Subject));
    line.when = packet::qwk::DateKey(record.Date.view(), record.Time.view());
    line.record = &record;
    return line;
}

MessageListModel::MessageListModel(QObject* parent) : QAbstractItemModel(parent) {}

void MessageListModel::SetLines(std::vector<Line> lines, bool threaded) {
    beginResetModel();
    lines_ = std::move(lines);
    top_.clear();
    children_.assign(lines_.size(), {});
    place_.assign(lines_.size(), 0);
    threaded_ = threaded;
    byKey_.clear();
    byNumber_.clear();
    for (int line = 0; line < LineCount(); ++line) {
        const int parent = lines_[static_cast<std::size_t>(line)].parent;
        std::vector<int>& siblings =
            threaded && parent >= 0 && parent < line ? children_[static_cast<std::size_t>(parent)] : top_;
        place_[static_cast<std::size_t>(line)] = static_cast<int>(siblings.size());
        siblings.push_back(line);
    }
    endResetModel();
}

QModelIndex MessageListModel::IndexOf(int line, int column) const {
    if (line < 0 || line >= LineCount()) return {};
    return createIndex(place_[static_cast<std::size_t>(line)], column, static_cast<quintptr>(line));
}

int MessageListModel::LineOfKey(const MessageKey& key) const {
    if (byNumber_.empty() && !lines_.empty()) {
        // Made when first asked for, so that a list opens without waiting for it.
        byKey_.reserve(lines_.size());
        byNumber_.reserve(lines_.size());
        for (int line = 0; line < LineCount(); ++line) {
            const MessageKey& own = lines_[static_cast<std::size_t>(line)].key;
            if (own.conference) byKey_.try_emplace(Packed(*own.conference, own.number), line);
            byNumber_.try_emplace(own.number, line);
        }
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
    if (line < 0 || line >= LineCount()) return;
    lines_[static_cast<std::size_t>(line)].seen = true;
    const QModelIndex mark = IndexOf(line, kMark);
    emit dataChanged(mark, mark, {Qt::DisplayRole});
}

void MessageListModel::SetStarred(int line, bool starred) {
    if (line < 0 || line >= LineCount() || lines_[static_cast<std::size_t>(line)].starred == starred) return;
    lines_[static_cast<std::size_t>(line)].starred = starred;
    const QModelIndex star = IndexOf(line, kStar);
    emit dataChanged(star, star, {Qt::DisplayRole});
}

QModelIndex MessageListModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= kColumns || row < 0) return {};
    const std::vector<int>* siblings = &top_;
    if (parent.isValid()) {
        if (parent.column() != 0) return {};
        siblings = &children_[static_cast<std::size_t>(LineOf(parent))];
    }
    if (row >= static_cast<int>(siblings->size())) return {};
    return createIndex(row, column, static_cast<quintptr>((*siblings)[static_cast<std::size_t>(row)]));
}

QModelIndex MessageListModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    return IndexOf(lines_[static_cast<std::size_t>(LineOf(child))].parent);
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(top_.size());
    if (parent.column() != 0) return 0;
    return static_cast<int>(children_[static_cast<std::size_t>(LineOf(parent))].size());
}

int MessageListModel::columnCount(const QModelIndex&) const { return kColumns; }

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Line& line = lines_[static_cast<std::size_t>(LineOf(index))];
    if (role == AreaRole) return line.area;
    if (role == AttachedRole) return line.attached;
    if (role == Qt::ForegroundRole) {
        return line.marked ? QVariant(QGuiApplication::palette().brush(QPalette::Link)) : QVariant();
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case kArea: return line.areaName;
        case kMark: return QString(line.seen ? kSeenMark : QChar(u' '));
        case kStar: return line.starred ? QString(kStarMark) : QString();
        case kNumber: return QString::number(line.key.number);
        case kDate: return Q(line.date);
        case kFrom: return Q(line.from);
        case kTo: return Q(line.to);
        case kSubject: return Q(line.subject);
        default: return {};
    }
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractItemModel::headerData(section, orientation, role);
    }
    static const char* const kHeadings[kColumns] = {"Area", "", "", "Num", "Date", "From", "To", "Subject"};
    return section >= 0 && section < kColumns ? ui::Text(kHeadings[section]) : QVariant();
}

MessageListProxy::MessageListProxy(Compare compare, QObject* parent)
    : QSortFilterProxyModel(parent), compare_(compare) {
    // The lines as shown are worked out again when next asked for.
    connect(this, &QAbstractItemModel::layoutChanged, this, [this] { Forget(); });
    connect(this, &QAbstractItemModel::modelReset, this, [this] { Forget(); });
    connect(this, &QAbstractItemModel::rowsInserted, this, [this] { Forget(); });
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this] { Forget(); });
    connect(this, &QAbstractItemModel::rowsMoved, this, [this] { Forget(); });
}

bool MessageListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // The replies of a thread keep their thread's order.
    if (left.parent().isValid()) return left.row() < right.row();
    const MessageListModel::Line& a = Messages()->LineAt(MessageListModel::LineOf(left));
    const MessageListModel::Line& b = Messages()->LineAt(MessageListModel::LineOf(right));
    const bool shown = compare_ == Compare::ShownText || a.record == nullptr || b.record == nullptr;
    auto text = [](const QString& x, const QString& y) { return x.compare(y, Qt::CaseInsensitive) < 0; };
    auto shownText = [&text](const std::string& x, const std::string& y) { return text(Q(x), Q(y)); };
    switch (left.column()) {
        case MessageListModel::kArea: return text(a.areaName, b.areaName);
        case MessageListModel::kDate: return a.when < b.when;
        case MessageListModel::kFrom: return shown ? shownText(a.from, b.from) : a.record->From.view() < b.record->From.view();
        case MessageListModel::kTo: return shown ? shownText(a.to, b.to) : a.record->To.view() < b.record->To.view();
        case MessageListModel::kSubject:
            return shown ? shownText(a.subject, b.subject) : a.record->Subject.view() < b.record->Subject.view();
        default: return a.key.number < b.key.number;
    }
}

const std::vector<int>& MessageListProxy::Shown() const {
    if (shownValid_) return shown_;
    shown_.clear();
    const MessageListModel* messages = Messages();
    if (messages != nullptr) {
        shown_.reserve(static_cast<std::size_t>(messages->LineCount()));
        if (sortColumn() < 0) {
            // Unsorted, the lines stand in the source's order: depth first, each
            // line, then the lines under it.
            auto add = [&](auto&& self, const std::vector<int>& lines) -> void {
                for (const int line : lines) {
                    shown_.push_back(line);
                    self(self, messages->LinesUnder(line));
                }
            };
            add(add, messages->TopLines());
        } else {
            // Sorted, the list has no threads.
            const int rows = rowCount();
            for (int row = 0; row < rows; ++row) shown_.push_back(MessageListModel::LineOf(mapToSource(index(row, 0))));
        }
        placeOf_.assign(static_cast<std::size_t>(messages->LineCount()), -1);
        for (std::size_t place = 0; place < shown_.size(); ++place) {
            placeOf_[static_cast<std::size_t>(shown_[place])] = static_cast<int>(place);
        }
    }
    shownValid_ = true;
    return shown_;
}

int MessageListProxy::PlaceOf(int line) const {
    Shown();
    return line >= 0 && line < static_cast<int>(placeOf_.size()) ? placeOf_[static_cast<std::size_t>(line)] : -1;
}
