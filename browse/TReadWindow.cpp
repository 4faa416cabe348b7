/*
 * Shows one message, poll or queued vote of the open packet in an MDI child frame and moves on
 * from it by list order, unread state, thread, search hits or replies. Nearly all of these ways
 * end in ShowMessage, which looks the key up in AreaIndex_, fills the header band and text box,
 * sets the buttons and marks a message read, so AreaIndex_ and SourceList_ must be set before it
 * is called. Positions and neighbours come from ShownList, either the list the message was chosen
 * in or one the window keeps itself. While hits_ holds search hits, Next and Previous walk those
 * instead, and most other moves drop them first. Open reuses a read window already in the MDI area
 * rather than adding a second.
 */
#include "browse/TReadWindow.h"

#include <QCloseEvent>
#include <QTimer>
#include <QHelpEvent>
#include <QToolTip>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTextDocument>
#include <QMdiSubWindow>
#include <QPainter>
#include <climits>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <algorithm>
#include <string_view>

#include "ui/Commands.h"
#include "ui/FrameServices.h"
#include "browse/AreaLines.h"
#include "browse/AreaListModel.h"
#include "browse/ArchiveResultsWindow.h"
#include "browse/AreaSelector.h"
#include "browse/AttachmentSaving.h"
#include "browse/Bevel.h"
#include "browse/ChildFrame.h"
#include "browse/MessageFields.h"
#include "browse/MessageListView.h"
#include "browse/MessageTextBox.h"
#include "browse/MsgPrint.h"
#include "browse/PollText.h"
#include "browse/TMessagesWindow.h"
#include "browse/MdiWindows.h"
#include "browse/ChildPlacement.h"
#include "browse/FocusReturn.h"
#include "browse/SearchHits.h"
#include "find/Threads.h"
#include "resources/Pictures.h"
#include "compose/ComposeMsgDlg.h"
#include "compose/DialogTexts.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "ui/Text.h"
#include "platform/Cp437.h"
#include "ui/ControlId.h"
#include "ui/Cp437Text.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "ui/Dialogs.h"
#include "ui/HelpKey.h"
#include "ui/LogFont.h"
#include "resources/StringTable.h"
#include "text/ColourText.h"
#include "ui/Text.h"

namespace {

constexpr int kMinimumHeight = 160;
constexpr int kNoOriginalString = 1812;
constexpr int kNoOriginalCaption = 1813;
constexpr int kReadWindowIcon = 4;
constexpr int kReadWindowLeft = 9;
constexpr int kReadWindowTop = 20;
// Stands for "no width stored" when the setting is read; Open swaps it for the client's width
// before subtracting anything, as INT_MIN less 20 would overflow.
constexpr int kNoStoredWidth = INT_MIN;
constexpr int kFirstHeight = 320;
constexpr int kNoSelectionString = 301;
constexpr int kDeleteReplyString = 1620;
constexpr int kDeleteReplyCaption = 1621;
constexpr int kSaveMessageTitleString = 1610;
constexpr int kSaveMessageFilterString = 1611;
constexpr int kSaveMessageFailedString = 1629;

// The list of `area` in an open message list window of `mdi`; null when none is open.
MessageListView* OpenListOf(const QMdiArea* mdi, int area) {
    // The window found may be null, and callers pass that on as "no source list", which
    // ShowMessage and ShownList accept.
    TMessagesWindow* window = TMessagesWindow::Of(mdi, area);
    return window != nullptr ? window->MessageList() : nullptr;
}

// The frame's caption while message `number` of area `areaName` is shown.
QString Caption(const QString& areaName, std::int32_t number) {
    return ui::Text("%1: Message # %2").arg(areaName).arg(number);
}

// The text takes the focus once the caller has set the window up (the
// commands it then answers are enabled as the focus moves).
void FocusTextSoon(TReadWindow& window) {
    // Unless another frame has been made the active one by then.
    QTimer::singleShot(0, window.TextBox(), [box = window.TextBox(), &window] {
        // The text box is the timer's context object, so the call is dropped if the window and its
        // box are deleted before the event loop gets here; the captured reference depends on that.
        const QMdiSubWindow* frame = ChildFrame(window);
        if (frame != nullptr && frame->mdiArea() != nullptr && frame->mdiArea()->activeSubWindow() != frame) return;
        box->setFocus(Qt::OtherFocusReason);
    });
}

void SayAllRead(QWidget* parent) {
    ui::MessageBox(parent, ui::Text("Every message of the packet has been read."), ui::Text("Next Unread"),
                   ui::Icon::Information, ui::Buttons::Ok);
}

// The minimum height: below it the layout keeps its places as if it were this high.
int MinimumHeight(int header, int band) { return std::max(kMinimumHeight, header + band + 20); }

// Decides whether Delete and Edit apply, since messages can be changed in the replies area alone.
// Without a packet no area counts as replies.
bool InReplies(const packet::MessageData* packet, int area) {
    return packet != nullptr && area == packet->Areas().RepliesArea();
}

// The place of `header`'s message in `list`; -1 when it is not there.
int PlaceOf(const MessageListModel& list, const ReadHeaderBand& band) {
    // The key is first turned into a line of the model and then into a place among the lines now
    // shown, which callers use as an index into Shown(). The band's message is tried first, then
    // its poll, then its queued vote; with none of them the answer is -1.
    if (band.Header() != nullptr) return list.PlaceOf(list.LineOfKey(*band.Header()));
    if (band.ShownPoll() != nullptr) return list.PlaceOf(list.LineOfKey(MessageKey::Poll(band.PollIndex())));
    if (band.ShownQueuedVote() != nullptr) {
        return list.PlaceOf(list.LineOfKey(MessageKey::QueuedVote(band.QueuedVoteNumber())));
    }
    return -1;
}

// The frame's caption while `message` of area `areaName` is shown.
QString CaptionOf(const QString& areaName, const MessageKey& message) {
    // The kind of key decides the wording: a message gives "General: Message # 42", while polls
    // and votes carry no number in the caption.
    if (message.IsQueuedVote()) return ui::Text("%1: Vote").arg(areaName);
    return message.IsPoll() ? ui::Text("%1: Poll").arg(areaName) : Caption(areaName, message.number);
}

}  // namespace

