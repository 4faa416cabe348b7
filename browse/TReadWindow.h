#pragma once
// TReadWindow: the one window that shows a message. A header band with the
// message's fields and its place in the area, the text in a read-only box
// (every line of the message one line of the box, never wrapped), and a
// bottom band with "Close", "Copy", "Attach", "Delete", the drop-down list
// of the areas that had messages when the window was made, and "Edit".
//
// While it has the focus it answers Next and Previous Message, which walk
// the area's list as it is shown (in the lists' order; with "Show Threads",
// thread by thread) and go on into the next or previous area of the
// drop-down list (alphabetical), wrapping at both ends; Print; and Font.
// The MDI client holds at most one (In).
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compose/ReplyText.h"
#include "browse/MessageKey.h"
#include "browse/MessageTextBox.h"
#include "browse/Originals.h"
#include "browse/ReadButtonBand.h"
#include "browse/ReadHeaderBand.h"
#include "ui/CommandRouter.h"
#include "ui/Dialogs.h"

namespace model {
class PacketModel;
}
namespace packet {
class MessageData;
struct MessageHeader;
}  // namespace packet
class AreaSelector;
class MessageListModel;
namespace browse {
class AreaList;
}
class MessageListView;
class QMdiArea;
struct SearchHits;
class QPainter;
class QPlainTextEdit;
class QPushButton;

class TReadWindow : public QWidget, public ui::Responder<TReadWindow> {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 21;

    // `parent` is the message list window; the MDI child frame made for this
    // window becomes its Qt parent. Shows the message of `area` of the
    // packet `model` holds; the lines of `sourceList` (may be null) get read
    // marks. A shown reply that goes from "Replies" closes the window.
    TReadWindow(QWidget* parent, model::PacketModel& model, int area, MessageKey message,
                MessageListView* sourceList);
    ~TReadWindow() override;

    static const ui::ResponseTable<TReadWindow>& Responses();

    // Shows the message of the current area; one that is not there empties
    // the text and the header band.
    void ShowMessage(MessageKey message);
    // Moves the window to another area, message and source list.
    void SwitchToMessage(int area, MessageKey message, MessageListView* sourceList);
    // Shows the message of `area` in the one read window: moves it
    // there (raised), or makes it in a new frame of `mdiClient`. `parent` is
    // the window the message was chosen in.
    static TReadWindow* Open(QWidget* parent, QMdiArea* mdiClient, model::PacketModel& model, int area,
                             MessageKey message, MessageListView* sourceList);
    // The read window among the frames of `mdiClient`; null when none is open.
    static TReadWindow* In(const QMdiArea* mdiClient);

    // From now on Next and Previous step through the hits, from hit `index`
    // (shown at once, the found text selected), until the window is moved to
    // a message otherwise.
    void FollowHits(std::shared_ptr<const SearchHits> hits, int index);
    bool HasHits() const { return hits_.hits != nullptr; }
    // Find Next (F3): the next place of the text in this message, else the
    // next hit.
    void CmFindNext();
    // Selects the next place of the searched text in the box after the
    // selection (from the start: from the top); false when there is none.
    bool SelectFound(bool fromStart);

    // The message this one answers: in the packet, or else from the
    // archive, in a window of its own (else a box says it is not in the
    // packet); "RE Message#" in the header band does the same.
    void CmOriginalMessage();
    // The next (previous) message of the shown message's thread.
    void CmNextInThread();
    void CmPreviousInThread();

    void CmNextMessage();
    void CmPreviousMessage();
    // The next message not read yet: on in this area's list as shown, then
    // in the areas after it (in the drop-down list's order), wrapping round;
    // a box says so when every message is read.
    void CmNextUnread();
    void CmPrint();
    void CmChooseFont();
    // File > Save Message As: the header fields and the shown text as a UTF-8 file.
    void CmSaveMessageAs();
    // The text as the box shows it, without colour codes.
    QString ShownText() const;
    // Command 111: a reply to the shown message in the compose dialog.
    void CmReply();
    // The first message of the area chosen in the drop-down list; with none
    // the window closes.
    void SelectArea();
    // Deletes the shown reply (only in "Replies") once the user agrees, then
    // shows the reply after it (before it, when it was the last) in the list
    // as it is shown (with "Show Threads", threaded); the window closes when
    // none is left.
    void DeleteReply();
    // "Edit": the shown reply (only in "Replies") in the compose dialog; Save replaces it.
    void EditReply();
    void CopySelection();
    void SaveAttachment();
    // The Close button: the window and its frame close.
    void CloseWindow();

    // The reply's initial values; nullopt while no message is shown.
    std::optional<ReplyDraft> MakeReplyDraft() const;

    using HeaderText = ReadHeaderBand::HeaderText;
    // The header band: the shown message's fields and its place in the area.
    const ReadHeaderBand& HeaderBand() const { return header_; }
    // The bottom band's buttons and area selector.
    const ReadButtonBand& Buttons() const { return buttons_; }

    MessageListView* SourceList() const { return SourceList_; }
    // The message list window that owns the source list is closing.
    void ForgetSourceList() { SourceList_ = nullptr; }

    const packet::MessageHeader* Header() const { return header_.Header(); }
    std::int32_t MessageNumber() const { return MessageNumber_; }
    int AreaIndex() const { return AreaIndex_; }
    MessageTextBox* TextBox() const { return TextBox_; }

protected:
    bool event(QEvent* event) override;  // the tool tips of elided fields
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Places the text box and the bottom band's controls for the window's size and fonts.
    void LayOut();
    void ShowHit(int index);
    // The area's list as it is shown, which Next and Previous walk: the open
    // list the message was chosen in, else the window's own.
    const MessageListModel& ShownList();
    // The line `step` (1, -1) away from the shown message's in the area's
    // list as shown; past its end, the first (last) line of the next
    // (previous) area.
    void StepInList(int step);
    // The first (step 1) or last (-1) line of the current area's list as
    // shown; with none the window closes.
    void ShowListEnd(int step);
    // Shows `record` of `area` (a step in its thread) and leaves the hits.
    void GoToRecord(int area, const packet::MessageHeader* record);

    MessageTextBox* TextBox_;
    ReadButtonBand buttons_;
    model::PacketModel& model_;
    QPointer<MessageListView> SourceList_;
    std::int32_t MessageNumber_;
    int AreaIndex_;
    ReadHeaderBand header_;
    OriginalFinder originals_;
    std::unique_ptr<browse::AreaList> ownList_;
    // The hits Next and Previous step through, and the one shown.
    struct FollowedHits {
        std::shared_ptr<const SearchHits> hits;
        int index = -1;
    };
    FollowedHits hits_;
};

namespace browse {

// Shows the first message not read yet from row `from` of `area`'s list as
// shown (see FirstUnread) in the one read window, as TReadWindow::Open does;
// false (and a box) when every message is read.
bool OpenFirstUnread(QWidget* parent, QMdiArea* mdiClient, model::PacketModel& model, int area, int from,
                     MessageListView* sourceList);

}  // namespace browse
