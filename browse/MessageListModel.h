#pragma once
// The messages of a list as a flat item model: one row per message with its
// read mark, its star, number, date, sender, addressee, the votes on it and
// its subject (and, for a list of several areas, the area first), taken from
// the packet when a row is shown. A poll has a row of its own: "Poll" for
// its number, its question for the subject. A row knows its message by
// conference and number (MessageKey) and its area by AreaRole. A message not
// read yet stands in bold, one the user's filter marks in the palette's link
// colour.
//
// The model keeps its lines as they were given and shows them in rows, in an
// order of its own: the lines' order, or sorted by a column (sort). With
// threads a reply follows the message it answers, one step deeper
// (DepthRole), each thread's replies in their thread's order, and a sort
// moves whole threads. A list as large as an area of a big packet opens at
// once: no row makes a QModelIndex of its own or a tree node until a view
// asks for it.
//
// Sorting compares the header fields as the packet keeps them (the order of
// the packet's lists: "Sort By", a heading clicked), or the fields as shown
// without regard to case (the search results, and lines without a header).
#include <QAbstractTableModel>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "browse/MessageKey.h"
#include "packet/ReplyExtras.h"

namespace packet {
class MessageData;
struct MessageHeader;
}  // namespace packet

class MessageListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kArea, kMark, kStar, kNumber, kDate, kFrom, kTo, kVotes, kSubject, kColumns };
    enum class Compare { PacketFields, ShownText };
    static constexpr QChar kSeenMark{0x00A7};  // the section sign
    static constexpr QChar kStarMark{0x2605};  // a black star
    static constexpr int AreaRole = Qt::UserRole;
    static constexpr int AttachedRole = Qt::UserRole + 1;
    static constexpr int DepthRole = Qt::UserRole + 2;  // a line's place in its thread: 0 for an original
    static constexpr std::size_t kNameCharacters = 15;  // of From and To

    // The fields of a line as shown, kept by a line that outlives its header.
    struct Kept {
        QString areaName;
        std::string fields;  // UTF-8: the date, From, To and the subject one after another
        std::uint16_t ends[3] = {};  // where the date, From and To end in `fields`
        std::int64_t when = 0;       // packet::qwk::DateKey
    };
    // One message of the list. Its fields are read from its header when a
    // row is drawn, measured or sorted, so that a list opens without making
    // the texts of rows nobody looks at.
    struct Line {
        int area = -1;
        MessageKey key{0};
        bool seen = false;
        bool attached = false;
        bool starred = false;  // kept in the archive
        bool marked = false;   // by the user's filter
        int parent = -1;  // with threads: the line it answers
        // The header, whose fields as the packet keeps them give the packet's
        // order: valid while its area keeps its records (a message list closes
        // when a reply of its area goes). Null when the line keeps its fields.
        const packet::MessageHeader* record = nullptr;
        // With the packet the fields are shown as the user sees them (long
        // forms, decoded per the message's character set), without it as the
        // header's CP437.
        const packet::MessageData* packet = nullptr;
        // The fields as shown, for a line without a header.
        std::shared_ptr<const Kept> kept;
        // The up- and down-votes the packet holds on it.
        std::uint32_t upVotes = 0;
        std::uint32_t downVotes = 0;

        bool IsPoll() const { return key.IsPoll(); }
        bool IsMessage() const { return key.IsMessage(); }
    };
    // The line of `record` of `area`, which shows From and To cut to 15 characters.
    static Line MakeLine(const packet::MessageHeader& record, const packet::MessageData* packet = nullptr,
                         int area = -1);
    // The same line with its fields as they are now and the area's name,
    // kept for as long as the line lives whatever becomes of the record
    // (the search results, which outlive a deleted reply, compare them).
    static Line KeptLine(const packet::MessageHeader& record, const packet::MessageData* packet, int area,
                         const QString& areaName);
    // The line of poll `poll` of the packet's polls (in `area`): after every
    // message in the lists' orders, never marked unread.
    static Line MakePollLine(const packet::MessageData& packet, int poll, int area);
    // The line of a vote queued for the board, in "Replies" (`area`): "Vote"
    // for its number, what it says for the subject.
    static Line MakeQueuedVoteLine(const packet::QueuedVote& vote, int area);
    // Whether any line has votes on it (the list shows their column).
    bool HasVotes() const;
    // A field of a line as shown: the area's name, the date, From, To, the votes or the subject.
    static std::string Field(const Line& line, Column column);
    // The kept name, else the packet's name of the line's area.
    static QString AreaName(const Line& line);
    // What the date, From, To or votes of a line are made of, for telling fields
    // apart without making them (MessageListView measures each field once):
    // the bytes and how they are read (0 as shown, 1 CP437, 2 UTF-8). Two
    // fields of the same source are the same as shown.
    struct Source {
        std::string bytes;
        int reading = 0;
    };
    static Source SourceOf(const Line& line, Column column);

    explicit MessageListModel(Compare compare = Compare::PacketFields, QObject* parent = nullptr);

    // Replaces every line at once, shown sorted as the rows were.
    // `threaded`: the lines are threads in their order, a line's `parent` (an
    // index into `lines`, before it) makes it a reply.
    void SetLines(std::vector<Line> lines, bool threaded = false);
    // Adds lines after the others, to a list without threads that grows (the
    // search results as they are found): each row stands where the list's
    // order puts it, and the rows a view holds follow their lines.
    void AppendLines(std::vector<Line> lines);
    // Gives back the room the lines grew into beyond their number.
    void ShrinkToFit();
    int LineCount() const { return static_cast<int>(lines_.size()); }
    const Line& LineAt(int line) const { return lines_[static_cast<std::size_t>(line)]; }
    // The first line of that message; -1 when there is none.
    int LineOfKey(const MessageKey& key) const;
    // Gives the line its read mark.
    void SetSeen(int line);
    // Gives the line its star, or takes it away.
    void SetStarred(int line, bool starred);
    // Whether the lines form threads.
    bool Threaded() const { return threaded_; }
    // A line's place in its thread: 0 for an original, 1 for a reply to it, and so on.
    int DepthOf(int line) const { return depth_.empty() ? 0 : depth_[static_cast<std::size_t>(line)]; }

    // The lines one after another as the rows show them: a thread's original,
    // then its replies.
    const std::vector<int>& Shown() const { return rows_; }
    // The row of a line; -1 when it is not shown.
    int PlaceOf(int line) const {
        return line >= 0 && line < LineCount() ? rowOf_[static_cast<std::size_t>(line)] : -1;
    }
    // The line of a row; -1 outside the rows.
    int LineAtRow(int row) const {
        return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)] : -1;
    }
    // The column the rows are sorted by, -1 for the lines' own order.
    int SortColumn() const { return sortColumn_; }

    // Sorts the rows by `column` (-1: the lines' order), equal lines in the
    // lines' order; a thread moves with its original and keeps its replies'
    // order. The rows a view holds (its selection) follow their lines.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // Whether line a comes before line b by `column`.
    bool Less(int column, int a, int b) const;
    // The date and time of a line, as packet::qwk::DateKey gives them.
    static std::int64_t When(const Line& line);
    // The rows in the lines' order, threads depth first.
    std::vector<int> LinesInOrder() const;
    // The rows of `originals` in their order, each followed by its thread.
    std::vector<int> WithReplies(const std::vector<int>& originals) const;
    // Sorts the rows, telling no view.
    void Sorted(int column, Qt::SortOrder order);
    void TakeRows(std::vector<int> rows);
    // Tells the views of a change of the rows' order, the rows they hold
    // following their lines.
    template <typename Change>
    void Reorder(Change&& change);

    Compare compare_;
    std::vector<Line> lines_;
    std::vector<int> rows_;   // the line of each row
    std::vector<int> rowOf_;  // the row of each line
    // With threads: each line's depth, its first reply and the next reply to
    // its original (-1 where there is none).
    std::vector<int> depth_, firstReply_, nextReply_;
    // The first line of each message by conference and number (lines
    // without a conference under none), and by number alone: made by the
    // LineOfKey that needs one once the looks without it went through the
    // lines several times.
    mutable std::unordered_map<std::uint64_t, int> byKey_;
    mutable std::unordered_map<std::int32_t, int> byNumber_;
    mutable std::size_t scanned_ = 0;  // lines LineOfKey went through without an index
    bool threaded_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