// The model is held by reference and must outlive the window; sourceList may be null. ShowMessage
// comes last because it needs the selector, the buttons and the text box set up.
TReadWindow::TReadWindow(QWidget* parent, model::PacketModel& model, int area, MessageKey message,
                         MessageListView* sourceList)
    : QWidget(parent),
      TextBox_(new MessageTextBox(this)),
      buttons_(this),
      model_(model),
      SourceList_(sourceList),
      MessageNumber_(message.number),
      AreaIndex_(area),
      header_(*this, model),
      ownList_(std::make_unique<browse::AreaList>()) {
    ui::OpenHelpOnF1(this, kHelpContext);
    TextBox_->setGeometry(0, 0, 200, 100);
    TextBox_->setAccessibleName(ui::Text("Message Text"));

    setMouseTracking(true);  // the "RE Message#" link's hand cursor
    // Space at the end of the text goes on to the next message not read yet.
    connect(TextBox_, &MessageTextBox::SpaceAtEnd, this, &TReadWindow::CmNextUnread);
    CloseOnEscape(*this);

    // Qt emits activated for a choice by the user and not for setCurrentIndex, so StepInList can
    // move the selector without SelectArea running in the middle of its loop.
    connect(buttons_.Selector(), &QComboBox::activated, this, &TReadWindow::SelectArea);
    connect(buttons_.CloseButton(), &QPushButton::clicked, this, &TReadWindow::CloseWindow);
    connect(buttons_.CopyButton(), &QPushButton::clicked, this, &TReadWindow::CopySelection);
    connect(buttons_.AttachButton(), &QPushButton::clicked, this, &TReadWindow::SaveAttachment);
    connect(buttons_.DeleteButton(), &QPushButton::clicked, this, &TReadWindow::DeleteReply);
    connect(buttons_.EditButton(), &QPushButton::clicked, this, &TReadWindow::EditReply);
    // "Replies" changed: the shown reply is found again, or the window closes.
    connect(&model_, &model::PacketModel::RepliesChanged, this, [this] {
        // The record is looked up again by number because the change may have replaced or removed
        // it. DeleteReply clears the header before it changes the replies, so this returns early
        // there and does not close the window while it is moving to the next reply.
        if (!InReplies(model_.Packet(), AreaIndex_) || header_.Header() == nullptr) return;
        header_.SetHeader(model_.Packet()->Cursors().FindMessage(AreaIndex_, MessageNumber_));
        if (header_.Header() == nullptr) CloseWindow();
    });
    // The header band's "n of m" follows the lists.
    connect(&model_, &model::PacketModel::ReadMarksChanged, this, qOverload<>(&QWidget::update));
    connect(&model_, &model::PacketModel::ListOrderChanged, this, qOverload<>(&QWidget::update));

    TextBox_->SetMessageFont(ui::FontFromLogFont(ui::ReadMessageFont()));
    // These start values matter when the first ShowMessage finds nothing, as that path clears the
    // text and leaves the buttons as they are.
    buttons_.AttachButton()->setEnabled(false);
    buttons_.DeleteButton()->setEnabled(InReplies(model_.Packet(), AreaIndex_));
    buttons_.EditButton()->setEnabled(InReplies(model_.Packet(), AreaIndex_));
    if (model_.Packet() != nullptr) {
        const std::optional<packet::AreaInfo> shown = model_.Packet()->Areas().GetAreaInfo(AreaIndex_);
        if (shown) header_.SetAreaMessageCount(shown->messageCount);
        for (int i = 0; i < model_.Packet()->Areas().GetAreaCount(); ++i) {
            const std::optional<packet::AreaInfo> info = model_.Packet()->Areas().GetAreaInfo(i);
            // Areas without a listed line stay out of the drop-down list, and since StepInList
            // walks that list, Next and Previous pass over them.
            if (info && AreaListModel::ListedCount(*model_.Packet(), i) > 0) {
                buttons_.Selector()->AddArea(info->name, compose::ReadOnlyMark(model_.Packet()->Areas().GetAreaFlags(i)));
            }
        }
        buttons_.Selector()->SelectArea(shown ? shown->name : std::string());
    }
    ShowMessage(message);
}

