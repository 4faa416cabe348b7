#include "browse/TReadWindow.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTextDocument>
#include <QFontInfo>
#include <QFontMetrics>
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
#include "browse/ButtonBand.h"
#include "browse/AreaSelector.h"
#include "browse/AttachmentSaving.h"
#include "browse/Bevel.h"
#include "browse/ChildFrame.h"
#include "browse/MessageFields.h"
#include "browse/MessageListView.h"
#include "browse/MessageTextBox.h"
#include "browse/MsgPrint.h"
#include "browse/MdiWindows.h"
#include "browse/ChildPlacement.h"
#include "browse/SearchHits.h"
#include "find/Threads.h"
#include "resources/Pictures.h"
#include "compose/ComposeMsgDlg.h"
#include "compose/DialogTexts.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "ui/Text.h"
#include "packet/QwkFormat.h"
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
constexpr int kNoStoredWidth = INT_MIN;
constexpr int kFirstHeight = 320;
constexpr int kNoSelectionString = 301;
constexpr int kDeleteReplyString = 1620;
constexpr int kEditButtonId = 1613;
constexpr int kDeleteReplyCaption = 1621;
constexpr int kSaveMessageTitleString = 1610;
constexpr int kSaveMessageFilterString = 1611;
constexpr int kSaveMessageFailedString = 1629;

constexpr int kValueFontHeight = 12;  // pixels: Courier -12
constexpr int kButtonWidth = 87;

void DrawTopLeft(QPainter& painter, int x, int y, const QString& text) {
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

// The header band's places. With a system font of about 12 pixels and the
// values in Courier -12 the band is at its smallest: labels at 15 and 300,
// values at 85 and 410, rows 15 apart from 30, the band 100 high. Larger
// fonts widen the columns and the rows so that no text runs into another;
// a window too narrow for both columns draws the right one in.
struct BandPlaces {
    int countX = 230;
    int countY = 6;
    int leftLabel = 15;
    int leftValue = 85;
    int rightLabel = 300;
    int rightValue = 410;
    int firstRow = 30;
    int pitch = 15;
    int valueDrop = 2;  // a value stands this far below its label
    int height = 100;
    int right = 0;      // where every text ends
    int Row(int row) const { return firstRow + row * pitch; }
};

constexpr int kGap = 12;         // after a label, and between the columns
// The room of a header's To, From or Subject, in value characters.
constexpr int kFieldChars = static_cast<int>(packet::qwk::HeaderLayout::To.width) + 2;
constexpr int kLeastChars = 10;  // what a narrow window leaves a value
constexpr int kRightMargin = 10;

BandPlaces PlaceBand(const QFontMetrics& system, const QFontMetrics& value, int width) {
    BandPlaces p;
    const auto widest = [&system](std::initializer_list<const char*> labels) {
        int most = 0;
        for (const char* label : labels) most = std::max(most, system.horizontalAdvance(QLatin1String(label)));
        return most;
    };
    p.pitch = std::max(p.pitch, std::max(system.height(), value.height()) + 1);
    p.firstRow = std::max(p.firstRow, p.countY + system.height() + 10);
    p.leftValue = std::max(p.leftValue, p.leftLabel + widest({"From:", "To:", "Subject:"}) + kGap);
    const int labelToValue =
        std::max(p.rightValue - p.rightLabel, widest({"Area:", "Date/Time:", "RE Message#:"}) + kGap);
    const int charWidth = value.averageCharWidth();
    p.rightLabel = std::max(p.rightLabel, p.leftValue + kFieldChars * charWidth + kGap);
    p.right = width - kRightMargin;
    const int least = kLeastChars * charWidth;
    const int overrun = p.rightLabel + labelToValue + least - p.right;
    if (overrun > 0) p.rightLabel = std::max(p.leftValue + least + kGap, p.rightLabel - overrun);
    p.rightValue = p.rightLabel + labelToValue;
    p.countX = std::max(p.leftValue, p.rightLabel - 70);
    p.height = std::max(p.height, p.Row(3) + std::max(system.height(), p.valueDrop + value.height()) + 9);
    return p;
}

QString WithoutPadding(QString text) {
    while (text.endsWith(u' ')) text.chop(1);
    return text;
}

// `text` as it fits into `room` pixels: whole, or without its padding, or elided.
QString Fit(const QFontMetrics& metrics, const QString& text, int room) {
    if (metrics.horizontalAdvance(text) <= room) return text;
    return metrics.elidedText(WithoutPadding(text), Qt::ElideRight, std::max(0, room));
}

bool InReplies(const packet::MessageData* packet, int area) {
    return packet != nullptr && area == packet->Areas().RepliesArea();
}

// The place of `header`'s message in `list`; -1 when it is not there.
int PlaceOf(const MessageListProxy& list, const packet::MessageHeader* header) {
    if (header == nullptr || list.Messages() == nullptr) return -1;
    return list.PlaceOf(list.Messages()->LineOfKey(*header));
}

}  // namespace

