#pragma once
// The areas of the open packet as an item model, one row per area in the
// packet's order: its name, its message count (with a note after it, such
// as " (read-only)") and how many of its messages are unread ("New"),
// the counts taken from the packet whenever they are asked for. A row knows
// its area by AreaRole. After the areas, while the archive holds starred
// messages of the board, the line "Starred" counts them (its AreaRole
// kStarred), and while the user's filter hides messages, the line "Hidden by
// filter" counts those (kHiddenByFilter).
// AreaListProxy shows the rows sorted by name without regard to case (those
// lines last) and, while it shows active areas only, leaves out the areas
// without messages.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <functional>
#include <vector>

namespace packet {
class MessageData;
struct MessageHeader;
}  // namespace packet

class AreaListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kArea, kCount, kNew, kColumns };
    static constexpr int AreaRole = Qt::UserRole;
    static constexpr int CountRole = Qt::UserRole + 1;  // the message count alone, as a number
    static constexpr int kHiddenByFilter = -2;          // the area of the "Hidden by filter" line
    static constexpr int kStarred = -3;                 // the area of the "Starred" line

    explicit AreaListModel(QObject* parent = nullptr);

    // The areas of `packet` (may be null: no rows).
    void SetPacket(const packet::MessageData* packet);
    // What follows an area's count.
    using Note = std::function<QString(int area)>;
    void SetNote(Note note);
    // The rows again, for a packet whose areas changed.
    void Reload();
    // The messages the filter hides, counted on the "Hidden by filter" line
    // (none: no such line).
    void SetHidden(std::vector<const packet::MessageHeader*> hidden);
    // The board's starred messages, counted on the "Starred" line (0: no such line).
    void SetStarredCount(int count);
    // The area's counts changed (a reply added or deleted, a message read).
    void AreaChanged(int area);
    // Every area's counts may have changed (read marks set or cleared).
    void CountsChanged();
    // The row of `area`; -1 when the packet has none such.
    int RowOf(int area) const;
    // What the area's list holds: its messages, and in "Replies" the votes
    // queued for the board too.
    static int ListedCount(const packet::MessageData& packet, int area);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int UnreadCount(int area) const;
    // The lines after the areas: kStarred, kHiddenByFilter, those there are.
    std::vector<int> Extras() const;
    QVariant ExtraData(int extra, int column, int role) const;

    const packet::MessageData* packet_ = nullptr;
    Note note_;
    std::vector<int> areas_;  // the area of each row
    std::vector<const packet::MessageHeader*> hidden_;
    int starred_ = 0;
};

class AreaListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit AreaListProxy(QObject* parent = nullptr);

    void SetActiveOnly(bool activeOnly);
    bool ActiveOnly() const { return activeOnly_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool activeOnly_ = true;
};