TReadWindow::~TReadWindow() = default;

const ui::ResponseTable<TReadWindow>& TReadWindow::Responses() {
    // Built on the first call and shared by every read window; it holds member pointers, so
    // nothing in it belongs to one instance.
    static const ui::ResponseTable<TReadWindow> table{
        {cm::NextMessage, &TReadWindow::CmNextMessage},
        {cm::PreviousMessage, &TReadWindow::CmPreviousMessage},
        {cm::NextUnread, &TReadWindow::CmNextUnread},
        {cm::Print, &TReadWindow::CmPrint},
        {cm::Font, &TReadWindow::CmChooseFont},
        {cm::Reply, &TReadWindow::CmReply},
        {cm::FindNext, &TReadWindow::CmFindNext, &TReadWindow::HasHits},
        {cm::OriginalMessage, &TReadWindow::CmOriginalMessage},
        {cm::NextInThread, &TReadWindow::CmNextInThread},
        {cm::PreviousInThread, &TReadWindow::CmPreviousInThread},
        {cm::SaveMessageAs, &TReadWindow::CmSaveMessageAs},
    };
    return table;
}


// A key that finds no message, poll or vote leaves the window open with empty text and the old
// caption. The key is taken by value, so a caller may pass one out of a list line although
// ShownList is asked again in here.
void TReadWindow::ShowMessage(MessageKey message) {
    const std::int32_t number = message.number;
    MessageNumber_ = number;
    // All three are set on each call, with null or -1 for what the key is not, so nothing of the
    // item shown before stays in the band.
    header_.SetHeader(model_.Packet() != nullptr ? message.Find(*model_.Packet(), AreaIndex_) : nullptr);
    header_.SetPoll(message.IsPoll() ? message.poll : -1);
    header_.SetQueuedVote(message.IsQueuedVote() ? message.queuedVote : -1);
    const packet::QueuedVote* vote = header_.ShownQueuedVote();
    if (model_.Packet() != nullptr) {
        // "m" of "n of m" counts the lines as the area's list shows them: its
        // polls and queued votes too, not the messages the filter hides (unless this is one).
        const std::optional<packet::AreaInfo> info = model_.Packet()->Areas().GetAreaInfo(AreaIndex_);
        const int items = browse::ItemsOf(*model_.Packet(), AreaIndex_);
        const MessageListModel& list = ShownList();
        // Take 50 messages, 2 polls and 10 messages hidden by the filter: a listed message is
        // counted out of the 42 shown lines. If the shown message is itself hidden it has no place
        // there, so the total becomes 50 + 2 = 52.
        const bool listed = PlaceOf(list, header_) >= 0;
        if (info) header_.SetAreaMessageCount(listed ? static_cast<int>(list.Shown().size()) : info->messageCount + items);
        // During construction the window has not been put in its frame yet, which is why Open sets
        // the first caption itself.
        if (QMdiSubWindow* frame = ChildFrame(*this);
            frame != nullptr && (header_.Header() || header_.ShownPoll() || vote != nullptr)) {
            frame->setWindowTitle(CaptionOf(ui::FromCp437(info ? info->name : std::string()), message));
        }
    }
    if (const packet::Poll* poll = header_.ShownPoll()) {
        TextBox_->SetShownText(browse::PollText(*poll, browse::ResultsShownToUser(*model_.Packet(), *poll),
                                                browse::QueuedAnswers(*model_.Packet(), *poll))
                                   .toStdString());
        // Places count from 0 and the band from 1, so place 4 reads as 5; an item that is not
        // listed has place -1 and gives 0.
        header_.SetShownPosition(PlaceOf(ShownList(), header_) + 1);
        for (QPushButton* button : {buttons_.AttachButton(), buttons_.DeleteButton(), buttons_.EditButton()}) {
            button->setEnabled(false);
        }
    } else if (vote != nullptr) {
        TextBox_->SetShownText(browse::QueuedVoteText(*vote).toStdString());
        header_.SetShownPosition(PlaceOf(ShownList(), header_) + 1);
        buttons_.AttachButton()->setEnabled(false);
        buttons_.EditButton()->setEnabled(false);
        buttons_.DeleteButton()->setEnabled(true);  // takes it back
    } else if (packet::MessageHeader* const shown = header_.Header()) {
        // The source list's line loses its selection as it takes its mark;
        // the other lists take theirs as they hear of the reading.
        if (SourceList_ != nullptr) SourceList_->MarkSeen(*shown);
        // Reading is recorded for messages alone; the branches for polls and queued votes do not
        // come here.
        model_.MarkRead(*shown);
        buttons_.AttachButton()->setEnabled(shown->HasAttachment != 0);
        // The shown text: kludge block removed, split at 0xE3 and LF, decoded per its character set.
        TextBox_->SetShownText(model_.Packet()->ShownText(shown));
        // Decides whether the band offers the link to the original. CmOriginalMessage makes the
        // same lookup again when the link is followed, so no result is kept that could go stale.
        header_.SetOriginalReachable(originals_.Find(model_, AreaIndex_, *shown).Reachable());
        // "n of m" counts the lines as the list shows them.
        header_.SetShownPosition(PlaceOf(ShownList(), header_) + 1);
        // Set again for each message, because a poll or vote shown before may have switched these
        // off and the area may have changed.
        buttons_.DeleteButton()->setEnabled(InReplies(model_.Packet(), AreaIndex_));
        buttons_.EditButton()->setEnabled(InReplies(model_.Packet(), AreaIndex_));
    } else {
        // The buttons keep their state here, so the handlers behind them check for a header or
        // vote themselves.
        TextBox_->ClearText();
    }
    LayOut();  // the header band is higher for a message with more fields
}