TReadWindow::TReadWindow(QWidget* parent, model::PacketModel& model, int area, MessageKey message,
                         MessageListView* sourceList)
    : QWidget(parent),
      TextBox_(new MessageTextBox(this)),
      CopyButton_(new QPushButton(ui::Text("Co&py"), this)),
      CloseButton_(new QPushButton(ui::Text("C&lose"), this)),
      AttachButton_(new QPushButton(ui::Text("A&ttach"), this)),
      DeleteButton_(new QPushButton(ui::Text("&Delete"), this)),
      EditButton_(new QPushButton(ui::Text("&Edit"), this)),
      AreaSelector_(new AreaSelector(this)),
      model_(model),
      SourceList_(sourceList),
      MessageNumber_(message.number),
      AreaIndex_(area),
      ownList_(std::make_unique<browse::AreaList>()) {
    ui::OpenHelpOnF1(this, kHelpContext);
    TextBox_->setGeometry(0, 0, 200, 100);
    TextBox_->setAccessibleName(ui::Text("Message Text"));
    CloseButton_->setGeometry(10, 130, 87, 25);
    CopyButton_->setGeometry(102, 130, 87, 25);
    AttachButton_->setGeometry(194, 130, 87, 25);
    DeleteButton_->setGeometry(286, 130, 87, 25);
    AreaSelector_->setGeometry(378, 130, 100, 25);
    EditButton_->setGeometry(486, 130, 87, 25);
    setTabOrder(CloseButton_, CopyButton_);  // left to right, as they stand
    ui::SetControlId(EditButton_, kEditButtonId);

    setMouseTracking(true);  // the "RE Message#" link's hand cursor

    connect(AreaSelector_, &QComboBox::activated, this, &TReadWindow::SelectArea);
    connect(CloseButton_, &QPushButton::clicked, this, &TReadWindow::CloseWindow);
    connect(CopyButton_, &QPushButton::clicked, this, &TReadWindow::CopySelection);
    connect(AttachButton_, &QPushButton::clicked, this, &TReadWindow::SaveAttachment);
    connect(DeleteButton_, &QPushButton::clicked, this, &TReadWindow::DeleteReply);
    connect(EditButton_, &QPushButton::clicked, this, &TReadWindow::EditReply);
    // "Replies" changed: the shown reply is found again, or the window closes.
    connect(&model_, &model::PacketModel::RepliesChanged, this, [this] {
        if (!InReplies(model_.Packet(), AreaIndex_) || Header_ == nullptr) return;
        Header_ = model_.Packet()->Cursors().FindMessage(AreaIndex_, MessageNumber_);
        if (Header_ == nullptr) CloseWindow();
    });
    // The header band's "n of m" follows the lists.
    connect(&model_, &model::PacketModel::ReadMarksChanged, this, qOverload<>(&QWidget::update));
    connect(&model_, &model::PacketModel::ListOrderChanged, this, qOverload<>(&QWidget::update));

    ApplyMessageFont(ui::ReadMessageFont());
    AttachButton_->setEnabled(false);
    DeleteButton_->setEnabled(InReplies(model_.Packet(), AreaIndex_));
    EditButton_->setEnabled(InReplies(model_.Packet(), AreaIndex_));
    if (model_.Packet() != nullptr) {
        const std::optional<packet::AreaInfo> shown = model_.Packet()->Areas().GetAreaInfo(AreaIndex_);
        if (shown) AreaMessageCount_ = shown->messageCount;
        for (int i = 0; i < model_.Packet()->Areas().GetAreaCount(); ++i) {
            const std::optional<packet::AreaInfo> info = model_.Packet()->Areas().GetAreaInfo(i);
            if (info && info->messageCount > 0) {
                AreaSelector_->AddArea(info->name, compose::ReadOnlyMark(model_.Packet()->Areas().GetAreaFlags(i)));
            }
        }
        AreaSelector_->SelectArea(shown ? shown->name : std::string());
    }
    ShowMessage(message);
}

