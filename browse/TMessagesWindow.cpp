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
#include "browse/MessageListBox.h"
#include "browse/TReadWindow.h"
#include "browse/WindowRefs.h"
#include "packet/MessageData.h"
#include "platform/ui/Cp437Text.h"
#include "platform/Settings.h"
#include "resources/Pictures.h"

namespace {

constexpr int kMinimumHeight = 90;
constexpr int kReadWindowIcon = 4;
constexpr int kReadWindowLeft = 9;
constexpr int kReadWindowTop = 20;
constexpr int kMainWindowWidthDefault = 175;
constexpr int kAreaNameLength = 256;

QString AreaName(const packet::MessageData& packet, int area) {
    std::string name;
    int count = 0;
    if (!packet.GetAreaInfo(area, name, kAreaNameLength, count)) return {};
    return ui::FromCp437(name);
}

}  // namespace

const QString TMessagesWindow::kHeading =
    QStringLiteral("Num     Date          From                  To                      Subject");

TMessagesWindow::TMessagesWindow(TMsgAreaWindow*, const QFont& listFont, QMdiArea* mdiClient,
                                 packet::MessageData* packet, int area)
    : MessageList_(new MessageListBox(this)),
      ReadButton_(new QPushButton(QStringLiteral("Read"), this)),
      CloseButton_(new QPushButton(QStringLiteral("Close"), this)),
      MdiClient_(mdiClient),
      Packet_(packet),
      AreaIndex_(area) {
    MessageList_->setGeometry(0, 0, 200, 100);
    CloseButton_->setGeometry(10, 130, 87, 25);
    ReadButton_->setGeometry(102, 130, 87, 25);
    connect(MessageList_, &QAbstractItemView::doubleClicked, this, &TMessagesWindow::ReadSelectedMessage);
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
    std::vector<MessageListBox::Line> lines;
    lines.reserve(static_cast<std::size_t>(count));
    int selected = 0;
    for (int i = 0; i < count; ++i) {
        packet::MessageHeader* record = Packet_->NextMessage(AreaIndex_);
        if (record == nullptr) break;
        if (record == remembered) selected = i;
        lines.push_back(MessageListBox::MakeLine(*record, Packet_));
    }
    if (remembered != nullptr) Packet_->FindMessage(AreaIndex_, remembered->Number);
    MessageList_->SetLines(std::move(lines));
    MessageList_->SelectRow(selected);
    ReadButton_->setEnabled(true);
}

void TMessagesWindow::ReadSelectedMessage() {
    if (Packet_ == nullptr) return;
    const int row = MessageList_->SelectedRow();
    if (row < 0) return;
    const std::optional<std::int32_t> number = MessageListBox::LineNumber(MessageList_->LineText(row));
    if (!number) return;
    const QString caption = TReadWindow::Caption(AreaName(*Packet_, AreaIndex_), *number);

    if (CurrentReadWindow != nullptr) {
        if (CurrentReadFrame != nullptr) CurrentReadFrame->setWindowTitle(caption);
        CurrentReadWindow->SwitchToMessage(AreaIndex_, *number, MessageList_);
        if (CurrentReadFrame != nullptr) {
            if (MdiClient_ != nullptr) MdiClient_->setActiveSubWindow(CurrentReadFrame);
            CurrentReadFrame->raise();
        }
        return;
    }
    if (MdiClient_ == nullptr) return;
    auto* window = new TReadWindow(this, Packet_, AreaIndex_, *number, MessageList_);
    QMdiSubWindow* frame = MdiClient_->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(caption);
    frame->setWindowIcon(resources::Icon(kReadWindowIcon));
    const int width = settings::Read(settings::MainWindowW, kMainWindowWidthDefault) - 20;
    frame->setGeometry(kReadWindowLeft, kReadWindowTop, width, DefaultChildSize(*MdiClient_).height());
    CurrentReadWindow = window;
    CurrentReadFrame = frame;
    frame->show();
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
    DrawBand(painter, 0, w, 30);
    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.drawText(18, 6 + painter.fontMetrics().ascent(), kHeading);
}