// Leaves any walk through search hits: with hits still held, Next would jump back to them from the
// new message. An unknown area leaves the selector where it was.
void TReadWindow::SwitchToMessage(int area, MessageKey message, MessageListView* sourceList) {
    hits_.hits.reset();
    AreaIndex_ = area;
    SourceList_ = sourceList;
    if (model_.Packet() != nullptr) {
        if (const std::optional<packet::AreaInfo> info = model_.Packet()->Areas().GetAreaInfo(area)) buttons_.Selector()->SelectArea(info->name);
    }
    ShowMessage(message);
}

void TReadWindow::CmNextMessage() {
    if (model_.Packet() == nullptr) return;
    // Among hits the walk stops with a beep at the last one; it does not wrap or fall through to
    // the area's list as StepInList would.
    if (hits_.hits != nullptr) {
        if (hits_.index + 1 < static_cast<int>(hits_.hits->hits.size())) {
            ShowHit(hits_.index + 1);
        } else {
            ui::MessageBeep(ui::Icon::Exclamation);
        }
        return;
    }
    StepInList(1);
}

void TReadWindow::CmPreviousMessage() {
    if (model_.Packet() == nullptr) return;
    if (hits_.hits != nullptr) {
        if (hits_.index > 0) {
            ShowHit(hits_.index - 1);
        } else {
            ui::MessageBeep(ui::Icon::Exclamation);
        }
        return;
    }
    StepInList(-1);
}

void TReadWindow::CmNextUnread() {
    if (model_.Packet() == nullptr) return;
    QMdiSubWindow* frame = ChildFrame(*this);
    const QMdiArea* mdi = frame != nullptr ? frame->mdiArea() : nullptr;
    const int from = PlaceOf(ShownList(), header_) + 1;
    // Unread messages are looked for in the order the user sees: this window's list for its own
    // area, an open list window for another area, and a list of the window's own where none is
    // open.
    const browse::ListOf listOf = [this, mdi](int area) -> const MessageListModel& {
        if (area == AreaIndex_) return ShownList();
        if (const MessageListView* open = OpenListOf(mdi, area)) return open->Messages();
        return ownList_->Of(model_, area);
    };
    const std::optional<browse::ListPlace> next =
        browse::FirstUnread(browse::ReadingOrder(*model_.Packet()), AreaIndex_, from, listOf);
    if (!next) {
        SayAllRead(this);
        return;
    }
    // In the same area the source list stays in use; for another area it is replaced by that
    // area's open list, or by null.
    if (next->area == AreaIndex_) {
        hits_.hits.reset();
        ShowMessage(next->key);
    } else {
        // Passing the open list lets ShowMessage mark the line there and take later steps in that
        // list's order.
        SwitchToMessage(next->area, next->key, OpenListOf(mdi, next->area));
    }
    TextBox_->setFocus(Qt::OtherFocusReason);
}

bool browse::OpenFirstUnread(QWidget* parent, QMdiArea* mdiClient, model::PacketModel& model, int area, int from,
                             MessageListView* sourceList) {
    if (model.Packet() == nullptr) return false;
    // Holds the lists made for areas without an open window, and must live until FirstUnread has
    // returned, since listOf hands out references into it.
    browse::AreaList own;
    const browse::ListOf listOf = [&](int shown) -> const MessageListModel& {
        // The caller's list counts only while it still lists this area; after that any open list
        // window of the area is used.
        if (shown == area && sourceList != nullptr && sourceList->ListsArea(area)) return sourceList->Messages();
        if (const MessageListView* open = OpenListOf(mdiClient, shown)) return open->Messages();
        return own.Of(model, shown);
    };
    const std::optional<browse::ListPlace> next =
        browse::FirstUnread(browse::ReadingOrder(*model.Packet()), area, from, listOf);
    if (!next) {
        SayAllRead(parent);
        return false;
    }
    MessageListView* list =
        next->area == area && sourceList != nullptr ? sourceList : OpenListOf(mdiClient, next->area);
    // False therefore means no packet, nothing unread (already said in a box) or no window to show
    // it in.
    return TReadWindow::Open(parent, mdiClient, model, next->area, next->key, list) != nullptr;
}

