#pragma once
// Messages of the archive (a search of every archived packet, or the starred
// ones): a star where there is one, board, packet,
// area, number, date, sender, addressee and subject, newest first, sorted by
// a click on a heading. Enter or a double-click shows the message as the
// archive keeps it, in a window of its own.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "archive/Archive.h"
#include "ui/CommandRouter.h"

class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;
class MessageTextBox;
class QPushButton;
namespace model {
class PacketModel;
}

class ArchiveResultsWindow : public QWidget {
    Q_OBJECT
public:
    // `model` (may be null): the program's packet, which replies to the
    // messages go into.
    ArchiveResultsWindow(QWidget* parent, std::vector<archive::Found> found, const QFont& listFont,
                         model::PacketModel* model = nullptr);

    static QString Caption(std::size_t count);
    QTreeView* View() const { return view_; }
    const std::vector<archive::Found>& Found() const { return found_; }
    // The window showing the message of the row as shown (the newest such
    // window); null when the row is out of range or it could not be read.
    QWidget* OpenRow(int row);

private:
    std::vector<archive::Found> found_;
    QPointer<model::PacketModel> packets_;
    QStandardItemModel* model_;
    QSortFilterProxyModel* proxy_;
    QTreeView* view_;
};

// One archived message: its header lines over its text, drawn as the read
// window draws it. Reply (the command and the button) answers it into the
// replies of the packet `model` holds, while that is a packet of its board;
// Original shows the archived message it answers, when there is one; Whole
// Thread its thread, with the open packet's messages when that packet is of
// its board.
class ArchivedMessageWindow : public QWidget, public ui::Responder<ArchivedMessageWindow> {
    Q_OBJECT
public:
    ArchivedMessageWindow(QWidget* parent, const archive::StoredMessage& message, model::PacketModel* model);
    static const ui::ResponseTable<ArchivedMessageWindow>& Responses();
    static QString Caption(const archive::Found& found);
    // Shows message `id` of `archive` in a new window of the MDI client
    // `from` stands in (a window of its own without one); a box says why
    // when it cannot be read, and null is returned.
    static ArchivedMessageWindow* Open(QWidget* from, archive::Archive& archive, std::int64_t id,
                                       model::PacketModel* model);
    MessageTextBox* Text() const { return text_; }
    QPushButton* ReplyButton() const { return reply_; }
    QPushButton* OriginalButton() const { return original_; }
    QPushButton* ThreadButton() const { return thread_; }
    const archive::StoredMessage& Message() const { return message_; }

    // Whether the open packet is one of the message's board.
    bool CanReply() const;
    // A reply to the message in the compose dialog, into the open packet's replies.
    void CmReply();
    // The archived original in a window of its own.
    void ShowOriginal();
    // The whole thread in a window of its own.
    void ShowThread();

private:
    archive::StoredMessage message_;
    QPointer<model::PacketModel> model_;
    std::int64_t originalId_ = 0;  // the archive's id of the original, 0 for none
    MessageTextBox* text_;
    QPushButton* reply_;
    QPushButton* original_;
    QPushButton* thread_;
};
