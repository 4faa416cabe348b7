/*
 * Shows one area's messages in a sortable list and opens the selected one in the read window. The
 * packet model's signals drive it: read marks, filter and order changes refill the list, while a
 * single read or starred message changes just its own line. Filling sets the lines, then sorts
 * them, then selects a row. The order shared by the lists comes from the packet, but an order by
 * votes is held here and wins while threads are off. Once the packet closes, the null packet
 * pointer turns the methods that need it into no-ops.
 */
#include "browse/TMessagesWindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "browse/AreaLines.h"
#include "browse/ButtonBand.h"
#include "browse/ChildFrame.h"
#include "browse/ChildPlacement.h"
#include "browse/MessageListView.h"
#include "browse/Stars.h"
#include "browse/TReadWindow.h"
#include "browse/MdiWindows.h"
#include "ui/Commands.h"
#include "ui/FrameServices.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "ui/Cp437Text.h"
#include "ui/EnterKey.h"
#include "ui/HelpKey.h"
#include "resources/Pictures.h"
#include "ui/Text.h"

namespace {

constexpr int kButtonWidth = 87;

// The column of each of the list's columns (the area's is not shown; the
// read mark's counts as the number's).
std::optional<TMessagesWindow::Column> ColumnOf(int section) {
    using Column = TMessagesWindow::Column;
    // The votes' column falls to the default, as it has no place in the shared order;
    // HeadingClicked deals with it before asking here.
    switch (section) {
        case MessageListModel::kMark:
        case MessageListModel::kStar:
        case MessageListModel::kNumber: return Column::Number;
        case MessageListModel::kDate: return Column::Date;
        case MessageListModel::kFrom: return Column::From;
        case MessageListModel::kTo: return Column::To;
        case MessageListModel::kSubject: return Column::Subject;
        default: return std::nullopt;
    }
}

}  // namespace

TMessagesWindow::TMessagesWindow(TMsgAreaWindow*, const QFont& listFont, QMdiArea* mdiClient, model::PacketModel& model,
                                 int area)
    // The replies of "Replies" go to several areas: each line shows its own.
    : MessageList_(new MessageListView(model.Packet() != nullptr && area == model.Packet()->Areas().RepliesArea(),
                                       MessageListModel::Compare::PacketFields, this)),
      ReadButton_(new QPushButton(ui::Text("&Read"), this)),
      CloseButton_(new QPushButton(ui::Text("&Close"), this)),
      MdiClient_(mdiClient),
      model_(model),
      Packet_(model.Packet()),
      AreaIndex_(area),
      band_(new ButtonBand(kButtonWidth, this)) {
    QHeaderView* heading = MessageList_->header();
    heading->setSectionsClickable(true);
    heading->setSortIndicatorShown(true);
    connect(heading, &QHeaderView::sectionClicked, this, &TMessagesWindow::HeadingClicked);
    ui::OpenHelpOnF1(this, kHelpContext);
    CloseOnEscape(*this);
    MessageList_->setAccessibleName(ui::Text("Messages"));
    band_->AddButton(CloseButton_);
    band_->AddButton(ReadButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MessageList_, 1);
    layout->addWidget(band_);
    setTabOrder(CloseButton_, ReadButton_);  // left to right, as they stand
    connect(MessageList_, &QAbstractItemView::doubleClicked, this, &TMessagesWindow::ReadSelectedMessage);
    // A click on a line's star cell stars it, or takes its star away.
    connect(MessageList_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() != MessageListModel::kStar) return;
        if (const packet::MessageHeader* record = MessageList_->RecordAt(index.row())) {
            browse::ToggleStar(window(), model_, *record);
        }
    });
    ui::OnEnterKey(MessageList_, [this] { ReadSelectedMessage(); });
    connect(MessageList_, &MessageListView::SelectionChanged, this, [this] { ReadButton_->setEnabled(true); });
    connect(CloseButton_, &QPushButton::clicked, this, &TMessagesWindow::CloseWindow);
    connect(ReadButton_, &QPushButton::clicked, this, &TMessagesWindow::ReadSelectedMessage);
    // A message read anywhere (in the read window, or as its copy in "Personal") is read here.
    connect(&model_, &model::PacketModel::MessageRead, this, [this](const packet::MessageHeader& record) {
        MessageListModel& lines = MessageList_->Messages();
        // Two records may share a key, so the line found by key is marked only if it stands for
        // this very record. The test for a negative line comes first because LineAt needs a real
        // one.
        const int line = lines.LineOfKey(MessageKey(record));
        if (line >= 0 && lines.LineAt(line).record == &record) lines.SetSeen(line);
    });
    connect(&model_, &model::PacketModel::ReadMarksChanged, this, &TMessagesWindow::Refill);
    connect(&model_, &model::PacketModel::ListOrderChanged, this, [this] {
        // Dropped before the refill, since ShowOrder would otherwise prefer the votes and hide the
        // newly chosen order.
        votesOrder_.reset();
        Refill();
    });
    // The lines read their fields from the packet's records: they go before it does.
    connect(&model_, &model::PacketModel::Closing, this, [this] {
        MessageList_->SetLines({});
        // From here on a late signal or key press finds no packet and does nothing.
        Packet_ = nullptr;
    });
    connect(&model_, &model::PacketModel::FilterChanged, this, &TMessagesWindow::Refill);
    connect(&model_, &model::PacketModel::StarChanged, this, [this](const packet::MessageHeader& record, bool starred) {
        MessageList_->ShowStar(MessageKey(record), starred);
    });
    connect(&model_, &model::PacketModel::RepliesChanged, this, [this] {
        // Only the list of the replies area closes; lists of other areas ignore the signal.
        if (Packet_ != nullptr && AreaIndex_ == Packet_->Areas().RepliesArea()) CloseWindow();
    });

    MessageList_->setFont(listFont);
    FillMessageList();
}