// A new area starts at its first shown line, and the search hits are given up because they belong
// to the earlier walk.
void TReadWindow::SelectArea() {
    if (model_.Packet() == nullptr) return;
    hits_.hits.reset();
    AreaIndex_ = model_.Packet()->Areas().FindAreaByName(buttons_.Selector()->SelectedName());
    ShowListEnd(1);
}

// The total, the position, the steps and the reply shown after a delete all come from this one
// list, so that they agree with each other. Callers hold a reference and should ask again after
// changing the area or the replies.
const MessageListModel& TReadWindow::ShownList() {
    // The open list the message was chosen in, while it lists this area;
    // else one of the window's own, in the same order.
    if (SourceList_ != nullptr && SourceList_->ListsArea(AreaIndex_)) return SourceList_->Messages();
    return ownList_->Of(model_, AreaIndex_);
}

void TReadWindow::StepInList(int step) {
    const MessageListModel& list = ShownList();
    const std::vector<int>& shown = list.Shown();
    const int place = PlaceOf(list, header_);
    // No message shown: Next starts at the top, Previous goes on to the area before.
    const int there = place >= 0 ? place + step : step > 0 ? 0 : -1;
    // With 5 shown lines, place 4 and step 1 give 5, and place 0 with step -1 gives -1; both are
    // outside the list and lead on to another area.
    if (there >= 0 && there < static_cast<int>(shown.size())) {
        ShowMessage(list.LineAt(shown[static_cast<std::size_t>(there)]).key);
        return;
    }
    // On into the next (previous) area of the drop-down list, wrapping at both
    // ends, past areas whose every message the filter hides.
    AreaSelector* const selector = buttons_.Selector();
    // With 3 areas, stepping on from index 2 gives 3 and wraps to 0, and stepping back from 0
    // wraps to 2. If no area is selected the index is -1, so Next begins at the first area and
    // Previous at the last.
    int index = selector->currentIndex();
    // One try for each area at most, so the loop ends even when the filter hides everything;
    // ShowListEnd then finds an empty list and closes the window.
    for (int tries = 0; tries < selector->count(); ++tries) {
        index += step;
        if (index >= selector->count()) index = 0;
        if (index < 0) index = selector->count() - 1;
        selector->setCurrentIndex(index);
        AreaIndex_ = model_.Packet()->Areas().FindAreaByName(selector->SelectedName());
        // Dropped before ShownList is asked, so the new area's lines come from the window's own
        // list.
        SourceList_ = nullptr;
        if (!ShownList().Shown().empty()) break;
    }
    // Moving forward enters the new area at its first line, moving back at its last.
    ShowListEnd(step);
}

// The sign of step picks the end: 1 shows the first line, -1 the last. The window may be closed on
// return, so callers do nothing more after it.
void TReadWindow::ShowListEnd(int step) {
    SourceList_ = nullptr;
    const MessageListModel& list = ShownList();
    const std::vector<int>& shown = list.Shown();
    if (shown.empty()) {  // an area emptied since the list was made
        CloseWindow();
        return;
    }
    ShowMessage(list.LineAt(step > 0 ? shown.front() : shown.back()).key);
}

TReadWindow* TReadWindow::Open(QWidget* parent, QMdiArea* mdiClient, model::PacketModel& model, int area,
                               MessageKey message, MessageListView* sourceList) {
    packet::MessageData* packet = model.Packet();
    const std::optional<packet::AreaInfo> info = packet != nullptr ? packet->Areas().GetAreaInfo(area) : std::nullopt;
    // Checked before any window is touched, so without a packet or with an unknown area an open
    // read window keeps its message.
    if (!info) return nullptr;
    const QString caption = CaptionOf(ui::FromCp437(info->name), message);
    if (TReadWindow* open = In(mdiClient)) {
        QMdiSubWindow* frame = ChildFrame(*open);
        frame->setWindowTitle(caption);
        // Must come before the focus moves to the text, or the place to return to would already be
        // lost.
        FocusReturn::RememberFor(*open);
        open->SwitchToMessage(area, message, sourceList);
        mdiClient->setActiveSubWindow(frame);
        frame->raise();
        FocusTextSoon(*open);
        return open;
    }
    if (mdiClient == nullptr) return nullptr;
    auto* window = new TReadWindow(parent, model, area, message, sourceList);
    // The focus goes back where it was when the window closes.
    FocusReturn::RememberFor(*window);
    QMdiSubWindow* frame = mdiClient->addSubWindow(window);
    // Closing the frame deletes it together with the read window inside, so a pointer returned
    // from here is good only until then.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(caption);
    frame->setWindowIcon(resources::Icon(kReadWindowIcon));
    // Without a stored frame width the window takes the client's, not the
    // width of a frame that was never there.
    const int stored = settings::Read(settings::MainWindowW, kNoStoredWidth);
    // A stored main window width of 1024 gives a frame 1004 wide; without one, a client 800 wide
    // gives 780.
    const int width = (stored == kNoStoredWidth ? mdiClient->viewport()->width() : stored) - 20;
    // High enough for the header, some lines of text and the buttons where
    // three quarters of the client would leave only a line or two.
    const int height = std::max(DefaultChildSize(*mdiClient).height(), kFirstHeight);
    frame->setGeometry(InsideClient(*mdiClient, QRect(kReadWindowLeft, kReadWindowTop, width, height)));
    frame->show();
    mdiClient->setActiveSubWindow(frame);
    FocusTextSoon(*window);
    return window;
}