TReadWindow::~TReadWindow() = default;

QString TReadWindow::Caption(const QString& areaName, std::int32_t number) {
    return ui::Text("%1: Message # %2").arg(areaName).arg(number);
}

const ui::ResponseTable<TReadWindow>& TReadWindow::Responses() {
    static const ui::ResponseTable<TReadWindow> table{
        {cm::NextMessage, &TReadWindow::CmNextMessage},
        {cm::PreviousMessage, &TReadWindow::CmPreviousMessage},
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

void TReadWindow::ApplyMessageFont(const ui::LogFont& font) { TextBox_->SetMessageFont(ui::FontFromLogFont(font)); }


void TReadWindow::ShowMessage(MessageKey message) {
    const std::int32_t number = message.number;
    MessageNumber_ = number;
    Header_ = model_.Packet() != nullptr ? message.Find(*model_.Packet(), AreaIndex_) : nullptr;
    if (Header_ != nullptr) {
        model_.MarkRead(*Header_);
        AttachButton_->setEnabled(Header_->HasAttachment != 0);
        if (SourceList_ != nullptr) SourceList_->MarkSeen(*Header_);
        // The shown text: kludge block removed, split at 0xE3 and LF, decoded per its character set.
        TextBox_->SetShownText(model_.Packet()->ShownText(Header_));
        // "n of m" counts the lines as the list shows them.
        ShownPosition_ = PlaceOf(ShownList(), Header_) + 1;
        const std::optional<packet::AreaInfo> info = model_.Packet()->Areas().GetAreaInfo(AreaIndex_);
        if (info) AreaMessageCount_ = info->messageCount;
        if (QMdiSubWindow* frame = ChildFrame(*this)) {
            frame->setWindowTitle(Caption(ui::FromCp437(info ? info->name : std::string()), number));
        }
        DeleteButton_->setEnabled(InReplies(model_.Packet(), AreaIndex_));
        EditButton_->setEnabled(InReplies(model_.Packet(), AreaIndex_));
    } else {
        TextBox_->ClearText();
    }
    update(0, 0, width(), HeaderHeight());
}

void TReadWindow::SwitchToMessage(int area, MessageKey message, MessageListView* sourceList) {
    Hits_.reset();
    AreaIndex_ = area;
    SourceList_ = sourceList;
    if (model_.Packet() != nullptr) {
        if (const std::optional<packet::AreaInfo> info = model_.Packet()->Areas().GetAreaInfo(area)) AreaSelector_->SelectArea(info->name);
    }
    ShowMessage(message);
}

void TReadWindow::StepArea(int step) {
    int index = AreaSelector_->currentIndex() + step;
    if (index >= AreaSelector_->count()) index = 0;
    if (index < 0) index = AreaSelector_->count() - 1;
    AreaSelector_->setCurrentIndex(index);
    AreaIndex_ = model_.Packet()->Areas().FindAreaByName(AreaSelector_->SelectedName());
}

void TReadWindow::CmNextMessage() {
    if (model_.Packet() == nullptr) return;
    if (Hits_ != nullptr) {
        if (HitIndex_ + 1 < static_cast<int>(Hits_->hits.size())) {
            ShowHit(HitIndex_ + 1);
        } else {
            ui::MessageBeep(ui::Icon::Exclamation);
        }
        return;
    }
    StepInList(1);
}

void TReadWindow::CmPreviousMessage() {
    if (model_.Packet() == nullptr) return;
    if (Hits_ != nullptr) {
        if (HitIndex_ > 0) {
            ShowHit(HitIndex_ - 1);
        } else {
            ui::MessageBeep(ui::Icon::Exclamation);
        }
        return;
    }
    StepInList(-1);
}

void TReadWindow::SelectArea() {
    if (model_.Packet() == nullptr) return;
    Hits_.reset();
    AreaIndex_ = model_.Packet()->Areas().FindAreaByName(AreaSelector_->SelectedName());
    ShowListEnd(1);
}

const MessageListProxy& TReadWindow::ShownList() {
    // The open list the message was chosen in, while it lists this area;
    // else one of the window's own, in the same order.
    if (SourceList_ != nullptr && SourceList_->ListsArea(AreaIndex_)) return SourceList_->Shown();
    return ownList_->Of(*model_.Packet(), AreaIndex_);
}

void TReadWindow::StepInList(int step) {
    const MessageListProxy& list = ShownList();
    const std::vector<int>& shown = list.Shown();
    const int place = PlaceOf(list, Header_);
    // No message shown: Next starts at the top, Previous goes on to the area before.
    const int there = place >= 0 ? place + step : step > 0 ? 0 : -1;
    if (there >= 0 && there < static_cast<int>(shown.size())) {
        ShowMessage(list.Messages()->LineAt(shown[static_cast<std::size_t>(there)]).key);
        return;
    }
    StepArea(step);
    ShowListEnd(step);
}

void TReadWindow::ShowListEnd(int step) {
    SourceList_ = nullptr;
    const MessageListProxy& list = ShownList();
    const std::vector<int>& shown = list.Shown();
    if (shown.empty()) {  // an area emptied since the list was made
        CloseWindow();
        return;
    }
    ShowMessage(list.Messages()->LineAt(step > 0 ? shown.front() : shown.back()).key);
}

TReadWindow* TReadWindow::Open(QWidget* parent, QMdiArea* mdiClient, model::PacketModel& model, int area,
                               MessageKey message, MessageListView* sourceList) {
    packet::MessageData* packet = model.Packet();
    const std::optional<packet::AreaInfo> info = packet != nullptr ? packet->Areas().GetAreaInfo(area) : std::nullopt;
    if (!info) return nullptr;
    const QString caption = Caption(ui::FromCp437(info->name), message.number);
    if (TReadWindow* open = In(mdiClient)) {
        QMdiSubWindow* frame = ChildFrame(*open);
        frame->setWindowTitle(caption);
        open->SwitchToMessage(area, message, sourceList);
        mdiClient->setActiveSubWindow(frame);
        frame->raise();
        return open;
    }
    if (mdiClient == nullptr) return nullptr;
    auto* window = new TReadWindow(parent, model, area, message, sourceList);
    QMdiSubWindow* frame = mdiClient->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(caption);
    frame->setWindowIcon(resources::Icon(kReadWindowIcon));
    // Without a stored frame width the window takes the client's, not the
    // width of a frame that was never there.
    const int stored = settings::Read(settings::MainWindowW, kNoStoredWidth);
    const int width = (stored == kNoStoredWidth ? mdiClient->viewport()->width() : stored) - 20;
    // High enough for the header, some lines of text and the buttons where
    // three quarters of the client would leave only a line or two.
    const int height = std::max(DefaultChildSize(*mdiClient).height(), kFirstHeight);
    frame->setGeometry(InsideClient(*mdiClient, QRect(kReadWindowLeft, kReadWindowTop, width, height)));
    frame->show();
    return window;
}

void TReadWindow::FollowHits(std::shared_ptr<const SearchHits> hits, int index) {
    Hits_ = std::move(hits);
    ShowHit(index);
}

void TReadWindow::ShowHit(int index) {
    if (Hits_ == nullptr || index < 0 || index >= static_cast<int>(Hits_->hits.size())) return;
    HitIndex_ = index;
    const SearchHits::Hit& hit = Hits_->hits[static_cast<std::size_t>(index)];
    AreaIndex_ = hit.area;
    if (model_.Packet() != nullptr) {
        if (const std::optional<packet::AreaInfo> info = model_.Packet()->Areas().GetAreaInfo(hit.area)) {
            AreaSelector_->SelectArea(info->name);
        }
    }
    ShowMessage(hit.Key());
    SelectFound(true);
}

bool TReadWindow::SelectFound(bool fromStart) {
    if (Hits_ == nullptr || Hits_->query.text.empty()) return false;
    QTextDocument::FindFlags flags;
    if (Hits_->query.matchCase) flags |= QTextDocument::FindCaseSensitively;
    const QString text = QString::fromStdString(Hits_->query.text);
    QTextCursor from = TextBox_->textCursor();
    if (fromStart) from.movePosition(QTextCursor::Start);
    const QTextCursor found = TextBox_->document()->find(text, from, flags);
    if (found.isNull()) return false;
    TextBox_->setTextCursor(found);
    TextBox_->ensureCursorVisible();
    return true;
}

void TReadWindow::CmFindNext() {
    if (Hits_ == nullptr) return;
    if (SelectFound(false)) return;
    if (HitIndex_ + 1 < static_cast<int>(Hits_->hits.size())) {
        ShowHit(HitIndex_ + 1);
        return;
    }
    ui::MessageBeep(ui::Icon::Exclamation);
}

void TReadWindow::GoToRecord(int area, const packet::MessageHeader* record) {
    Hits_.reset();
    if (area != AreaIndex_) SourceList_ = nullptr;
    AreaIndex_ = area;
    if (const std::optional<packet::AreaInfo> info = model_.Packet()->Areas().GetAreaInfo(area)) AreaSelector_->SelectArea(info->name);
    ShowMessage(*record);
}

namespace {

// The place of the message (conference and number) among the records.
int IndexOf(const std::vector<const packet::MessageHeader*>& records, const packet::MessageHeader& message) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i]->Number == message.Number && records[i]->Conference == message.Conference) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

void TReadWindow::CmOriginalMessage() {
    if (model_.Packet() == nullptr || Header_ == nullptr) return;
    // The original is looked for where the message is shown, then in its
    // own conference (a message shown in "Personal").
    for (const int area : {AreaIndex_, model_.Packet()->Areas().FindAreaByNumber(static_cast<std::int16_t>(Header_->Conference))}) {
        if (area < 0 || area == model_.Packet()->Areas().RepliesArea()) continue;
        const find::AreaThreads threads = find::ThreadArea(*model_.Packet(), area);
        const int original = threads.threads.Original(IndexOf(threads.records, *Header_));
        if (original >= 0) {
            GoToRecord(area, threads.records[static_cast<std::size_t>(original)]);
            return;
        }
    }
    ui::MessageBox(this, resources::LoadString(kNoOriginalString), resources::LoadString(kNoOriginalCaption),
                   ui::Icon::Information, ui::Buttons::Ok);
}

bool TReadWindow::StepInThread(int step) {
    if (model_.Packet() == nullptr || Header_ == nullptr) return false;
    const find::AreaThreads threads = find::ThreadArea(*model_.Packet(), AreaIndex_);
    const int here = IndexOf(threads.records, *Header_);
    const int there = step > 0 ? threads.threads.NextInThread(here) : threads.threads.PreviousInThread(here);
    if (there < 0) return false;
    GoToRecord(AreaIndex_, threads.records[static_cast<std::size_t>(there)]);
    return true;
}

void TReadWindow::CmNextInThread() {
    if (!StepInThread(1)) ui::MessageBeep(ui::Icon::Exclamation);
}

void TReadWindow::CmPreviousInThread() {
    if (!StepInThread(-1)) ui::MessageBeep(ui::Icon::Exclamation);
}

QRect TReadWindow::OriginalLinkRect() const {
    for (const HeaderText& text : HeaderTexts()) {
        if (text.link) return text.box;
    }
    return {};
}

void TReadWindow::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && OriginalLinkRect().contains(event->position().toPoint())) {
        CmOriginalMessage();
    }
}

