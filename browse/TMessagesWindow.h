#pragma once
// TMessagesWindow: the message list of one area, one line per message (see
// MessageListView), with the buttons "Close" and "Read". It is the client of
// an MDI child frame captioned with the area's name, made by the area list
// window, at most one per area (Of). "Read" (or a
// double-click) shows the selected message in the one read window, making
// that window the first time. A click on the heading above a column sorts
// every list by that column; a second click reverses the order, and the
// heading shows the order by an arrow. A click on "Votes" sorts this list
// alone by the votes, most first, until the lists' order changes. With
// "Show Threads" each thread stands together, replies indented under their
// original; the list opens on the message last reached in the area, else on
// its first unread one. A click on a line's star cell stars the message, or
// takes its star away, as Star Message does.
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "packet/MessageData.h"
#include "ui/CommandRouter.h"

namespace model {
class PacketModel;
}
class ButtonBand;
class MessageListView;
class QHeaderView;
class QMdiArea;
class QPushButton;
class TMsgAreaWindow;

class TMessagesWindow : public QWidget, public ui::Responder<TMessagesWindow> {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 20;

    static const ui::ResponseTable<TMessagesWindow>& Responses();

    // `parent` is the area list window; the MDI child frame that the area list
    // window makes for this window becomes its Qt parent. Fills the list
    // from the packet `model` holds; fills it again when the read marks or
    // the order change, and closes when it lists "Replies" and they change.
    TMessagesWindow(TMsgAreaWindow* parent, const QFont& listFont, QMdiArea* mdiClient, model::PacketModel& model,
                    int area);
    ~TMessagesWindow() override;

    int AreaIndex() const { return AreaIndex_; }
    // The message list of `area` among the frames of `mdiClient`; null when none is open.
    static TMessagesWindow* Of(const QMdiArea* mdiClient, int area);
    MessageListView* MessageList() const { return MessageList_; }
    QPushButton* ReadButton() const { return ReadButton_; }
    QPushButton* CloseButton() const { return CloseButton_; }
    // The column headings over the list.
    QHeaderView* Heading() const;
    // The band along the bottom that holds the buttons.
    ButtonBand* Band() const { return band_; }

    // Shows the selected line's message in the read window; nothing when no
    // line is selected.
    void ReadSelectedMessage();
    // Next Unread: the first message not read yet from the selected line on
    // (see TReadWindow::OpenFirstUnread).
    void CmNextUnread();
    // Fills the list again (a new order, threads shown or not, read marks),
    // keeping the selected message selected.
    void Refill();

    enum class Column { Number, Date, From, To, Subject };
    // The column whose heading lies at `x` in this window.
    std::optional<Column> ColumnAt(int x) const;
    // The order a click on `column`'s heading makes of `current`.
    static packet::ListOrder OrderAfterClick(const packet::ListOrder& current, Column column);

    // The Close button: forgets the frame, clears the area's open flag and
    // closes the window with its frame.
    void CloseWindow();

protected:
    void closeEvent(QCloseEvent* event) override;  // CanClose

private:
    void FillMessageList();
    // What closing does before it agrees: the frame reference, the open flag,
    // and the read window's hold on this list.
    void ForgetWindow();
    void HeadingClicked(int section);
    // The list in the order the lists are sorted by, the arrow over its column.
    void ShowOrder();

    MessageListView* MessageList_;
    std::optional<Qt::SortOrder> votesOrder_;  // sorted by the votes, while set
    QPushButton* ReadButton_;
    QPushButton* CloseButton_;
    QPointer<QMdiArea> MdiClient_;
    model::PacketModel& model_;
    packet::MessageData* Packet_;
    int AreaIndex_;
    ButtonBand* band_;
};