// The shared pointer keeps the hits alive for as long as this window walks them, whatever happens
// to the search that made them.
void TReadWindow::FollowHits(std::shared_ptr<const SearchHits> hits, int index) {
    hits_.hits = std::move(hits);
    ShowHit(index);
}

void TReadWindow::ShowHit(int index) {
    // An index outside the hits changes nothing: the current message and hits_.index stay.
    if (hits_.hits == nullptr || index < 0 || index >= static_cast<int>(hits_.hits->hits.size())) return;
    hits_.index = index;
    const SearchHits::Hit& hit = hits_.hits->hits[static_cast<std::size_t>(index)];
    // Set before ShowMessage, which looks the hit up in this area. A source list of another area
    // is passed over by ShownList, so it need not be cleared here.
    AreaIndex_ = hit.area;
    if (model_.Packet() != nullptr) {
        if (const std::optional<packet::AreaInfo> info = model_.Packet()->Areas().GetAreaInfo(hit.area)) {
            buttons_.Selector()->SelectArea(info->name);
        }
    }
    ShowMessage(hit.Key());
    // Only now does the text box hold the hit's text, so the search for the words has to follow
    // ShowMessage.
    SelectFound(true);
}

// Selects the next occurrence of the query in the shown text. False means no hits, an empty query
// or no further occurrence, for instance when the text box does not contain the words; the
// selection then stays as it was.
bool TReadWindow::SelectFound(bool fromStart) {
    if (hits_.hits == nullptr || hits_.hits->query.text.empty()) return false;
    QTextDocument::FindFlags flags;
    if (hits_.hits->query.matchCase) flags |= QTextDocument::FindCaseSensitively;
    const QString text = QString::fromStdString(hits_.hits->query.text);
    // This is a copy of the box's cursor, so moving it does not move the view. With a selection in
    // place the search goes on behind it, which is how repeated Find Next gets past the occurrence
    // already selected.
    QTextCursor from = TextBox_->textCursor();
    if (fromStart) from.movePosition(QTextCursor::Start);
    const QTextCursor found = TextBox_->document()->find(text, from, flags);
    if (found.isNull()) return false;
    TextBox_->setTextCursor(found);
    TextBox_->ensureCursorVisible();
    return true;
}

void TReadWindow::CmFindNext() {
    if (hits_.hits == nullptr) return;
    // Occurrences left in this message come first. If a hit holds the word twice, ShowHit selects
    // the first, one Find Next selects the second, and another goes on to the following hit.
    if (SelectFound(false)) return;
    if (hits_.index + 1 < static_cast<int>(hits_.hits->hits.size())) {
        ShowHit(hits_.index + 1);
        return;
    }
    ui::MessageBeep(ui::Icon::Exclamation);
}

// Both the packet and the record must exist; the callers have checked. Within one area the source
// list is kept, so Next goes on in its order.
void TReadWindow::GoToRecord(int area, const packet::MessageHeader* record) {
    hits_.hits.reset();
    if (area != AreaIndex_) SourceList_ = nullptr;
    AreaIndex_ = area;
    if (const std::optional<packet::AreaInfo> info = model_.Packet()->Areas().GetAreaInfo(area)) buttons_.Selector()->SelectArea(info->name);
    ShowMessage(*record);
}

namespace {

// The next (step 1) or previous (-1) message of `header`'s thread in `area`;
// null when there is no further message.
const packet::MessageHeader* ThreadStep(const packet::MessageData* packet, int area,
                                        const packet::MessageHeader* header, int step) {
    if (packet == nullptr || header == nullptr) return nullptr;
    // The threads are worked out anew at each step, so they match the packet as it is now. The
    // place found is an index into threads.records, and a negative one means the thread ends here.
    const find::AreaThreads threads = find::ThreadArea(*packet, area);
    const int here = find::IndexOfRecord(threads.records, *header);
    const int there = step > 0 ? threads.threads.NextInThread(here) : threads.threads.PreviousInThread(here);
    if (there < 0) return nullptr;
    return threads.records[static_cast<std::size_t>(there)];
}

}  // namespace

