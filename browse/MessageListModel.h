#pragma once
// The messages of a list as an item model: one row per message with its read
// mark, its star, number, date, sender, addressee and subject (and, for a
// list of several areas, the area first), taken from the packet when the
// list is made. A line the user's filter marks shows in the palette's link
// colour. With threads the rows form a tree: a reply is a child of the message
// it answers, each thread's replies in their thread's order. A row knows its
// message by conference and number (MessageKey) and its area by AreaRole.
//
// MessageListProxy shows the rows sorted: a message list in the order of
// the packet's lists ("Sort By", a heading clicked), comparing the header
// fields as the packet keeps them; the search results by the fields as shown,
// without regard to case. A thread keeps its replies in their order. The
// proxy also gives the messages one after another as the list shows them
// (Shown), which Next and Previous walk.
#include <QAbstractItemModel>
#include <QSortFilterProxyModel>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "browse/MessageKey.h"

namespace packet {
class MessageData;
struct MessageHeader;
}  // namespace packet

class MessageListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { kArea, kMark, kStar, kNumber, kDate, kFrom, kTo, kSubject, kColumns };
    static constexpr QChar kSeenMark{0x00A7};  // the section sign
    static constexpr QChar kStarMark{0x2605};  // a black star
    static constexpr int AreaRole = Qt::UserRole;
    static constexpr int AttachedRole = Qt::UserRole + 1;
    static constexpr std::size_t kNameCharacters = 15;  // of From and To

    // One message of the list.
    struct Line {
        int area = -1;
        MessageKey key{0};
        bool seen = false;
        bool attached = false;
        bool starred = false;  // kept in the archive
        bool marked = false;   // by the user's filter
        QString areaName;
        // UTF-8, as shown: made into QStrings only for the rows a view asks for.
        std::string date, from, to, subject;
        std::int64_t when = 0;  // packet::qwk::DateKey
        // The header, whose fields as the packet keeps them give the packet's
        // order: valid while its area keeps its records (a message list closes
        // when a reply of its area goes; the search results, which outlive a
        // deleted reply, compare the fields as shown).
        const packet::MessageHeader* record = nullptr;
        int parent = -1;  // with threads: the line it answers
    };
    // The line of `record` of `area`: with the packet the fields as the user
    // sees them (long forms, decoded per the message's character set),
    // without it the header fields as CP437; From and To cut to 15
    // characters. The area's name is the caller's to give.
    static Line MakeLine(const packet::MessageHeader& record, const packet::MessageData* packet = nullptr,
                         int area = -1);

    explicit MessageListModel(QObject* parent = nullptr);

    // Replaces every line at once. `threaded`: the lines are threads in their
    // order, a line's `parent` (an index into `lines`, before it) makes it a reply.
    void SetLines(std::vector<Line> lines, bool threaded = false);
    int LineCount() const { return static_cast<int>(lines_.size()); }
    const Line& LineAt(int line) const { return lines_[static_cast<std::size_t>(line)]; }
    // The index of a line's first column; the line of an index.
    QModelIndex IndexOf(int line, int column = 0) const;
    static int LineOf(const QModelIndex& index) { return static_cast<int>(index.internalId()); }
    // The first line of that message; -1 when there is none.
    int LineOfKey(const MessageKey& key) const;
    // Gives the line its read mark.
    void SetSeen(int line);
    // Gives the line its star, or takes it away.
    void SetStarred(int line, bool starred);
    // Whether the lines form threads.
    bool Threaded() const { return threaded_; }
    // The lines without a parent, and those under a line, in their order.
    const std::vector<int>& TopLines() const { return top_; }
    const std::vector<int>& LinesUnder(int line) const { return children_[static_cast<std::size_t>(line)]; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Line> lines_;
    std::vector<int> top_;                    // the lines without a parent, in order
    std::vector<std::vector<int>> children_;  // of each line, in order
    std::vector<int> place_;                  // each line's row under its parent
    // The first line of each message, by conference and number, and by
    // number alone; made by the first LineOfKey.
    mutable std::unordered_map<std::uint64_t, int> byKey_;
    mutable std::unordered_map<std::int32_t, int> byNumber_;
    bool threaded_ = false;
};

class MessageListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum class Compare { PacketFields, ShownText };
    explicit MessageListProxy(Compare compare, QObject* parent = nullptr);

    MessageListModel* Messages() const { return static_cast<MessageListModel*>(sourceModel()); }
    // The lines of the source one after another as shown: a thread's
    // original, then its replies.
    const std::vector<int>& Shown() const;
    // The place of a line in Shown(); -1 when it is not there.
    int PlaceOf(int line) const;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void Forget() { shownValid_ = false; }

    Compare compare_;
    mutable std::vector<int> shown_;
    mutable std::vector<int> placeOf_;
    mutable bool shownValid_ = false;
};
