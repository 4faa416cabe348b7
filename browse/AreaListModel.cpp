/*
 * Serves the packet's areas as table rows, with up to two summary rows after them, and sorts and
 * filters them for display. A row below areas_.size() stands for the area stored there; a later
 * one is looked up in Extras(). Messages are counted anew on each request, so a change in the
 * packet needs only a signal, from AreaChanged or CountsChanged, while changes in the set of rows
 * go through a model reset. The proxy tells the rows apart by AreaRole, which is negative for the
 * summary rows, and filters by CountRole.
 */
#include "browse/AreaListModel.h"

#include <algorithm>

#include "packet/MessageData.h"
#include "ui/Cp437Text.h"
#include "ui/Text.h"

AreaListModel::AreaListModel(QObject* parent) : QAbstractTableModel(parent) {}

// The hidden messages and the starred count go with the old packet, so SetHidden and
// SetStarredCount have to be called after this, not before.
void AreaListModel::SetPacket(const packet::MessageData* packet) {
    packet_ = packet;
    hidden_.clear();
    starred_ = 0;
    Reload();
}

void AreaListModel::SetHidden(std::vector<const packet::MessageHeader*> hidden) {
    if (hidden.empty() && hidden_.empty()) return;  // no line before, none now
    beginResetModel();
    hidden_ = std::move(hidden);
    endResetModel();
}

void AreaListModel::SetNote(Note note) {
    note_ = std::move(note);
    // Only the count column shows the note. Without areas no row carries one, so nothing is
    // signalled.
    if (!areas_.empty()) emit dataChanged(index(0, kCount), index(rowCount() - 1, kCount), {Qt::DisplayRole});
}

void AreaListModel::Reload() {
    beginResetModel();
    areas_.clear();
    for (int area = 0; packet_ != nullptr && area < packet_->Areas().GetAreaCount(); ++area) {
        // Areas without an entry are skipped, so a row number need not equal its area: if area 1
        // has none, rows 0 and 1 are areas 0 and 2. RowOf does the way back.
        if (packet_->Areas().GetArea(area) != nullptr) areas_.push_back(area);
    }
    endResetModel();
}

void AreaListModel::AreaChanged(int area) {
    const int row = RowOf(area);
    // No roles are named, which means all of them, so the proxy also looks at CountRole again and
    // can show or drop the row.
    if (row >= 0) emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void AreaListModel::CountsChanged() {
    if (!areas_.empty()) emit dataChanged(index(0, kCount), index(rowCount() - 1, kNew));
}

int AreaListModel::RowOf(int area) const {
    const auto found = std::find(areas_.begin(), areas_.end(), area);
    return found != areas_.end() ? static_cast<int>(found - areas_.begin()) : -1;
}

int AreaListModel::ListedCount(const packet::MessageData& packet, int area) {
    const int votes =
        area == packet.Areas().RepliesArea() ? static_cast<int>(packet.Replies().QueuedVotes().size()) : 0;
    return packet.Areas().GetMessageCount(area) + votes;
}

// Going from 2 to 3 only repaints the row; going from 0 to 1 or from 1 to 0 adds or removes it and
// so needs a reset.
void AreaListModel::SetStarredCount(int count) {
    if (count == starred_) return;
    if (count > 0 && starred_ > 0) {  // the line stays, with another count
        starred_ = count;
        // "Starred" is the first of the extras, so its row comes straight after the last area.
        const int row = static_cast<int>(areas_.size());
        emit dataChanged(index(row, 0), index(row, kColumns - 1));
        return;
    }
    beginResetModel();
    starred_ = count;
    endResetModel();
}

// The order matters: SetStarredCount counts on kStarred being first when it is there.
std::vector<int> AreaListModel::Extras() const {
    std::vector<int> extras;
    if (starred_ > 0) extras.push_back(kStarred);
    if (!hidden_.empty()) extras.push_back(kHiddenByFilter);
    return extras;
}

int AreaListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(areas_.size() + Extras().size());
}

int AreaListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

