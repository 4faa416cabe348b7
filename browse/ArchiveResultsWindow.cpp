/*
 * Lists messages found in the archive and opens a chosen one in a window that can answer it, show
 * the message it answers or show its thread. A row leads through the sorting proxy to an entry of
 * found_, whose id ArchivedMessageWindow::Open reads from the archive before it builds the window.
 * Each action opens the archive afresh, and a window keeps a copy of its message, so no archive
 * object has to outlive the call. The packet model is shared with the rest of the program and held
 * by QPointer, so it is tested for null before use.
 */
#include "browse/ArchiveResultsWindow.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "browse/ActivatingTreeView.h"
#include "browse/ChildPlacement.h"
#include "browse/MessageTextBox.h"
#include "browse/ThreadWindow.h"
#include "compose/ComposeMsgDlg.h"
#include "compose/ReplyText.h"
#include "model/PacketModel.h"
#include "platform/Cp437.h"
#include "ui/Commands.h"
#include "packet/QwkFormat.h"
#include "text/ColourText.h"
#include "ui/Dialogs.h"
#include "ui/LogFont.h"
#include "ui/Text.h"

namespace {

// The order of the headings and of the cells in each row must follow this one; kColumns, last, is
// their number.
enum Column { kStar, kBoard, kPacket, kArea, kNumber, kDate, kFrom, kTo, kSubject, kColumns };
// Holds the row's index into found_, not the archive's id of the message, and is set on the first
// column's cell only.
constexpr int kIdRole = Qt::UserRole + 1;
// The proxy sorts by this role instead of the shown text, so a cell can look one way and sort
// another.
constexpr int kSortRole = Qt::UserRole + 2;

// Without a sort key the case-folded text serves, so "bob" and "Bob" sort together. The message
// number passes itself as a number, which puts 9 before 10; as text "10" would come first.
QStandardItem* Cell(const QString& text, const QVariant& sortKey = {}) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(sortKey.isValid() ? sortKey : QVariant(text.toCaseFolded()), kSortRole);
    return item;
}

}  // namespace