TMessagesWindow::~TMessagesWindow() = default;

const ui::ResponseTable<TMessagesWindow>& TMessagesWindow::Responses() {
    static const ui::ResponseTable<TMessagesWindow> table{
        {cm::NextUnread, &TMessagesWindow::CmNextUnread},
    };
    return table;
}

void TMessagesWindow::CmNextUnread() {
    if (Packet_ == nullptr) return;
    // With no line selected the row is -1, and the search starts from row 0 instead.
    browse::OpenFirstUnread(this, MdiClient_, model_, AreaIndex_, std::max(MessageList_->SelectedRow(), 0),
                            MessageList_);
}

QHeaderView* TMessagesWindow::Heading() const { return MessageList_->header(); }

void TMessagesWindow::FillMessageList() {
    if (Packet_ == nullptr) return;
    const bool threaded = browse::ThreadsShown();
    MessageList_->SetLines(browse::AreaLines(*Packet_, AreaIndex_, threaded, &model_.Marks()), threaded);
    // Sorting has to come before the selection below, because the first unread row is counted in
    // the order shown.
    ShowOrder();
    // The message last reached in the area; else the first not read yet.
    const packet::MessageHeader* remembered = Packet_->Cursors().CurrentMessage(AreaIndex_);
    // A remembered message that is not among the lines gives -1 and the loop then looks for an
    // unread one. With rows 0 and 1 read and row 2 unread, row 2 is selected; with all of them
    // read, row 0 is.
    int selected = remembered != nullptr ? MessageList_->RowOf(*remembered) : -1;
    for (int row = 0; selected < 0 && row < MessageList_->Count(); ++row) {
        if (!MessageList_->IsSeen(row)) selected = row;
    }
    MessageList_->SelectRow(std::max(selected, 0));
    ReadButton_->setEnabled(true);
}

void TMessagesWindow::Refill() {
    // The key is taken before the lines are replaced, since row numbers mean nothing after a
    // refill. If the message is no longer listed, the row FillMessageList chose stays selected.
    const std::optional<MessageKey> selected = MessageList_->KeyAt(MessageList_->SelectedRow());
    FillMessageList();
    if (!selected) return;
    if (const int row = MessageList_->RowOf(*selected); row >= 0) MessageList_->SelectRow(row);
}

std::optional<TMessagesWindow::Column> TMessagesWindow::ColumnAt(int x) const {
    const QHeaderView* heading = MessageList_->header();
    // The x is mapped into the heading's own coordinates, so the frame and a sideways scroll are
    // allowed for. A point past the last section gives index -1 and so no column.
    return ColumnOf(heading->logicalIndexAt(heading->mapFrom(this, QPoint(x, 0)).x()));
}

