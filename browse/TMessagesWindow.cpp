#include "browse/TMessagesWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "browse/Bevel.h"
#include "browse/ChildFrame.h"
#include "browse/ChildPlacement.h"
#include "browse/ListHeading.h"
#include "browse/MessageListBox.h"
#include "browse/TReadWindow.h"
#include "browse/WindowRefs.h"
#include "find/Threads.h"
#include "ui/TabbedLineDelegate.h"
#include "app/TQWKApp.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "ui/Cp437Text.h"
#include "ui/EnterKey.h"
#include "ui/HelpKey.h"
#include "platform/Settings.h"
#include "resources/Pictures.h"

namespace {

constexpr int kMinimumHeight = 90;

// The heading's sections: the read mark's, then one per column.
constexpr TMessagesWindow::Column kSectionColumns[] = {
    TMessagesWindow::Column::Number, TMessagesWindow::Column::Number, TMessagesWindow::Column::Date,
    TMessagesWindow::Column::From,   TMessagesWindow::Column::To,     TMessagesWindow::Column::Subject,
};

}  // namespace

TMessagesWindow::TMessagesWindow(TMsgAreaWindow*, const QFont& listFont, QMdiArea* mdiClient,
                                 model::PacketModel& model, int area)
    : MessageList_(new MessageListBox(this)),
      ReadButton_(new QPushButton(QStringLiteral("&Read"), this)),
      CloseButton_(new QPushButton(QStringLiteral("&Close"), this)),
      MdiClient_(mdiClient),
      model_(model),
      Packet_(model.Packet()),
      AreaIndex_(area),
      heading_(new ListHeading({{QString()},
                                {QStringLiteral("Num"), 0},
                                {QStringLiteral("Date"), 1},
                                {QStringLiteral("From"), 2},
                                {QStringLiteral("To"), 3},
                                {QStringLiteral("Subject"), 4}},
                               this)) {
    heading_->setSectionsClickable(true);
    heading_->setSortIndicatorShown(true);
    connect(heading_, &QHeaderView::sectionClicked, this, &TMessagesWindow::HeadingClicked);
    connect(MessageList_, &MessageListBox::ColumnsMoved, this, &TMessagesWindow::AlignHeading);
    MessageList_->SetColumnMinimums(heading_->ColumnMinimums());
    ui::OpenHelpOnF1(this, kHelpContext);
    MessageList_->setGeometry(0, 0, 200, 100);
    MessageList_->setAccessibleName(QStringLiteral("Messages"));
    CloseButton_->setGeometry(10, 130, 87, 25);
    ReadButton_->setGeometry(102, 130, 87, 25);
    setTabOrder(CloseButton_, ReadButton_);  // left to right, as they stand
    connect(MessageList_, &QAbstractItemView::doubleClicked, this, &TMessagesWindow::ReadSelectedMessage);
    ui::OnEnterKey(MessageList_, [this] { ReadSelectedMessage(); });
    connect(MessageList_, &MessageListBox::SelectionChanged, this, [this] { ReadButton_->setEnabled(true); });
    connect(CloseButton_, &QPushButton::clicked, this, &TMessagesWindow::CloseWindow);
    connect(ReadButton_, &QPushButton::clicked, this, &TMessagesWindow::ReadSelectedMessage);
    connect(&model_, &model::PacketModel::ReadMarksChanged, this, &TMessagesWindow::Refill);
    connect(&model_, &model::PacketModel::ListOrderChanged, this, &TMessagesWindow::Refill);
    connect(&model_, &model::PacketModel::RepliesChanged, this, [this] {
        if (Packet_ != nullptr && AreaIndex_ == Packet_->Areas().RepliesArea()) CloseWindow();
    });

    MessageList_->setFont(listFont);
    FillMessageList();
}

// The area's entry in MessageListFrames refers to this window's frame
// through a QPointer, which clears itself when the frame goes.
TMessagesWindow::~TMessagesWindow() = default;

