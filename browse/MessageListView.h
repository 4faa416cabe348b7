#pragma once
// The list of a message list window (and of the search results): the rows
// of a MessageListModel in a tree view, one column per field, the read mark
// "§" of a message already read and a paper clip after it for a message that
// carries a file, then a star for a starred message. The columns start at their places in dialog units and
// widen to their widest texts (From and To are cut to 15 characters); the
// subject takes the rest of the line. The votes' column, before the subject,
// is there only while a line has votes. With threads a reply stands under the
// message it answers, its subject indented by the view's indentation for
// each step into the thread.
//
// A row here is a line as shown, counted from the top.
#include <QRect>
#include <QTreeView>
#include <optional>
#include <span>
#include <vector>

#include "browse/MessageKey.h"
#include "browse/MessageListModel.h"

class MessageListView : public QTreeView {
    Q_OBJECT
public:
    // Where the columns of the read mark, the star, the number, the date,
    // From, To and the subject start, in dialog units; with the area column,
    // after it.
    static constexpr int kColumnStarts[] = {0, 10, 20, 50, 90, 150, 210};
    static constexpr int kAreaColumn = 80;
    // The room of the votes' column, when it is there: the subject starts this much later.
    static constexpr int kVotesColumn = 30;

    // `withArea`: a first column with each message's area.
    explicit MessageListView(bool withArea, MessageListModel::Compare compare, QWidget* parent = nullptr);
    ~MessageListView() override;

    MessageListModel& Messages() const { return *messages_; }

    // Replaces every line at once (see MessageListModel::SetLines).
    void SetLines(std::vector<MessageListModel::Line> lines, bool threaded = false);
    // Adds lines to a list without threads (MessageListModel::AppendLines);
    // `fit`: the columns widen to the new texts too.
    void AppendLines(std::vector<MessageListModel::Line> lines, bool fit);
    // The columns widened to the widest texts of all the lines.
    void FitColumns();
    int Count() const;
    // The line as shown, its fields joined by tabs, the read mark first (the
    // area before it in a list with areas); the star apart (IsStarred).
    QString LineText(int row) const;
    bool IsSeen(int row) const;
    bool IsAttached(int row) const;
    bool IsStarred(int row) const;
    // Marked by the user's filter.
    bool IsMarked(int row) const;
    // Whether a line is a poll's.
    bool IsPoll(int row) const;
    // Where a line is drawn, in the viewport.
    QRect RowRect(int row) const;
    // Where a line's paper clip is drawn, in the viewport.
    QRect PaperClipRect(int row) const;

    // The message of a line.
    std::optional<MessageKey> KeyAt(int row) const;
    // Its record while the list's area keeps its records (see
    // MessageListModel::Line); null outside the lines or without one.
    const packet::MessageHeader* RecordAt(int row) const;
    // A line's place in its thread: 0 for an original, 1 for a reply to it, and so on.
    int DepthAt(int row) const;
    // Whether this is the list of `area` alone (not of several areas).
    bool ListsArea(int area) const;
    // The area of a line; -1 outside the lines.
    int AreaAt(int row) const;
    // The first line of that message; -1 when there is none.
    int RowOf(const MessageKey& key) const;
    // The model line of a row, and the row of a model line (-1 when none).
    int LineAtRow(int row) const;
    int RowOfLine(int line) const;

    int SelectedRow() const;  // -1 when no line is selected
    void SelectRow(int row);

    // Gives the message's line its star, or takes it away.
    void ShowStar(const MessageKey& key, bool starred);
    // Gives the first line of the message that has no read mark yet the
    // mark; that line is no longer selected. False when there is none.
    bool MarkSeen(const MessageKey& key);

signals:
    void SelectionChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    MessageListModel* messages_;
    bool withArea_;
};