void TReadWindow::CmOriginalMessage() {
    if (model_.Packet() == nullptr || header_.Header() == nullptr) return;
    // An original in the packet is preferred and shown in this window; one found only in the
    // archive opens in a window of its own, and with neither a box says so.
    const OriginalPlace original = originals_.Find(model_, AreaIndex_, *header_.Header());
    if (original.record != nullptr) {
        GoToRecord(original.area, original.record);
        return;
    }
    if (original.archived != 0 && originals_.Archive() != nullptr) {
        ArchivedMessageWindow::Open(this, *originals_.Archive(), original.archived, &model_);
        return;
    }
    ui::MessageBox(this, resources::LoadString(kNoOriginalString), resources::LoadString(kNoOriginalCaption),
                   ui::Icon::Information, ui::Buttons::Ok);
}

void TReadWindow::CmNextInThread() {
    // At the end of the thread the message stays and search hits are kept; a successful step drops
    // them in GoToRecord.
    if (const packet::MessageHeader* record = ThreadStep(model_.Packet(), AreaIndex_, header_.Header(), 1)) {
        GoToRecord(AreaIndex_, record);
    } else {
        ui::MessageBeep(ui::Icon::Exclamation);
    }
}

void TReadWindow::CmPreviousInThread() {
    if (const packet::MessageHeader* record = ThreadStep(model_.Packet(), AreaIndex_, header_.Header(), -1)) {
        GoToRecord(AreaIndex_, record);
    } else {
        ui::MessageBeep(ui::Icon::Exclamation);
    }
}

void TReadWindow::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && header_.OriginalLinkRect().contains(event->position().toPoint())) {
        CmOriginalMessage();
    }
}

