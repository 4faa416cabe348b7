/*
 * Shows the packet's areas with their counts and notes, and opens the right window for the
 * selected line: a message list, the messages hidden by the filter, or the starred ones from the
 * archive. SetupWindow fills the list once, after the signals are connected; later model signals
 * refresh just the counts, the notes and the two special lines. At most one message list per area
 * is kept by an open flag in the packet's cursors, set here when a list is shown and cleared by
 * that list when it closes. Commands fall back to a usable area when none is selected.
 */
#include "browse/TMsgAreaWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <string>

#include "ui/Commands.h"
#include "browse/AreaLines.h"
#include "browse/AreaListModel.h"
#include "browse/AreaListView.h"
#include "browse/MessageListView.h"
#include "browse/TReadWindow.h"
#include "browse/ButtonBand.h"
#include "browse/ChildPlacement.h"
#include "archive/Archive.h"
#include "browse/ArchiveResultsWindow.h"
#include "browse/SearchResultsWindow.h"
#include "browse/TMessagesWindow.h"
#include "compose/ComposeMsgDlg.h"
#include "compose/DialogTexts.h"
#include "browse/ChildFrame.h"
#include "model/ArchiveMarks.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "platform/Cp437.h"
#include "ui/ControlId.h"
#include "ui/Cp437Text.h"
#include "ui/Dialogs.h"
#include "ui/EnterKey.h"
#include "ui/HelpKey.h"
#include "resources/Pictures.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

constexpr int kEmptyAreaString = 300;
constexpr int kMessageListIcon = 3;
// Lines hold the whole name, so that a name of any length finds its area again.
constexpr int kUnlistedNoteString = 1302;
constexpr int kButtonWidth = 60;

// What the user should know of an area before writing in it.
QString AreaNote(const packet::MessageData& packet, int area) {
    QString note;
    note += compose::ReadOnlyMark(packet.Areas().GetAreaFlags(area));
    if (packet.Areas().GetArea(area)->Unlisted) note += resources::LoadString(kUnlistedNoteString);
    // An area the board offers but does not send (TOREADER.EXT).
    if (!packet.Areas().GetArea(area)->Subscribed) note += ui::Text(" (not subscribed)");
    // What is queued for the board about it.
    for (const packet::AreaChange& change : packet.Replies().AreaChanges()) {
        // Changes are matched by conference number, not by area index. Areas from the personal one
        // on get no such note, even if their number equals a queued conference.
        if (change.conference != packet.Areas().GetArea(area)->Number || area >= packet.Areas().PersonalArea())
            continue;
        switch (change.kind) {
            case packet::AreaChangeKind::Subscribe:
                note += ui::Text(" (to subscribe)");
                break;
            case packet::AreaChangeKind::Drop:
                note += ui::Text(" (to drop)");
                break;
            case packet::AreaChangeKind::Reset:
                note += ui::Text(" (to reset)");
                break;
        }
    }
    return note;
}

}  // namespace