// found_ is filled here and not changed afterwards, which keeps the indexes stored in the rows
// valid for the window's life.
ArchiveResultsWindow::ArchiveResultsWindow(QWidget* parent, std::vector<archive::Found> found, const QFont& listFont,
                                           model::PacketModel* model)
    : QWidget(parent), found_(std::move(found)), packets_(model) {
    model_ = new QStandardItemModel(0, kColumns, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("\u2605"), ui::Text("Board"), ui::Text("Packet"), ui::Text("Area"), ui::Text("Number"),
                                       ui::Text("Date"), ui::Text("From"), ui::Text("To"), ui::Text("Subject")});
    for (std::size_t i = 0; i < found_.size(); ++i) {
        const archive::Found& m = found_[i];
        // The date is shown with a blank for its 'T' but sorts by the string as stored:
        // "1995-03-01T14:05" appears as "1995-03-01 14:05".
        QList<QStandardItem*> row = {
            Cell(m.starred ? QStringLiteral("\u2605") : QString()),
            Cell(QString::fromStdString(m.board)),
            Cell(QString::fromStdString(m.packetDate)),
            Cell(QString::fromStdString(m.area)),
            Cell(QString::number(m.number), m.number),
            Cell(QString::fromStdString(m.date).replace('T', ' '), QString::fromStdString(m.date)),
            Cell(QString::fromStdString(m.from)),
            Cell(QString::fromStdString(m.to)),
            Cell(QString::fromStdString(m.subject)),
        };
        // OpenRow reads this back from column 0, so the index must stay on the front cell if
        // columns are ever moved.
        row.front()->setData(static_cast<qlonglong>(i), kIdRole);
        model_->appendRow(row);
    }
    // Only the proxy is reordered by a click on a heading; the rows of model_ stay in the order of
    // found_.
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    proxy_->setSortRole(kSortRole);
    view_ = new ActivatingTreeView(this);
    view_->setModel(proxy_);
    view_->setFont(listFont);
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    // Turning sorting on sorts at once by the header's present column. The indicator is set to
    // column -1 after it, which takes the proxy back to the source order; the other way round the
    // list would start out sorted.
    view_->setSortingEnabled(true);
    view_->header()->setSortIndicatorShown(true);
    // Newest first, as the archive gives them, until a heading is clicked.
    view_->header()->setSortIndicator(-1, Qt::AscendingOrder);
    view_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view_->header()->setStretchLastSection(true);
    view_->setAccessibleName(ui::Text("Archived messages found"));
    // With a current row from the start, Enter works without a click first; ActivatingTreeView
    // activates only a valid current index.
    if (model_->rowCount() > 0) view_->setCurrentIndex(proxy_->index(0, 0));
    connect(view_, &QTreeView::activated, this, [this](const QModelIndex& index) { OpenRow(index.row()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusProxy(view_);
}

QString ArchiveResultsWindow::Caption(std::size_t count) {
    return ui::Text("Found in the Archive: %1").arg(count);
}

// `row` counts the rows as sorted on screen. One out of range gives an invalid index, which stays
// invalid through the mapping and ends in null without a box.
QWidget* ArchiveResultsWindow::OpenRow(int row) {
    const QModelIndex index = proxy_->mapToSource(proxy_->index(row, 0));
    if (!index.isValid()) return nullptr;
    // Two steps: the source row gives the stored index, and that gives the entry of found_.
    const archive::Found& found = found_[static_cast<std::size_t>(model_->item(index.row(), 0)->data(kIdRole).toLongLong())];
    archive::Archive archive;
    if (platform::Status opened = archive.Open(archive::DefaultPath()); !opened) {
        ui::MessageBox(this, QString::fromStdString(opened.message()), ui::Text("Archive"), ui::Icon::Exclamation,
                       ui::Buttons::Ok);
        return nullptr;
    }
    return ArchivedMessageWindow::Open(this, archive, found.id, packets_);
}

// The message is read before any widget is made, so a failure leaves nothing behind but the box.
// Only then is the original looked up and the window placed.
ArchivedMessageWindow* ArchivedMessageWindow::Open(QWidget* from, archive::Archive& archive, std::int64_t id,
                                                   model::PacketModel* model) {
    const platform::Result<archive::StoredMessage> message = archive.Message(id);
    if (!message) {
        ui::MessageBox(from, QString::fromStdString(message.status().message()), ui::Text("Archive"),
                       ui::Icon::Exclamation, ui::Buttons::Ok);
        return nullptr;
    }
    QMdiArea* client = ClientOf(from);
    auto* window = new ArchivedMessageWindow(client, message.value(), model);
    const archive::StoredMessage& m = message.value();
    // The original is sought within the same board by all that may identify it: conference,
    // number, reference, message ids and date. A failed search shows no box; the Original button
    // just stays disabled.
    const platform::Result<archive::Found> original =
        archive.Original(m.found.board, {m.found.conference, m.found.number, m.reference, m.found.messageId,
                                         m.inReplyTo, packet::qwk::DateKey(m.date, m.time)});
    // Id 0 means none was found. The message's own id is refused too, or Original would open the
    // same message again.
    if (original && original->id != 0 && original->id != id) {
        window->originalId_ = original->id;
        window->original_->setEnabled(true);
    }
    // Without an MDI client the window has no parent and nothing else owns it, so it must delete
    // itself when closed.
    if (client == nullptr) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return window;
    }
    QMdiSubWindow* frame = client->addSubWindow(window);
    // The attribute goes on the frame, since that is what the user closes; the frame is the
    // window's parent and takes it along. Without it a closed frame would only be hidden and stay
    // in memory.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(Caption(message->found));
    frame->resize(DefaultChildSize(*client));
    ShowInsideClient(*client, *frame);
    window->setFocus();
    return window;
}

// message_ is a copy, so replying and the thread search work after the caller's message is gone.
ArchivedMessageWindow::ArchivedMessageWindow(QWidget* parent, const archive::StoredMessage& message,
                                             model::PacketModel* model)
    : QWidget(parent), message_(message), model_(model) {
    const archive::Found& f = message.found;
    auto* header = new QFormLayout;
    const auto line = [&](const QString& label, const std::string& value) {
        auto* field = new QLabel(QString::fromStdString(value), this);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        header->addRow(label, field);
    };
    line(ui::Text("From:"), f.from);
    line(ui::Text("To:"), f.to);
    line(ui::Text("Subject:"), f.subject);
    line(ui::Text("Date:"), message.date + " " + message.time);
    line(ui::Text("Area:"), f.board + " / " + f.area + " #" + std::to_string(f.number));
    text_ = new MessageTextBox(this);
    text_->SetMessageFont(ui::FontFromLogFont(ui::ReadMessageFont()));
    // substr throws when the start lies past the end, so bodyStart is cut to the text's length: a
    // start of 80 in a text of 60 gives 60 and an empty body.
    const std::string_view body = std::string_view(message.text).substr(std::min(message.bodyStart, message.text.size()));
    text_->SetShownText(packet::qwk::ShownBody(body, message.utf8));
    reply_ = new QPushButton(ui::Text("&Reply"), this);
    reply_->setToolTip(ui::Text("A reply into the open packet of this message's board"));
    // Run once now and again whenever a packet is opened or closed, because the answer of CanReply
    // depends on which packet is open.
    const auto enable = [this] { reply_->setEnabled(CanReply()); };
    enable();
    if (model_ != nullptr) {
        connect(model_, &model::PacketModel::Opened, this, enable);
        connect(model_, &model::PacketModel::Closed, this, enable);
    }
    connect(reply_, &QPushButton::clicked, this, &ArchivedMessageWindow::CmReply);
    original_ = new QPushButton(ui::Text("&Original"), this);
    original_->setToolTip(ui::Text("The archived message this one answers"));
    // Open enables it once it has found an original; a window constructed in another way keeps it
    // disabled.
    original_->setEnabled(false);
    connect(original_, &QPushButton::clicked, this, &ArchivedMessageWindow::ShowOriginal);
    thread_ = new QPushButton(ui::Text("Whole &Thread"), this);
    thread_->setToolTip(ui::Text("The whole thread of this message, in the archive and the open packet"));
    connect(thread_, &QPushButton::clicked, this, &ArchivedMessageWindow::ShowThread);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(thread_);
    buttons->addWidget(original_);
    buttons->addWidget(reply_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);
    setFocusProxy(text_);
}

// Built on the first call and shared by all windows of the class. The command uses the same
// handler and the same test as the button, so the two agree.
const ui::ResponseTable<ArchivedMessageWindow>& ArchivedMessageWindow::Responses() {
    static const ui::ResponseTable<ArchivedMessageWindow> table{
        {cm::Reply, &ArchivedMessageWindow::CmReply, &ArchivedMessageWindow::CanReply},
    };
    return table;
}

// False without a model, after the model was destroyed or with no packet open. The packet's id is
// decoded from CP437 before the comparison, which is exact: "MYBBS" does not match "MyBBS".
bool ArchivedMessageWindow::CanReply() const {
    const packet::MessageData* packet = model_ != nullptr ? model_->Packet() : nullptr;
    return packet != nullptr && platform::DecodeCp437(packet->GetBbsId()) == message_.found.board;
}

// The new window looks up its own original in Open, so a chain of answers can be followed back one
// window at a time.
void ArchivedMessageWindow::ShowOriginal() {
    if (originalId_ == 0) return;
    archive::Archive archive;
    if (platform::Status opened = archive.OpenExisting(archive::DefaultPath()); !opened) {
        ui::MessageBox(this, QString::fromStdString(opened.message()), ui::Text("Archive"), ui::Icon::Exclamation,
                       ui::Buttons::Ok);
        return;
    }
    Open(this, archive, originalId_, model_);
}

void ArchivedMessageWindow::ShowThread() {
    archive::Archive archive;
    platform::Status status = archive.OpenExisting(archive::DefaultPath());
    const packet::MessageData* packet = model_ != nullptr ? model_->Packet() : nullptr;
    // A failure to open the archive is wrapped in the same result type, so the one box below
    // reports it as well as a failed search; WholeThread runs only on an opened archive.
    platform::Result<std::vector<archive::ThreadMessage>> thread =
        status ? archive::WholeThread(archive, packet, message_.found.id)
               : platform::Result<std::vector<archive::ThreadMessage>>(status);
    if (!thread) {
        ui::MessageBox(this, QString::fromStdString(thread.status().message()), ui::Text("Whole Thread"),
                       ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    // This message's line: its own, or the open packet's record of it.
    const archive::Found& f = message_.found;
    // The index of this message's line: a match on the third of four lines leaves 2. With no match
    // it ends equal to the thread's size.
    std::size_t current = 0;
    while (current < thread->size()) {
        const archive::ThreadMessage& m = thread.value()[current];
        if (m.archived.id == f.id ||
            (m.record != nullptr && m.record->Conference == f.conference && m.record->Number == f.number)) {
            break;
        }
        ++current;
    }
    // The lines are moved into the new window, so `thread` must not be read after this call.
    ThreadWindow::Open(this, model_, std::move(thread.value()), current, QString::fromStdString(f.subject),
                       QApplication::font("QAbstractItemView"));
}

// CanReply is asked again here because the method is public and can be called whatever the
// button's state; the packet is dereferenced below on the strength of it.
void ArchivedMessageWindow::CmReply() {
    if (!CanReply()) return;
    compose::AnsweredMessage answered;
    answered.from = message_.found.from;
    answered.subject = message_.found.subject;
    answered.body = std::string_view(message_.text).substr(std::min(message_.bodyStart, message_.text.size()));
    answered.utf8 = message_.utf8;
    // Status '*' or '+' marks the answered message as private; any other character leaves it
    // public.
    answered.isPrivate = message_.status == '*' || message_.status == '+';
    answered.conference = message_.found.conference;
    answered.number = message_.found.number;
    const ReplyDraft draft = compose::MakeReplyDraft(*model_->Packet(), answered);
    ComposeMsgDlg dialog = ComposeMsgDlg::ForReply(this, draft, *model_);
    ui::RunDialog(dialog);
}

QString ArchivedMessageWindow::Caption(const archive::Found& found) {
    return ui::Text("Archived: %1").arg(QString::fromStdString(found.subject));
}