void TReadWindow::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    // Moves arrive without a pressed button because the constructor turned mouse tracking on.
    setCursor(header_.OriginalLinkRect().contains(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TReadWindow::DeleteReply() {
    const packet::QueuedVote* vote = header_.ShownQueuedVote();
    // A queued vote has no header, so either of the two is enough to go on.
    if (model_.Packet() == nullptr || (header_.Header() == nullptr && vote == nullptr)) return;
    if (ui::MessageBox(this, resources::LoadString(kDeleteReplyString), resources::LoadString(kDeleteReplyCaption),
                       ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) {
        return;
    }
    // The reply shown next: the line after the deleted reply's, or before it
    // when it was the last, in the list as it is shown.
    std::optional<MessageKey> nextKey;
    {
        // The neighbour is picked before the delete, while the line is still listed. With 3 lines,
        // place 1 leads to 2 and place 2 back to 1; a single line gives -1, so no key, and the
        // window closes below.
        const MessageListModel& list = ShownList();
        const std::vector<int>& shown = list.Shown();
        const int place = PlaceOf(list, header_);
        const int there = place + 1 < static_cast<int>(shown.size()) ? place + 1 : place - 1;
        if (place >= 0 && there >= 0) nextKey = list.LineAt(shown[static_cast<std::size_t>(there)]).key;
    }
    header_.SetHeader(nullptr);  // the record goes: this window moves on by itself
    if (vote != nullptr) {
        // A queued vote is taken back.
        const std::int32_t number = vote->number;
        // The number was copied out beforehand because the vote pointer refers to the very record
        // taken back here.
        model_.ChangeReplies([number](packet::MessageData& packet) { packet.Replies().TakeBackVote(number); });
    } else {
        // The header is already cleared, but MessageNumber_ still names the reply to remove.
        model_.ChangeReplies([this](packet::MessageData& packet) { packet.DeleteMessage(AreaIndex_, MessageNumber_); });
    }
    // A failed write is reported and nothing is undone: the reply stays deleted in the packet and
    // the window still moves on.
    if (const platform::Status kept = model_.Packet()->Replies().KeepQueued(); !kept) {
        ui::MessageBox(this,
                       ui::Text("The reply is deleted here, but the reply file could not be written yet:\n%1.")
                           .arg(QString::fromStdString(kept.message())),
                       ui::Text("Reply Not Written"), ui::Icon::Exclamation, ui::Buttons::Ok);
    }
    const packet::AreaInfo info = model_.Packet()->Areas().GetAreaInfo(AreaIndex_).value_or(packet::AreaInfo{});
    // The last reply is gone, so the area leaves the drop-down list before the window closes.
    if (!nextKey) {
        buttons_.Selector()->RemoveArea(info.name);
        CloseWindow();
        return;
    }
    SourceList_ = nullptr;  // the list of "Replies" has closed
    ShowMessage(*nextKey);
}

void TReadWindow::EditReply() {
    if (model_.Packet() == nullptr || header_.Header() == nullptr || !InReplies(model_.Packet(), AreaIndex_)) return;
    const ReplyEdit edit = compose::MakeReplyEdit(*model_.Packet(), *header_.Header());
    {
        // The inner block destroys the dialog before the message is shown again.
        ComposeMsgDlg dialog = ComposeMsgDlg::ForEdit(this, edit, model_);
        ui::RunDialog(dialog);
    }
    // Looked up again by number, since saving may have replaced the record; after a cancel this
    // just shows the same text.
    ShowMessage(MessageNumber_);  // the text as saved
}

void TReadWindow::CopySelection() {
    if (!TextBox_->textCursor().hasSelection()) {
        const QString text = resources::LoadString(kNoSelectionString, resources::kStringLength);
        ui::MessageBeep(ui::Icon::Exclamation);
        ui::MessageBox(this, text, ui::Text("Invalid Operation!!"), ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    TextBox_->copy();
}

void TReadWindow::SaveAttachment() {
    // The leading :: picks the free function; without it the name would find this method itself.
    if (model_.Packet() != nullptr) ::SaveAttachment(this, *model_.Packet(), MessageNumber_, header_.Header());
}

void TReadWindow::CmPrint() {
    ui::FrameServices* frame = ui::FrameServices::Of(*this);
    QPrinter* printer = frame != nullptr ? frame->SharedPrinter() : nullptr;
    // Polls and queued votes have no header and are not printed.
    if (printer == nullptr || header_.Header() == nullptr) return;
    MsgPrint printout(MsgPrint::kTitle, header_.Header(), TextBox_, model_.Packet());
    PrintWithDialog(this, *printer, printout);
}

QString TReadWindow::ShownText() const {
    // Colour codes are for the screen; a saved file gets the text they leave,
    // in the message's own lines (not a terminal page's 80-column rows).
    return QString::fromStdString(TextBox_->StrippedText());
}

void TReadWindow::CmSaveMessageAs() {
    if (header_.Header() == nullptr || model_.Packet() == nullptr) return;
    const MessageFields fields = FieldsOf(*header_.Header(), model_.Packet());
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Save;
    request.title = resources::LoadString(kSaveMessageTitleString);
    request.filter = resources::LoadString(kSaveMessageFilterString);
    request.defaultExtension = QStringLiteral("txt");
    request.initialDirectory = QString::fromStdString(settings::Read(settings::QwkPackets));
    request.fileName = SuggestedFileName(fields.area, MessageNumber_);
    request.hideReadOnly = true;
    request.overwritePrompt = true;
    const std::optional<QString> chosen = ui::GetFileName(this, request);
    // Nothing was chosen because the user cancelled, so nothing is written or reported.
    if (!chosen) return;
    const QByteArray bytes = SavedMessageText(fields, ShownText()).toUtf8();
    // The view points into bytes, which has to stay alive until the write returns.
    const platform::Status written =
        platform::WriteFileAtomically(chosen->toStdString(), std::string_view(bytes.constData(), bytes.size()));
    if (!written) {
        ui::MessageBox(this, compose::FormatString(kSaveMessageFailedString, {QString::fromStdString(written.message())}),
                       ui::Text("Message Not Saved"), ui::Icon::Exclamation, ui::Buttons::Ok);
    }
}

void TReadWindow::CmChooseFont() {
    ui::LogFont font = ui::ReadMessageFont();
    // On cancel neither the stored font nor the one on screen changes.
    if (!ui::ChooseFont(this, font)) return;
    ui::WriteMessageFont(font);
    TextBox_->SetMessageFont(ui::FontFromLogFont(font));
}

std::optional<ReplyDraft> TReadWindow::MakeReplyDraft() const {
    // With a poll or queued vote shown there is no header, so there is no draft and CmReply does
    // nothing.
    if (header_.Header() == nullptr || model_.Packet() == nullptr) return std::nullopt;
    return compose::MakeReplyDraft(*model_.Packet(), *header_.Header());
}

void TReadWindow::CmReply() {
    const std::optional<ReplyDraft> draft = MakeReplyDraft();
    if (!draft) return;
    ComposeMsgDlg dialog = ComposeMsgDlg::ForReply(this, *draft, model_);
    ui::RunDialog(dialog);
}

TReadWindow* TReadWindow::In(const QMdiArea* mdiClient) { return FindWindow<TReadWindow>(mdiClient); }

void TReadWindow::CloseWindow() { CloseWithFrame(*this); }

void TReadWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void TReadWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The desktop's font or style changed: the bands take their new sizes.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) LayOut();
}

void TReadWindow::LayOut() {
    const int w = width();
    const int header = header_.Height();
    const int bandHeight = buttons_.Height();
    // In a window too low for its parts the layout runs past the bottom edge and the text keeps
    // some room. With a header of 120 and a band of 40 the height counts as at least 180, leaving
    // 20 for the text.
    const int h = std::max(height(), MinimumHeight(header, bandHeight));
    // Starting at -1 with one extra pixel of width puts the box's left edge just outside the
    // window while its right edge still meets the window's.
    TextBox_->setGeometry(-1, header, w + 1, h - header - bandHeight);
    buttons_.Place(w, h);
    update();
}

void TReadWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int bandHeight = buttons_.Height();
    // The same height as in LayOut, so the band is drawn exactly behind the buttons placed there.
    const int h = std::max(height(), MinimumHeight(header_.Height(), bandHeight));
    DrawBand(painter, palette(), h - bandHeight, width(), bandHeight);
    header_.Paint(painter);
}

bool TReadWindow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = header_.ToolTipAt(help->pos());
        // Away from any field with a tip, a tip still showing is taken down and the event is
        // ignored; either way it does not reach QWidget's own handling.
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}