TMsgAreaWindow::TMsgAreaWindow(QWidget* parent, const QString& title, const QFont& listFont, QMdiArea* mdiClient,
                               model::PacketModel& model)
    : QWidget(parent),
      AreaList(new AreaListView(this)),
      GoToButton(ui::MakeButton(this, ui::Text("&Go To"), kGoToId)),
      ActiveButton(ui::MakeButton(this, ui::Text("&All"), kActiveId)),
      ListFont(listFont),
      MdiClient(mdiClient),
      model_(model),
      Packet(model.Packet()),
      band_(new ButtonBand(kButtonWidth, this)) {
    setWindowTitle(title);
    ui::OpenHelpOnF1(this, kHelpContext);
    ui::SetControlId(AreaList, kAreaListId);
    AreaList->setAccessibleName(ui::Text("Message Areas"));
    band_->AddButton(GoToButton);
    band_->AddButton(ActiveButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(AreaList, 1);
    layout->addWidget(band_);

    connect(AreaList, &QAbstractItemView::doubleClicked, this, &TMsgAreaWindow::OpenSelectedArea);
    ui::OnEnterKey(AreaList, [this] {
        // The focus shows the current line even before any is selected.
        if (!AreaList->HasSelection() && AreaList->currentIndex().isValid()) AreaList->SelectRow(AreaList->currentIndex().row());
        OpenSelectedArea();
    });
    connect(AreaList, &AreaListView::SelectionChanged, this, [this] { GoToButton->setEnabled(true); });
    connect(GoToButton, &QPushButton::clicked, this, &TMsgAreaWindow::OpenSelectedArea);
    connect(ActiveButton, &QPushButton::clicked, this, &TMsgAreaWindow::ToggleActiveOnly);
    connect(&model_, &model::PacketModel::RepliesChanged, this, &TMsgAreaWindow::ShowRepliesCount);
    // "New" counts what is read.
    const auto countAgain = [this] { AreaList->CountsChanged(); };
    connect(&model_, &model::PacketModel::MessageRead, this, countAgain);
    connect(&model_, &model::PacketModel::ReadMarksChanged, this, countAgain);
    // Both special lines are counted again, as a new filter can alter the hidden messages and the
    // starred count alike.
    connect(&model_, &model::PacketModel::FilterChanged, this, [this] {
        CountHidden();
        CountStarred();
    });
    connect(&model_, &model::PacketModel::StarChanged, this, &TMsgAreaWindow::CountStarred);
    SetupWindow();
}

TMsgAreaWindow::~TMsgAreaWindow() = default;

const ui::ResponseTable<TMsgAreaWindow>& TMsgAreaWindow::Responses() {
    static const ui::ResponseTable<TMsgAreaWindow> table{
        {cm::EnterMessage, &TMsgAreaWindow::CmEnterMessage},
        {cm::NextUnread, &TMsgAreaWindow::CmNextUnread},
    };
    return table;
}

void TMsgAreaWindow::SetupWindow() {
    AreaList->setFont(ListFont);
    GoToButton->setEnabled(false);
    // The area list starts with active areas only, which agrees with the "All" label the button
    // was made with.
    CloseAllowed = false;
    ActiveOnly = true;
    // The note reads the packet through this window each time it is asked for, so it reflects
    // changes queued later; without a packet it is not installed at all.
    if (Packet != nullptr) AreaList->Areas().SetNote([this](int area) { return AreaNote(*Packet, area); });
    FillAreaList();
}

void TMsgAreaWindow::FillAreaList() {
    // The filter and the packet are set before the two counts, which go into the model behind the
    // same list.
    AreaList->SetActiveOnly(ActiveOnly);
    AreaList->SetPacket(Packet);
    CountHidden();
    CountStarred();
}

void TMsgAreaWindow::CountStarred() {
    if (Packet != nullptr) AreaList->Areas().SetStarredCount(model_.Marks().StarredCount());
}

void TMsgAreaWindow::CountHidden() {
    if (Packet == nullptr) return;
    std::vector<const packet::MessageHeader*> hidden;
    // Only the records are passed on; their areas are dropped, as the list gets them as one set.
    for (const auto& [area, record] : model_.Marks().Hidden()) hidden.push_back(record);
    AreaList->Areas().SetHidden(std::move(hidden));
}

QMdiSubWindow* TMsgAreaWindow::ShowStarredMessages() {
    if (Packet == nullptr || MdiClient == nullptr) return nullptr;
    archive::Archive archive;
    const platform::Status opened = archive.Open(archive::DefaultPath());
    // A failed open becomes a failed result, so one check below reports either error.
    platform::Result<std::vector<archive::Found>> starred =
        opened ? archive.Starred(platform::DecodeCp437(Packet->GetBbsId()))
               : platform::Result<std::vector<archive::Found>>(opened);
    if (!starred) {
        ui::MessageBox(this, QString::fromStdString(starred.status().message()), ui::Text("Starred Messages"),
                       ui::Icon::Exclamation, ui::Buttons::Ok);
        return nullptr;
    }
    // No stars means no window and no box; the caller gets null, as after an error.
    if (starred->empty()) return nullptr;
    // Counted before the vector is moved into the window, because the title below still needs the
    // number.
    const std::size_t count = starred->size();
    auto* window = new ArchiveResultsWindow(MdiClient, std::move(starred.value()), ListFont);
    QMdiSubWindow* frame = MdiClient->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->resize(DefaultChildSize(*MdiClient));
    frame->setWindowTitle(ui::Text("Starred Messages: %1").arg(count));
    frame->setWindowIcon(resources::Icon(kMessageListIcon));
    ShowInsideClient(*MdiClient, *frame);
    window->setFocus();
    return frame;
}

QMdiSubWindow* TMsgAreaWindow::ShowHiddenMessages() {
    if (Packet == nullptr || MdiClient == nullptr) return nullptr;
    find::SearchResult hidden;
    // The hidden messages are dressed up as search hits with an empty query, so the search results
    // window can list them and open them for reading. The frame's title is then set here to name
    // the filter.
    for (const auto& [area, record] : model_.Marks().Hidden()) hidden.hits.push_back({area, record});
    if (hidden.hits.empty()) return nullptr;
    auto* window = new SearchResultsWindow(ListFont, MdiClient, model_, find::SearchQuery{}, hidden);
    QMdiSubWindow* frame = MdiClient->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->resize(DefaultChildSize(*MdiClient));
    frame->setWindowTitle(ui::Text("Hidden by filter: %1").arg(hidden.hits.size()));
    frame->setWindowIcon(resources::Icon(kMessageListIcon));
    ShowInsideClient(*MdiClient, *frame);
    return frame;
}

void TMsgAreaWindow::ToggleActiveOnly() {
    ActiveOnly = !ActiveOnly;
    // The label names what the next click will show, not what is shown now: with active areas only
    // it reads "All".
    ActiveButton->setText(ActiveOnly ? ui::Text("&All") : ui::Text("&Active"));
    AreaList->SetActiveOnly(ActiveOnly);  // no line selected afterwards; Go To keeps its state
}

void TMsgAreaWindow::ShowRepliesCount() {
    if (Packet != nullptr) AreaList->AreaChanged(Packet->Areas().RepliesArea());
    AreaList->CountsChanged();  // the notes of the area changes queued
}

// -1 stands for no packet; callers must also expect the special values of the hidden and starred
// lines, which are not area indexes.
int TMsgAreaWindow::SelectedArea() const { return Packet != nullptr ? AreaList->SelectedArea() : -1; }

void TMsgAreaWindow::OpenSelectedArea() {
    if (Packet == nullptr || !AreaList->HasSelection()) return;
    const int area = SelectedArea();
    // The two special lines are dealt with first, since their values must not reach the count and
    // cursor lookups below, which take a real area.
    if (area == AreaListModel::kHiddenByFilter) {
        ShowHiddenMessages();
        return;
    }
    if (area == AreaListModel::kStarred) {
        ShowStarredMessages();
        return;
    }
    // The count decides together with the open flag. Flag clear and 5 messages: a new list is
    // made. Flag set and 5 messages: the existing one is raised. No messages: the box appears,
    // whatever the flag says.
    const int count = AreaListModel::ListedCount(*Packet, area);
    const int open = Packet->Cursors().IsListOpen(area);
    if (open == 0 && count > 0) {
        ShowMessageList(area, new TMessagesWindow(this, ListFont, MdiClient, model_, area));
        return;
    }
    if (count == 0) {
        ui::MessageBox(this, resources::LoadString(kEmptyAreaString, resources::kStringLength), ui::Text("Invalid Selection!!"),
                       ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    // The flag alone is not relied on: the window is looked up among the frames, and nothing
    // happens if none is found.
    if (TMessagesWindow* list = TMessagesWindow::Of(MdiClient, area)) {
        QMdiSubWindow* frame = ChildFrame(*list);
        frame->raise();
        MdiClient->setActiveSubWindow(frame);
    }
}

QMdiSubWindow* TMsgAreaWindow::ShowMessageList(int area, QWidget* window) {
    if (Packet == nullptr || MdiClient == nullptr) return nullptr;
    const std::optional<packet::AreaInfo> info = Packet->Areas().GetAreaInfo(area);
    if (!info) return nullptr;
    QMdiSubWindow* frame = MdiClient->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->resize(DefaultChildSize(*MdiClient));
    frame->setWindowTitle(ui::FromCp437(info->name));
    frame->setWindowIcon(resources::Icon(kMessageListIcon));
    ShowInsideClient(*MdiClient, *frame);
    // Set only once the frame is up, so that an early return above leaves the area free to be
    // opened again.
    Packet->Cursors().SetListOpen(area);
    return frame;
}

int TMsgAreaWindow::EnterMessageArea() const {
    const int area = SelectedArea();
    // With no line selected, or a negative value, a new message starts in area 0.
    return AreaList->HasSelection() && area >= 0 ? area : 0;
}

void TMsgAreaWindow::CmEnterMessage() {
    if (Packet == nullptr) return;
    ComposeMsgDlg dialog = ComposeMsgDlg::ForNewMessage(this, EnterMessageArea(), model_);
    ui::RunDialog(dialog);
}

void TMsgAreaWindow::CmNextUnread() {
    if (Packet == nullptr) return;
    const int selected = SelectedArea();
    const std::vector<int> order = browse::ReadingOrder(*Packet);
    // A selected area comes first, then the first one in reading order, and area 0 if that order
    // is empty.
    const int area = selected >= 0 ? selected : order.empty() ? 0 : order.front();
    TMessagesWindow* open = TMessagesWindow::Of(MdiClient, area);
    // The search starts at row 0. If the area's list is already open it is handed over as the
    // source list; otherwise null is passed.
    browse::OpenFirstUnread(this, MdiClient, model_, area, 0, open != nullptr ? open->MessageList() : nullptr);
}

void TMsgAreaWindow::closeEvent(QCloseEvent* event) {
    // A refused close has to be ignored explicitly, as Qt hands over close events already
    // accepted.
    if (CanClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

QHeaderView* TMsgAreaWindow::Heading() const { return AreaList->header(); }

QSize TMsgAreaWindow::sizeHint() const {
    const QHeaderView* heading = AreaList->header();
    // Measured to the right edge of the "New" column, so columns after it do not widen the window.
    // If it starts at 400 and wants 50, with a 16 pixel scroll bar and a frame of 1, the width is
    // 400 + 50 + 16 + 2 + 4 = 472.
    const int lastColumn = heading->sectionPosition(AreaListModel::kNew) + heading->sectionSizeHint(AreaListModel::kNew);
    const int scrollBar = AreaList->verticalScrollBar()->sizeHint().width();
    return {lastColumn + scrollBar + 2 * AreaList->frameWidth() + 4, 300};
}