void TMessagesWindow::FillMessageList() {
    if (Packet_ == nullptr) return;
    const int count = Packet_->Areas().GetMessageCount(AreaIndex_);
    packet::MessageHeader* remembered = Packet_->Cursors().CurrentMessage(AreaIndex_);
    Packet_->Cursors().ResetCurrent(AreaIndex_);
    std::vector<const packet::MessageHeader*> records;
    records.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        packet::MessageHeader* record = Packet_->Cursors().NextMessage(AreaIndex_);
        if (record == nullptr) break;
        records.push_back(record);
    }
    if (remembered != nullptr) MessageKey(*remembered).Find(*Packet_, AreaIndex_);

    // With threads shown, each thread stands together, replies indented.
    std::vector<std::pair<int, int>> order;  // record, depth
    order.reserve(records.size());
    if (settings::Read(settings::ShowThreads) == 1) {
        const find::Threads threads = find::ThreadsOf(*Packet_, records);
        for (const find::ThreadLine& line : threads.Lines()) order.emplace_back(line.item, line.depth);
    } else {
        for (int i = 0; i < static_cast<int>(records.size()); ++i) order.emplace_back(i, 0);
    }
    std::vector<MessageListBox::Line> lines;
    lines.reserve(order.size());
    int selected = -1;
    int firstUnread = -1;
    for (const auto& [index, depth] : order) {
        const packet::MessageHeader* record = records[static_cast<std::size_t>(index)];
        const int row = static_cast<int>(lines.size());
        if (record == remembered) selected = row;
        if (firstUnread < 0 && record->Read == 0) firstUnread = row;
        lines.push_back(MessageListBox::MakeLine(*record, Packet_, depth));
    }
    MessageList_->SetLines(std::move(lines));
    ShowOrder();
    // The message last reached in the area; else the first not read yet.
    MessageList_->SelectRow(selected >= 0 ? selected : std::max(firstUnread, 0));
    ReadButton_->setEnabled(true);
}

void TMessagesWindow::Refill() {
    const std::optional<MessageKey> selected = MessageList_->KeyAt(MessageList_->SelectedRow());
    FillMessageList();
    if (!selected) return;
    if (const int row = MessageList_->RowOf(*selected); row >= 0) MessageList_->SelectRow(row);
}

std::optional<TMessagesWindow::Column> TMessagesWindow::ColumnAt(int x) const {
    const int section = heading_->logicalIndexAt(x - heading_->x());
    if (section < 0 || section >= static_cast<int>(std::size(kSectionColumns))) return std::nullopt;
    return kSectionColumns[section];
}

void TMessagesWindow::ShowOrder() {
    if (Packet_ == nullptr) return;
    const packet::ListOrder order = Packet_->Areas().GetListOrder();
    // Sections: mark, number, date, from, to, subject; "Sort By" keys: number, from, to, subject.
    const int key = static_cast<int>(order.key);
    const int section = order.byDate ? 2 : order.KeepsArrivalOrder() ? -1 : key == 0 ? 1 : key + 2;
    heading_->setSortIndicatorShown(section >= 0);
    heading_->setSortIndicator(section, order.reversed ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TMessagesWindow::HeadingClicked(int section) {
    TQWKApp* app = TQWKApp::Instance();
    if (Packet_ == nullptr || app == nullptr || section < 0 || section >= static_cast<int>(std::size(kSectionColumns)))
        return;
    app->SetListOrder(OrderAfterClick(Packet_->Areas().GetListOrder(), kSectionColumns[section]));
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
    TReadWindow::Open(this, MdiClient_, model_, AreaIndex_, *key, MessageList_);
}

void TMessagesWindow::ForgetWindow() {
    if (AreaIndex_ >= 0 && AreaIndex_ < kMessageListSlots) {
        MessageListFrames[static_cast<std::size_t>(AreaIndex_)] = nullptr;
    }
    if (Packet_ != nullptr) Packet_->Cursors().ClearListOpen(AreaIndex_);
    if (CurrentReadWindow != nullptr && CurrentReadWindow->SourceList() == MessageList_) {
        CurrentReadWindow->ForgetSourceList();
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

void TMessagesWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = std::max(height(), kMinimumHeight);
    const int band = heading_->BandHeight();
    MessageList_->setGeometry(-1, band, w + 1, h - band - 40);
    CloseButton_->setGeometry(10, h - 32, 87, 25);
    ReadButton_->setGeometry(102, h - 32, 87, 25);
    heading_->PlaceInBand(w);
    AlignHeading();
    update();
}

void TMessagesWindow::AlignHeading() {
    heading_->AlignTo(*MessageList_, MessageList_->TabStopPixels(), ui::TabbedLineDelegate::kTextMargin);
}

void TMessagesWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = std::max(height(), kMinimumHeight);
    DrawBand(painter, palette(), h - 40, w, 40);
    DrawBand(painter, palette(), 0, w, heading_->BandHeight());
}
