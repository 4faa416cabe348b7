#pragma once
// TMsgAreaWindow: the list of the open packet's message areas, one line per
// area with its message count and how many of them are unread ("New"), in
// the client of the area list frame. "Go To"
// (or a double-click) opens the selected area's message list window;
// "All"/"Active" switches between every area and the areas with messages.
// The window refuses to close until AllowClose: it goes away only with its
// packet.
//
// Its lines follow the packet model: "Replies" shows its count as the
// replies change, "New" counts what is read, the line "Starred" counts the
// board's starred messages in the archive and the line "Hidden by filter"
// what the user's filter hides; Go To on either lists those messages in a
// window of their own.
//
// Command 110 (Enter Message) opens the compose dialog for the area
// EnterMessageArea() names.
#include <QFont>
#include <QWidget>

#include "ui/CommandRouter.h"

class AreaListView;
class ButtonBand;
class QHeaderView;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;

namespace model {
class PacketModel;
}
namespace packet {
class MessageData;
}

class TMsgAreaWindow : public QWidget, public ui::Responder<TMsgAreaWindow> {
    Q_OBJECT
public:
    static constexpr int kAreaListId = 318;
    static constexpr int kHelpContext = 19;
    static constexpr int kGoToId = 307;
    static constexpr int kActiveId = 308;

    // Lists the areas of the packet `model` holds, and follows its changes.
    TMsgAreaWindow(QWidget* parent, const QString& title, const QFont& listFont, QMdiArea* mdiClient,
                   model::PacketModel& model);
    ~TMsgAreaWindow() override;

    static const ui::ResponseTable<TMsgAreaWindow>& Responses();

    // From now on the window may close.
    void AllowClose() { CloseAllowed = true; }
    // Refuses closing again, when the close it was allowed for did not happen.
    void KeepOpen() { CloseAllowed = false; }
    bool CanClose() const { return CloseAllowed; }

    // Adds a line for every area (ActiveOnly: every area with messages).
    void FillAreaList();
    // Empties the list, switches between all and active areas, refills it.
    void ToggleActiveOnly();
    // "Replies" holds other replies: its line shows their count, or goes
    // as FillAreaList would leave it out.
    void ShowRepliesCount();
    // Go To and the double-click: opens the selected area's message list,
    // says so when the area is empty, or raises its open list.
    void OpenSelectedArea();
    // The messages the filter hides, in a list like the search results';
    // its frame, null when nothing is hidden.
    QMdiSubWindow* ShowHiddenMessages();
    // The board's starred messages of every archived packet; the frame,
    // null when there are none or they could not be read (said in a box).
    QMdiSubWindow* ShowStarredMessages();
    // Shows `window` (the area's message list window) in a new MDI child
    // frame named after the area with icon 3 and marks the area's list open.
    QMdiSubWindow* ShowMessageList(int area, QWidget* window);
    // The area a new message is written in: the selected line's area, or 0
    // (the first area of the packet's own order) with no line selected.
    int EnterMessageArea() const;
    // Command 110: a new message in the compose dialog.
    void CmEnterMessage();
    // Next Unread: the first message not read yet from the selected area on
    // (the first area without a selection; see TReadWindow::OpenFirstUnread).
    void CmNextUnread();

    bool ActiveOnlyShown() const { return ActiveOnly; }
    // The area index of the selected line; -1 with none selected.
    int SelectedArea() const;

    // The column headings "Area", "Num Msgs" and "New" over the list.
    QHeaderView* Heading() const;
    // The band along the bottom that holds the buttons.
    ButtonBand* Band() const { return band_; }

    // Wide enough for every column and its heading.
    QSize sizeHint() const override;

    AreaListView* const AreaList;      // control 318
    QPushButton* const GoToButton;     // control 307, "Go To"
    QPushButton* const ActiveButton;   // control 308, "All" or "Active"

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetupWindow();
    // The "Hidden by filter" line as the filter now judges, the "Starred"
    // line as the archive keeps the stars.
    void CountHidden();
    void CountStarred();

    QFont ListFont;
    bool ActiveOnly = true;
    bool CloseAllowed = false;
    QMdiArea* MdiClient;
    model::PacketModel& model_;
    packet::MessageData* Packet;
    ButtonBand* band_;
};