// Walks the area's whole chain on every call; nothing is cached, so read marks need no bookkeeping
// here.
int AreaListModel::UnreadCount(int area) const {
    const packet::AreaRecord* entry = packet_->Areas().GetArea(area);
    int unread = 0;
    for (const packet::MessageHeader* r = entry != nullptr ? entry->First : nullptr; r != nullptr; r = r->Next) {
        if (r->Read == 0) ++unread;
    }
    return unread;
}

QVariant AreaListModel::ExtraData(int extra, int column, int role) const {
    const bool starred = extra == kStarred;
    const int count = starred ? starred_ : static_cast<int>(hidden_.size());
    switch (role) {
        case AreaRole: return extra;
        case CountRole: return count;
        case Qt::DisplayRole:
            switch (column) {
                case kArea: return starred ? ui::Text("Starred") : ui::Text("Hidden by filter");
                case kCount: return QString::number(count);
                case kNew:
                    // Starred messages of earlier packets have no read mark here.
                    if (starred) return {};
                    return static_cast<int>(std::count_if(hidden_.begin(), hidden_.end(),
                                                          [](const packet::MessageHeader* r) { return r->Read == 0; }));
                default: return {};
            }
        default: return {};
    }
}

QVariant AreaListModel::data(const QModelIndex& index, int role) const {
    // The row check guards the lookups below, which index areas_ and Extras() without a check of
    // their own.
    if (packet_ == nullptr || !index.isValid() || index.row() >= rowCount()) return {};
    if (index.row() >= static_cast<int>(areas_.size())) {
        // With 5 areas, row 6 is entry 1 of the extras.
        return ExtraData(Extras()[static_cast<std::size_t>(index.row()) - areas_.size()], index.column(), role);
    }
    const int area = areas_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case AreaRole: return area;
        case CountRole:
            return ListedCount(*packet_, area);
        case Qt::DisplayRole:
            switch (index.column()) {
                case kArea: return ui::FromCp437(packet_->Areas().GetArea(area)->Name);
                case kCount:
                    // An empty std::function throws when called, hence the test.
                    return QString::number(ListedCount(*packet_, area)) + (note_ ? note_(area) : QString());
                case kNew: return UnreadCount(area);
                default: return {};
            }
        default: return {};
    }
}

QVariant AreaListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case kArea: return ui::Text("Area");
        case kCount: return ui::Text("Num Msgs");
        case kNew: return ui::Text("New");
        default: return {};
    }
}

AreaListProxy::AreaListProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    // A proxy keeps the source's order until sort is called; from here on lessThan decides the
    // order, whatever the column.
    sort(AreaListModel::kArea, Qt::AscendingOrder);
}

void AreaListProxy::SetActiveOnly(bool activeOnly) {
    if (activeOnly == activeOnly_) return;
    activeOnly_ = activeOnly;
    invalidateRowsFilter();
}

bool AreaListProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (!activeOnly_) return true;
    // The summary rows exist only with a count above 0, so they pass this test as well.
    return sourceModel()->index(sourceRow, 0, sourceParent).data(AreaListModel::CountRole).toInt() > 0;
}

bool AreaListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // The lines after the areas last, "Starred" before "Hidden by filter".
    const int leftArea = left.data(AreaListModel::AreaRole).toInt();
    const int rightArea = right.data(AreaListModel::AreaRole).toInt();
    // An area comes before either summary row, and of those -3 (kStarred) comes before -2
    // (kHiddenByFilter). A summary row is never less than an area.
    if (leftArea < 0 || rightArea < 0) return rightArea < 0 && (leftArea >= 0 || leftArea < rightArea);
    // By name without regard to case; names that differ only in case, then
    // equal names, by their own order and their counts.
    const QString a = left.siblingAtColumn(AreaListModel::kArea).data().toString();
    const QString b = right.siblingAtColumn(AreaListModel::kArea).data().toString();
    if (const int folded = a.compare(b, Qt::CaseInsensitive); folded != 0) return folded < 0;
    if (a != b) return a < b;
    return left.siblingAtColumn(AreaListModel::kCount).data().toString() <
           right.siblingAtColumn(AreaListModel::kCount).data().toString();
}