void TMessagesWindow::ShowOrder() {
    if (Packet_ == nullptr) return;
    QHeaderView* heading = MessageList_->header();
    // Threads override the votes' order without forgetting it: votesOrder_ stays set and applies
    // at the next fill without threads, unless another click or a new shared order clears it
    // first.
    if (votesOrder_ && !MessageList_->Messages().Threaded()) {
        MessageList_->Messages().sort(MessageListModel::kVotes, *votesOrder_);
        heading->setSortIndicatorShown(true);
        heading->setSortIndicator(MessageListModel::kVotes, *votesOrder_);
        return;
    }
    const packet::ListOrder& order = Packet_->Areas().GetListOrder();
    // A negative section means that no column stands for the order, so the arrow is hidden.
    const int section = browse::ShowInOrder(MessageList_->Messages(), order);
    heading->setSortIndicatorShown(section >= 0);
    heading->setSortIndicator(section, order.reversed ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TMessagesWindow::HeadingClicked(int section) {
    if (section == MessageListModel::kVotes) {
        // The first click puts the most votes first, the second the fewest, the third the most
        // again. The shared order is not touched.
        const bool most = !votesOrder_ || *votesOrder_ == Qt::AscendingOrder;
        votesOrder_ = most ? Qt::DescendingOrder : Qt::AscendingOrder;
        ShowOrder();
        return;
    }
    ui::FrameServices* frame = ui::FrameServices::Of(*this);
    const std::optional<Column> column = ColumnOf(section);
    if (Packet_ == nullptr || !column) return;
    // From the votes' order, a click on the lists' own column goes back to their order as it is.
    const bool fromVotes = votesOrder_.has_value();
    votesOrder_.reset();
    // ShowInOrder is asked only when leaving the votes' order, and its result tells which column
    // the lists are sorted by. If they stand by date, a click on Date after Votes just brings the
    // date order back; the next click on Date reverses it. Without a frame to pass the choice to,
    // the existing order is shown again.
    if (frame == nullptr || (fromVotes && ColumnOf(browse::ShowInOrder(MessageList_->Messages(),
                                                                       Packet_->Areas().GetListOrder())) == column)) {
        ShowOrder();
        return;
    }
    frame->ChooseListOrder(OrderAfterClick(Packet_->Areas().GetListOrder(), *column));
    // The lists show the new order; with none open to do it (no packet session), the arrow follows here.
    ShowOrder();
}

packet::ListOrder TMessagesWindow::OrderAfterClick(const packet::ListOrder& current, Column column) {
    packet::ListOrder order;
    switch (column) {
        case Column::Number: order.key = packet::SortKey::Number; break;
        case Column::From: order.key = packet::SortKey::From; break;
        case Column::To: order.key = packet::SortKey::To; break;
        case Column::Subject: order.key = packet::SortKey::Subject; break;
        case Column::Date: order.byDate = true; break;
    }
    // While byDate is set the key does not count, so a click on Number after Date is a new order,
    // not a repeat. From Number ascending, a click on Number gives reversed, another gives
    // ascending again, and a click on From starts ascending whichever way Number stood.
    const bool same = order.byDate ? current.byDate : (!current.byDate && current.key == order.key);
    order.reversed = same && !current.reversed;
    return order;
}

void TMessagesWindow::ReadSelectedMessage() {
    if (Packet_ == nullptr) return;
    const int row = MessageList_->SelectedRow();
    if (row < 0) return;
    const std::optional<MessageKey> key = MessageList_->KeyAt(row);
    if (!key) return;
    // The read window gets the message by key rather than by row, along with this list as its
    // source; ForgetWindow undoes that tie.
    TReadWindow::Open(this, MdiClient_, model_, AreaIndex_, *key, MessageList_);
}

TMessagesWindow* TMessagesWindow::Of(const QMdiArea* mdiClient, int area) {
    return FindWindow<TMessagesWindow>(mdiClient, [area](const TMessagesWindow& list) { return list.AreaIndex() == area; });
}

// Reached from the Close button and from a close event alike. The open flag must be cleared, or
// the area list would take the area for open and make no new list for it. The read window is
// released only if this list is its source, so one opened from another list keeps its own.
void TMessagesWindow::ForgetWindow() {
    if (Packet_ != nullptr) Packet_->Cursors().ClearListOpen(AreaIndex_);
    if (TReadWindow* read = TReadWindow::In(MdiClient_); read != nullptr && read->SourceList() == MessageList_) {
        read->ForgetSourceList();
    }
}

void TMessagesWindow::CloseWindow() {
    ForgetWindow();
    CloseWithFrame(*this);
}

void TMessagesWindow::closeEvent(QCloseEvent* event) {
    ForgetWindow();
    event->accept();
}