void TReadWindow::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    setCursor(OriginalLinkRect().contains(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TReadWindow::DeleteReply() {
    if (model_.Packet() == nullptr || Header_ == nullptr) return;
    if (ui::MessageBox(this, resources::LoadString(kDeleteReplyString), resources::LoadString(kDeleteReplyCaption),
                       ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) {
        return;
    }
    // The reply shown next: the line after the deleted reply's, or before it
    // when it was the last, in the list as it is shown.
    std::optional<MessageKey> nextKey;
    {
        const MessageListProxy& list = ShownList();
        const std::vector<int>& shown = list.Shown();
        const int place = PlaceOf(list, Header_);
        const int there = place + 1 < static_cast<int>(shown.size()) ? place + 1 : place - 1;
        if (place >= 0 && there >= 0) nextKey = list.Messages()->LineAt(shown[static_cast<std::size_t>(there)]).key;
    }
    Header_ = nullptr;  // the record goes: this window moves on by itself
    model_.ChangeReplies([this](packet::MessageData& packet) { packet.DeleteMessage(AreaIndex_, MessageNumber_); });
    if (const platform::Status kept = model_.Packet()->Replies().KeepQueued(); !kept) {
        ui::MessageBox(this,
                       ui::Text("The reply is deleted here, but the reply file could not be written yet:\n%1.")
                           .arg(QString::fromStdString(kept.message())),
                       ui::Text("Reply Not Written"), ui::Icon::Exclamation, ui::Buttons::Ok);
    }
    const packet::AreaInfo info = model_.Packet()->Areas().GetAreaInfo(AreaIndex_).value_or(packet::AreaInfo{});
    if (!nextKey) {
        AreaSelector_->RemoveArea(info.name);
        CloseWindow();
        return;
    }
    SourceList_ = nullptr;  // the list of "Replies" has closed
    ShowMessage(*nextKey);
}

void TReadWindow::EditReply() {
    if (model_.Packet() == nullptr || Header_ == nullptr || !InReplies(model_.Packet(), AreaIndex_)) return;
    const ReplyEdit edit = compose::MakeReplyEdit(*model_.Packet(), *Header_);
    {
        ComposeMsgDlg dialog = ComposeMsgDlg::ForEdit(this, edit, model_);
        ui::RunDialog(dialog);
    }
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
    if (model_.Packet() != nullptr) ::SaveAttachment(this, *model_.Packet(), MessageNumber_, Header_);
}

void TReadWindow::CmPrint() {
    ui::FrameServices* frame = ui::FrameServices::Of(*this);
    QPrinter* printer = frame != nullptr ? frame->SharedPrinter() : nullptr;
    if (printer == nullptr || Header_ == nullptr) return;
    MsgPrint printout(MsgPrint::kTitle, Header_, TextBox_, model_.Packet());
    PrintWithDialog(this, *printer, printout);
}

QString TReadWindow::ShownText() const {
    // Colour codes are for the screen; a saved file gets the text they leave,
    // in the message's own lines (not a terminal page's 80-column rows).
    return QString::fromStdString(TextBox_->StrippedText());
}

void TReadWindow::CmSaveMessageAs() {
    if (Header_ == nullptr || model_.Packet() == nullptr) return;
    const MessageFields fields = FieldsOf(*Header_, model_.Packet());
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
    if (!chosen) return;
    const QByteArray bytes = SavedMessageText(fields, ShownText()).toUtf8();
    const platform::Status written =
        platform::WriteFileAtomically(chosen->toStdString(), std::string_view(bytes.constData(), bytes.size()));
    if (!written) {
        ui::MessageBox(this, compose::FormatString(kSaveMessageFailedString, {QString::fromStdString(written.message())}),
                       ui::Text("Message Not Saved"), ui::Icon::Exclamation, ui::Buttons::Ok);
    }
}

void TReadWindow::CmChooseFont() {
    ui::LogFont font = ui::ReadMessageFont();
    if (!ui::ChooseFont(this, font)) return;
    ui::WriteMessageFont(font);
    ApplyMessageFont(font);
}

std::optional<ReplyDraft> TReadWindow::MakeReplyDraft() const {
    if (Header_ == nullptr || model_.Packet() == nullptr) return std::nullopt;
    return compose::MakeReplyDraft(*model_.Packet(), *Header_);
}

void TReadWindow::CmReply() {
    const std::optional<ReplyDraft> draft = MakeReplyDraft();
    if (!draft) return;
    ComposeMsgDlg dialog = ComposeMsgDlg::ForReply(this, *draft, model_);
    ui::RunDialog(dialog);
}

TReadWindow* TReadWindow::In(const QMdiArea* mdiClient) { return FindWindow<TReadWindow>(mdiClient); }

void TReadWindow::CloseWindow() { CloseWithFrame(*this); }

void TReadWindow::closeEvent(QCloseEvent* event) { event->accept(); }

QFont TReadWindow::ValueFont() const {
    const int height = std::max(kValueFontHeight, QFontInfo(font()).pixelSize());
    return ui::FontFromLogFont({QStringLiteral("Courier"), -height, 400, 0});
}

int TReadWindow::HeaderHeight() const {
    return PlaceBand(fontMetrics(), QFontMetrics(ValueFont()), width()).height;
}

// The bottom band grows with the buttons' font as the list windows' bands
// do; at the default font it is 40 high with 25-pixel buttons.
int TReadWindow::ButtonHeight() const {
    return std::max(ButtonBand::ButtonSize(*CloseButton_, kButtonWidth).height(), AreaSelector_->sizeHint().height());
}

int TReadWindow::MinimumHeight() const {
    return std::max(kMinimumHeight, HeaderHeight() + ButtonBand::HeightFor(ButtonHeight()) + 20);
}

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
    const int h = std::max(height(), MinimumHeight());
    const int buttonHeight = ButtonHeight();
    const int bandHeight = ButtonBand::HeightFor(buttonHeight);
    const int header = HeaderHeight();
    TextBox_->setGeometry(-1, header, w + 1, h - header - bandHeight);
    // The bottom band's controls at their places while the window is wide
    // enough for them; the area selector takes what room is left for its
    // longest entry. A narrower window shrinks places and widths alike, so
    // that Delete, the area selector and Edit stay in view.
    struct Place {
        QWidget* control;
        int width;
        int gap;  // before the next
    };
    const auto button = [](QPushButton* control) { return ButtonBand::ButtonSize(*control, kButtonWidth).width(); };
    constexpr int kBetween = ButtonBand::kGap;
    Place band[] = {{CloseButton_, button(CloseButton_), kBetween},   {CopyButton_, button(CopyButton_), kBetween},
                    {AttachButton_, button(AttachButton_), kBetween}, {DeleteButton_, button(DeleteButton_), kBetween},
                    {AreaSelector_, 100, 8},                      {EditButton_, button(EditButton_), 0}};
    constexpr int kBandLeft = ButtonBand::kLeft;
    int length = 0;
    for (const Place& place : band) length += place.width + place.gap;
    const int room = w - 2 * kBandLeft;
    if (length < room) {
        Place& selector = band[4];
        const int wanted = std::max(selector.width, AreaSelector_->WholeWidth());
        const int grown = std::min(wanted - selector.width, room - length);
        selector.width += grown;
        length += grown;
    }
    const double scale = std::min(1.0, static_cast<double>(room) / length);
    const int top = h - buttonHeight - ButtonBand::kBelow;
    int x = 0;
    for (const Place& place : band) {
        place.control->setGeometry(kBandLeft + static_cast<int>(x * scale), top,
                                   static_cast<int>(place.width * scale), buttonHeight);
        x += place.width + place.gap;
    }
    update();
}

void TReadWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int h = std::max(height(), MinimumHeight());
    const int bandHeight = ButtonBand::HeightFor(ButtonHeight());
    DrawBand(painter, palette(), h - bandHeight, width(), bandHeight);
    PaintHeader(painter);
}

std::vector<TReadWindow::HeaderText> TReadWindow::HeaderTexts() const {
    std::vector<HeaderText> texts;
    if (Header_ == nullptr) return texts;
    const packet::MessageHeader& header = *Header_;
    const QFontMetrics system = fontMetrics();
    const QFontMetrics value(ValueFont());
    const BandPlaces p = PlaceBand(system, value, width());
    auto add = [&](QString text, int x, int y, bool valueFont, int end) {
        const QFontMetrics& metrics = valueFont ? value : system;
        QString shown = Fit(metrics, text, end - x);
        const QRect box(x, y, metrics.horizontalAdvance(shown), metrics.height());
        texts.push_back({std::move(text), {x, y}, valueFont, false, std::move(shown), box});
    };
    add(ui::Text("%1  of  %2").arg(ShownPosition_).arg(AreaMessageCount_), p.countX, p.countY, false, p.right);
    add(ui::Text("From:"), p.leftLabel, p.Row(0), false, p.right);
    add(ui::Text("To:"), p.leftLabel, p.Row(1), false, p.right);
    add(ui::Text("Subject:"), p.leftLabel, p.Row(3), false, p.right);
    add(ui::Text("Area:"), p.rightLabel, p.Row(0), false, p.right);
    add(ui::Text("Date/Time:"), p.rightLabel, p.Row(1), false, p.right);
    add(ui::Text("RE Message#:"), p.rightLabel, p.Row(2), false, p.right);
    const MessageFields fields = FieldsOf(header, model_.Packet());
    const int drop = p.valueDrop;
    add(fields.from, p.leftValue, p.Row(0) + drop, true, p.rightLabel - kGap);
    add(fields.to, p.leftValue, p.Row(1) + drop, true, p.rightLabel - kGap);
    // The subject's row has no label on the right: it may run on, up to "Private".
    add(fields.subject, p.leftValue, p.Row(3) + drop, true, fields.isPrivate ? p.rightValue - kGap : p.right);
    add(fields.area, p.rightValue, p.Row(0) + drop, true, p.right);
    add(fields.dateTime, p.rightValue, p.Row(1) + drop, true, p.right);
    add(fields.reference, p.rightValue, p.Row(2) + drop, true, p.right);
    if (header.ReferenceNumber != 0) texts.back().link = true;
    if (fields.isPrivate) add(ui::Text("Private"), p.rightValue, p.Row(3) + drop, true, p.right);
    return texts;
}

QString TReadWindow::ToolTipAt(QPoint point) const {
    for (const HeaderText& text : HeaderTexts()) {
        // Only the padding left out is no reason for a tip.
        if (text.box.contains(point) && text.shown != text.text && text.shown != WithoutPadding(text.text)) {
            return text.text;
        }
    }
    return {};
}

bool TReadWindow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos());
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

void TReadWindow::PaintHeader(QPainter& painter) {
    painter.save();
    DrawBand(painter, palette(), 0, width(), HeaderHeight());
    const QFont systemFont = font();
    const QFont valueFont = ValueFont();
    QFont linkFont = valueFont;
    linkFont.setUnderline(true);
    for (const HeaderText& text : HeaderTexts()) {
        painter.setFont(text.link ? linkFont : text.valueFont ? valueFont : systemFont);
        painter.setPen(palette().color(text.link ? QPalette::Link : QPalette::ButtonText));
        DrawTopLeft(painter, text.position.x(), text.position.y(), text.shown);
    }
    painter.restore();
}
