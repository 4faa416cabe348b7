#include "browse/TMessagesWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "browse/Bevel.h"
#include "browse/ChildFrame.h"
#include "browse/ChildPlacement.h"
#include "browse/MessageListBox.h"
#include "browse/TReadWindow.h"
#include "browse/WindowRefs.h"
#include "find/Threads.h"
#include "platform/ui/TabbedLineDelegate.h"
#include "app/TQWKApp.h"
#include "packet/MessageData.h"
#include "platform/ui/Cp437Text.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/HelpKey.h"
#include "platform/Settings.h"
#include "resources/Pictures.h"

namespace {

constexpr int kMinimumHeight = 90;
constexpr int kHeadingHeight = 30;

}  // namespace

const QString TMessagesWindow::kHeading =
    QStringLiteral("Num     Date          From                  To                      Subject");

TMessagesWindow::TMessagesWindow(TMsgAreaWindow*, const QFont& listFont, QMdiArea* mdiClient,
                                 packet::MessageData* packet, int area)
    : MessageList_(new MessageListBox(this)),
      ReadButton_(new QPushButton(QStringLiteral("&Read"), this)),
      CloseButton_(new QPushButton(QStringLiteral("&Close"), this)),
      MdiClient_(mdiClient),
      Packet_(packet),
      AreaIndex_(area) {
    ui::OpenHelpOnF1(this, kHelpContext);
    MessageList_->setGeometry(0, 0, 200, 100);
    MessageList_->setAccessibleName(QStringLiteral("Messages"));
    CloseButton_->setGeometry(10, 130, 87, 25);
    ReadButton_->setGeometry(102, 130, 87, 25);
    connect(MessageList_, &QAbstractItemView::doubleClicked, this, &TMessagesWindow::ReadSelectedMessage);
    ui::OnEnterKey(MessageList_, [this] { ReadSelectedMessage(); });
    connect(MessageList_, &MessageListBox::SelectionChanged, this, [this] { ReadButton_->setEnabled(true); });
    connect(CloseButton_, &QPushButton::clicked, this, &TMessagesWindow::CloseWindow);
    connect(ReadButton_, &QPushButton::clicked, this, &TMessagesWindow::ReadSelectedMessage);

    MessageList_->setFont(listFont);
    FillMessageList();
}

// The area's entry in MessageListFrames refers to this window's frame
// through a QPointer, which clears itself when the frame goes.
TMessagesWindow::~TMessagesWindow() = default;

void TMessagesWindow::FillMessageList() {
    if (Packet_ == nullptr) return;
    const int count = Packet_->GetMessageCount(AreaIndex_);
    packet::MessageHeader* remembered = Packet_->CurrentMessage(AreaIndex_);
    Packet_->ResetCurrent(AreaIndex_);
    std::vector<const packet::MessageHeader*> records;
    records.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        packet::MessageHeader* record = Packet_->NextMessage(AreaIndex_);
        if (record == nullptr) break;
        records.push_back(record);
    }
    if (remembered != nullptr) Packet_->FindMessage(AreaIndex_, remembered->Number);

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
    // The message last reached in the area; else the first not read yet.
    MessageList_->SelectRow(selected >= 0 ? selected : std::max(firstUnread, 0));
    ReadButton_->setEnabled(true);
}

void TMessagesWindow::Refill() {
    const std::optional<std::int32_t> number = MessageListBox::LineNumber(MessageList_->LineText(MessageList_->SelectedRow()));
    FillMessageList();
    if (!number) return;
    for (int row = 0; row < MessageList_->Count(); ++row) {
        if (MessageListBox::LineNumber(MessageList_->LineText(row)) == number) {
            MessageList_->SelectRow(row);
            return;
        }
    }
}

std::optional<TMessagesWindow::Column> TMessagesWindow::ColumnAt(int x) const {
    // The heading stands above the list's columns: the list's text starts at
    // its own left edge (one pixel left of ours) plus the delegate's margin.
    const qreal textX = x + 1 - ui::TabbedLineDelegate::kTextMargin;
    const QList<qreal>& stops = MessageList_->TabStopPixels();
    if (stops.size() < 5) return std::nullopt;
    // Stops: number, date, from, to, subject (the mark column counts as the number).
    if (textX < stops[1]) return Column::Number;
    if (textX < stops[2]) return Column::Date;
    if (textX < stops[3]) return Column::From;
    if (textX < stops[4]) return Column::To;
    return Column::Subject;
}

packet::ListOrder TMessagesWindow::OrderAfterClick(const packet::ListOrder& current, Column column) {
    packet::ListOrder order;
    switch (column) {
        case Column::Number: order.sortKey = 0; break;
        case Column::From: order.sortKey = 1; break;
        case Column::To: order.sortKey = 2; break;
        case Column::Subject: order.sortKey = 3; break;
        case Column::Date: order.byDate = true; break;
    }
    const bool same = order.byDate ? current.byDate : (!current.byDate && current.sortKey == order.sortKey);
    order.reversed = same && !current.reversed;
    return order;
}

void TMessagesWindow::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || event->position().y() >= kHeadingHeight || Packet_ == nullptr) return;
    const std::optional<Column> column = ColumnAt(static_cast<int>(event->position().x()));
    TQWKApp* app = TQWKApp::Instance();
    if (!column || app == nullptr) return;
    app->SetListOrder(OrderAfterClick(Packet_->GetListOrder(), *column));
}

void TMessagesWindow::ReadSelectedMessage() {
    if (Packet_ == nullptr) return;
    const int row = MessageList_->SelectedRow();
    if (row < 0) return;
    const std::optional<std::int32_t> number = MessageListBox::LineNumber(MessageList_->LineText(row));
    if (!number) return;
    TReadWindow::Open(this, MdiClient_, Packet_, AreaIndex_, *number, MessageList_);
}

void TMessagesWindow::ForgetWindow() {
    if (AreaIndex_ >= 0 && AreaIndex_ < kMessageListSlots) {
        MessageListFrames[static_cast<std::size_t>(AreaIndex_)] = nullptr;
    }
    if (Packet_ != nullptr) Packet_->ClearListOpen(AreaIndex_);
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
    MessageList_->setGeometry(-1, 30, w + 1, h - 70);
    CloseButton_->setGeometry(10, h - 32, 87, 25);
    ReadButton_->setGeometry(102, h - 32, 87, 25);
    update();
}

void TMessagesWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = std::max(height(), kMinimumHeight);
    DrawBand(painter, h - 40, w, 40);
    DrawBand(painter, 0, w, kHeadingHeight);
    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.drawText(18, 6 + painter.fontMetrics().ascent(), kHeading);
}
