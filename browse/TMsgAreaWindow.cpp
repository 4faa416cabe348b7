#include "browse/TMsgAreaWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QtMath>
#include <algorithm>
#include <limits>
#include <string>

#include "ui/Commands.h"
#include "browse/AreaLineList.h"
#include "browse/Bevel.h"
#include "browse/ChildPlacement.h"
#include "browse/ListHeading.h"
#include "browse/TMessagesWindow.h"
#include "compose/ComposeMsgDlg.h"
#include "compose/DialogTexts.h"
#include "browse/WindowRefs.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "ui/ControlId.h"
#include "ui/Cp437Text.h"
#include "ui/Dialogs.h"
#include "ui/EnterKey.h"
#include "ui/HelpKey.h"
#include "ui/TabbedLineDelegate.h"
#include "resources/Pictures.h"
#include "resources/StringTable.h"

namespace {

constexpr int kEmptyAreaString = 300;
constexpr int kMessageListIcon = 3;
// Lines hold the whole name, so that a name of any length finds its area again.
constexpr int kUnlistedNoteString = 1302;
constexpr std::size_t kAreaNameCapacity = std::numeric_limits<std::size_t>::max();

QPushButton* MakeButton(QWidget* parent, const char* caption, int id, const QRect& placement) {
    QPushButton* button = ui::MakeButton(parent, QString::fromLatin1(caption), id);
    button->setGeometry(placement);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TMsgAreaWindow::TMsgAreaWindow(QWidget* parent, const QString& title, const QFont& listFont, QMdiArea* mdiClient,
                               model::PacketModel& model)
    : QWidget(parent),
      AreaList(new AreaLineList(this)),
      GoToButton(MakeButton(this, "&Go To", kGoToId, QRect(10, 130, 60, 25))),
      ActiveButton(MakeButton(this, "&All", kActiveId, QRect(75, 130, 60, 25))),
      ListFont(listFont),
      MdiClient(mdiClient),
      model_(model),
      Packet(model.Packet()),
      heading_(new ListHeading({{QStringLiteral("Area")}, {QStringLiteral("Num Msgs"), 0}, {QStringLiteral("New"), 1}},
                               this)) {
    setWindowTitle(title);
    ui::OpenHelpOnF1(this, kHelpContext);
    ui::SetControlId(AreaList, kAreaListId);
    AreaList->setGeometry(0, 0, 200, 100);
    AreaList->setAccessibleName(QStringLiteral("Message Areas"));
    MessageListFrames.fill(nullptr);

    connect(AreaList, &QListWidget::itemDoubleClicked, this, &TMsgAreaWindow::OpenSelectedArea);
    ui::OnEnterKey(AreaList, [this] {
        // The focus shows the current line even before any is selected.
        if (!AreaList->HasSelection() && AreaList->currentItem() != nullptr) AreaList->currentItem()->setSelected(true);
        OpenSelectedArea();
    });
    connect(AreaList, &QListWidget::itemSelectionChanged, this, [this] { GoToButton->setEnabled(true); });
    connect(GoToButton, &QPushButton::clicked, this, &TMsgAreaWindow::OpenSelectedArea);
    connect(ActiveButton, &QPushButton::clicked, this, &TMsgAreaWindow::ToggleActiveOnly);
    connect(AreaList, &AreaLineList::ColumnsMoved, this, &TMsgAreaWindow::AlignHeading);
    connect(&model_, &model::PacketModel::RepliesChanged, this, &TMsgAreaWindow::ShowRepliesCount);
    // The "New" column counts what is read when it is drawn.
    const auto redraw = [this] { AreaList->viewport()->update(); };
    connect(&model_, &model::PacketModel::MessageRead, this, redraw);
    connect(&model_, &model::PacketModel::ReadMarksChanged, this, redraw);
    connect(&model_, &model::PacketModel::ListOrderChanged, this, redraw);
    SetupWindow();
}

TMsgAreaWindow::~TMsgAreaWindow() = default;

const ui::ResponseTable<TMsgAreaWindow>& TMsgAreaWindow::Responses() {
    static const ui::ResponseTable<TMsgAreaWindow> table{
        {cm::EnterMessage, &TMsgAreaWindow::CmEnterMessage},
    };
    return table;
}

void TMsgAreaWindow::SetupWindow() {
    AreaList->setFont(ListFont);
    GoToButton->setEnabled(false);
    AreaList->SetTabStops(TabStops);
    AreaList->SetNewCounter([this](std::string_view name) { return UnreadCount(Packet->FindAreaByName(name)); });
    CloseAllowed = false;
    ActiveOnly = true;
    FillAreaList();
}

namespace {

// What the user should know of an area before writing in it.
QString AreaNote(const packet::MessageData& packet, int area) {
    QString note;
    note += compose::ReadOnlyMark(packet.GetAreaFlags(area));
    if (packet.GetArea(area)->Unlisted) note += resources::LoadString(kUnlistedNoteString);
    return note;
}

}  // namespace

void TMsgAreaWindow::FillAreaList() {
    if (Packet == nullptr) return;
    for (int area = 0; area < Packet->GetAreaCount(); ++area) {
        std::string name;
        int count = 0;
        if (!Packet->GetAreaInfo(area, name, kAreaNameCapacity, count)) continue;
        if (count > 0 || !ActiveOnly) AreaList->AddAreaLine(name, count, AreaNote(*Packet, area));
    }
}

void TMsgAreaWindow::ToggleActiveOnly() {
    AreaList->clear();  // and with the lines the selection; Go To keeps its state
    ActiveOnly = !ActiveOnly;
    ActiveButton->setText(ActiveOnly ? QStringLiteral("&All") : QStringLiteral("&Active"));
    FillAreaList();
}

void TMsgAreaWindow::ShowRepliesCount() {
    if (Packet == nullptr) return;
    const int replies = Packet->GetAreaCount() - 1;
    std::string name;
    int count = 0;
    if (!Packet->GetAreaInfo(replies, name, kAreaNameCapacity, count)) return;
    AreaList->RemoveAreaLine(name);
    if (count > 0 || !ActiveOnly) AreaList->AddAreaLine(name, count, AreaNote(*Packet, replies));
}

int TMsgAreaWindow::UnreadCount(int area) const {
    const packet::AreaRecord* entry = Packet != nullptr ? Packet->GetArea(area) : nullptr;
    int unread = 0;
    for (const packet::MessageHeader* r = entry != nullptr ? entry->First : nullptr; r != nullptr; r = r->Next) {
        if (r->Read == 0) ++unread;
    }
    return unread;
}

int TMsgAreaWindow::SelectedArea() const {
    if (Packet == nullptr || !AreaList->HasSelection()) return -1;
    return Packet->FindAreaByName(AreaList->SelectedAreaName());
}

void TMsgAreaWindow::OpenSelectedArea() {
    if (Packet == nullptr || !AreaList->HasSelection()) return;
    const int area = SelectedArea();
    const int count = Packet->GetMessageCount(area);
    const int open = Packet->IsListOpen(area);
    if (open == 0 && count > 0) {
        ShowMessageList(area, new TMessagesWindow(this, ListFont, MdiClient, model_, area));
        return;
    }
    if (count == 0) {
        ui::MessageBox(this, resources::LoadString(kEmptyAreaString).left(127), QStringLiteral("Invalid Selection!!"),
                       ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    if (area >= 0 && area < kMessageListSlots && MessageListFrames[area] != nullptr) {
        QMdiSubWindow* frame = MessageListFrames[area];
        frame->raise();
        if (MdiClient != nullptr) MdiClient->setActiveSubWindow(frame);
    }
}

QMdiSubWindow* TMsgAreaWindow::ShowMessageList(int area, QWidget* window) {
    if (Packet == nullptr || MdiClient == nullptr || area < 0 || area >= kMessageListSlots) return nullptr;
    std::string name;
    int count = 0;
    if (!Packet->GetAreaInfo(area, name, kAreaNameCapacity, count)) return nullptr;
    QMdiSubWindow* frame = MdiClient->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->resize(DefaultChildSize(*MdiClient));
    frame->setWindowTitle(ui::FromCp437(name));
    frame->setWindowIcon(resources::Icon(kMessageListIcon));
    MessageListFrames[area] = frame;
    ShowInsideClient(*MdiClient, *frame);
    Packet->SetListOpen(area);
    return frame;
}

int TMsgAreaWindow::EnterMessageArea() const {
    const int area = SelectedArea();
    return AreaList->HasSelection() ? area : 0;
}

void TMsgAreaWindow::CmEnterMessage() {
    if (Packet == nullptr) return;
    ComposeMsgDlg dialog = ComposeMsgDlg::ForNewMessage(this, EnterMessageArea(), model_);
    ui::RunDialog(dialog);
}

void TMsgAreaWindow::closeEvent(QCloseEvent* event) {
    if (CanClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TMsgAreaWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = std::max(height(), kMinimumLayoutHeight);
    const int band = heading_->BandHeight();
    AreaList->setGeometry(-1, band, w + 1, h - band - 40);
    GoToButton->setGeometry(10, h - 32, 60, 25);
    ActiveButton->setGeometry(75, h - 32, 60, 25);
    heading_->PlaceInBand(w);
    AlignHeading();
    update();
}

QSize TMsgAreaWindow::sizeHint() const {
    const QList<qreal>& stops = AreaList->TabStopPixels();
    const int lastColumn = stops.size() > 1 ? qCeil(stops[1]) : 0;  // "New"
    const int textLeft = -1 + AreaList->frameWidth() + ui::TabbedLineDelegate::kTextMargin;
    const int scrollBar = AreaList->verticalScrollBar()->sizeHint().width();
    const int width = textLeft + lastColumn + heading_->sectionSizeHint(2) + scrollBar + AreaList->frameWidth() + 4;
    return {width, 300};
}

void TMsgAreaWindow::AlignHeading() {
    heading_->AlignTo(*AreaList, AreaList->TabStopPixels(), ui::TabbedLineDelegate::kTextMargin);
}

void TMsgAreaWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = std::max(height(), kMinimumLayoutHeight);
    DrawBand(painter, palette(), h - 40, w, 40);
    DrawBand(painter, palette(), 0, w, heading_->BandHeight());
}
