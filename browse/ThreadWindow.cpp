/*
 * Builds a tree from a flat list of thread messages, which arrives in display order with a depth
 * for each, and opens a message when its line is activated. The first cell of each line carries
 * the line's position in thread_, which leads OpenLine from the tree back to the message. A
 * message with a record pointer belongs to the open packet and goes to the read window; one
 * without is fetched by its id from the archive. As the record pointers reach into the packet, the
 * window closes when the model signals Closing.
 */
#include "browse/ThreadWindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "browse/ActivatingTreeView.h"
#include "browse/ArchiveResultsWindow.h"
#include "browse/ChildFrame.h"
#include "browse/ChildPlacement.h"
#include "browse/MessageFields.h"
#include "browse/MessageListView.h"
#include "browse/TReadWindow.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "resources/Pictures.h"
#include "ui/Cp437Text.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace {

enum Column { kSubject, kFrom, kDate, kNumber, kWhere, kColumns };
// Set on the first cell of a row only, so a reader has to go to column 0 first.
constexpr int kLineRole = Qt::UserRole + 1;
constexpr int kThreadIcon = 3;  // the results windows' icon

// An archived message's date as the packet's lines show theirs: from
// "2024-01-31T09:05" "01-31-24  09:05".
QString HeaderStyleDate(const std::string& iso) {
    // The cuts below need the 16 characters up to the minutes, and substr throws when it starts
    // past the end, so a shorter date is shown as it came.
    if (iso.size() < 16) return QString::fromStdString(iso);
    return QString::fromStdString(iso.substr(5, 2) + "-" + iso.substr(8, 2) + "-" + iso.substr(2, 2) + "  " +
                                  iso.substr(11, 5));
}

}  // namespace

ThreadWindow::ThreadWindow(QWidget* parent, model::PacketModel* model, std::vector<archive::ThreadMessage> thread,
                           std::size_t current, const QFont& listFont)
    : QWidget(parent), model_(model), thread_(std::move(thread)) {
    items_ = new QStandardItemModel(0, kColumns, this);
    items_->setHorizontalHeaderLabels(
        {ui::Text("Subject"), ui::Text("From"), ui::Text("Date"), ui::Text("Number"), ui::Text("Where")});
    const packet::MessageData* packet = model != nullptr ? model->Packet() : nullptr;
    // Each line under the nearest line before it one step less deep.
    std::vector<QStandardItem*> parents;
    QModelIndex currentIndex;
    // Turns true with the first message that has a record. A thread made up of archived messages
    // alone is not tied to the packet and stays open when that closes.
    bool records = false;
    for (std::size_t i = 0; i < thread_.size(); ++i) {
        const archive::ThreadMessage& m = thread_[i];
        QList<QStandardItem*> row;
        records = records || m.record != nullptr;
        if (m.record != nullptr && packet != nullptr) {
            const MessageFields fields = FieldsOf(*m.record, packet);
            row = {new QStandardItem(fields.subject.trimmed()), new QStandardItem(fields.from.trimmed()),
                   new QStandardItem(fields.dateTime.trimmed()), new QStandardItem(QString::number(m.record->Number)),
                   new QStandardItem(fields.area.trimmed())};
        } else {
            const archive::Found& f = m.archived;
            row = {new QStandardItem(QString::fromStdString(f.subject)),
                   new QStandardItem(QString::fromStdString(f.from)), new QStandardItem(HeaderStyleDate(f.date)),
                   new QStandardItem(QString::number(f.number)),
                   new QStandardItem(ui::Text("Archived (packet of %1)").arg(QString::fromStdString(f.packetDate)))};
            for (QStandardItem* cell : row) {
                QFont italic = listFont;
                italic.setItalic(true);
                cell->setFont(italic);
            }
        }
        for (QStandardItem* cell : row) cell->setEditable(false);
        row.front()->setData(static_cast<qulonglong>(i), kLineRole);
        // A negative depth counts as 0; cast as it is, it would become a huge number and put the
        // line under the one before it.
        const auto depth = static_cast<std::size_t>(std::max(m.depth, 0));
        // `parents` holds the first cells from the top level down to the line before. Cut to
        // `depth` entries, it ends with the new line's parent: with depths 0, 1, 2, 1 the fourth
        // line finds three entries, keeps one and goes under the first line. The min keeps resize
        // from adding null pointers, so a jump from 0 to 3 goes just one step deeper.
        parents.resize(std::min(parents.size(), depth));
        QStandardItem* under = parents.empty() ? items_->invisibleRootItem() : parents.back();
        under->appendRow(row);
        parents.push_back(row.front());
        // A cell has a valid index only once it is in the model, so this has to come after
        // appendRow.
        if (i == current) currentIndex = row.front()->index();
    }
    view_ = new ActivatingTreeView(this);
    view_->setModel(items_);
    view_->setFont(listFont);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->expandAll();
    view_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view_->header()->setStretchLastSection(true);
    view_->setAccessibleName(ui::Text("The whole thread"));
    // A `current` past the end falls back to the first line; with an empty thread the index stays
    // invalid and no line is current.
    if (!currentIndex.isValid() && items_->rowCount() > 0) currentIndex = items_->index(0, 0);
    view_->setCurrentIndex(currentIndex);
    // Its lines of the packet point into it.
    if (records && model_ != nullptr)
        connect(model_, &model::PacketModel::Closing, this, [this] { CloseWithFrame(*this); });
    // The activated cell can be in any column, hence the step to column 0, where the position is
    // kept.
    connect(view_, &QTreeView::activated, this, [this](const QModelIndex& index) {
        const QModelIndex first = index.siblingAtColumn(0);
        OpenLine(static_cast<std::size_t>(first.data(kLineRole).toULongLong()));
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // Focus given to the window, as Open does, passes on to the tree, so the keys work there at
    // once.
    setFocusProxy(view_);
}

QString ThreadWindow::Caption(const QString& subject) { return ui::Text("Whole Thread: %1").arg(subject); }

ThreadWindow* ThreadWindow::Open(QWidget* from, model::PacketModel* model, std::vector<archive::ThreadMessage> thread,
                                 std::size_t current, const QString& subject, const QFont& listFont) {
    QMdiArea* client = ClientOf(from);
    auto* window = new ThreadWindow(client, model, std::move(thread), current, listFont);
    // Without a client the window has no parent and stands alone, so it must delete itself on
    // close.
    if (client == nullptr) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(Caption(subject));
        window->show();
        return window;
    }
    QMdiSubWindow* frame = client->addSubWindow(window);
    // Here the frame is what gets closed; as the window's Qt parent it takes the window with it
    // when it is deleted.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->resize(DefaultChildSize(*client));
    frame->setWindowTitle(Caption(subject));
    frame->setWindowIcon(resources::Icon(kThreadIcon));
    ShowInsideClient(*client, *frame);
    window->setFocus();
    return window;
}

// The packet is asked for anew at each call, since the model may have gone or hold none by now.
// The result is null for a line past the end, for a record without an open packet and for an
// archive that does not open; only the last shows a box.
QWidget* ThreadWindow::OpenLine(std::size_t line) {
    if (line >= thread_.size()) return nullptr;
    const archive::ThreadMessage& m = thread_[line];
    packet::MessageData* packet = model_ != nullptr ? model_->Packet() : nullptr;
    if (m.record != nullptr) {
        if (packet == nullptr) return nullptr;
        const packet::AreaTable& areas = packet->Areas();
        int area = areas.FindAreaByNumber(static_cast<std::int16_t>(m.record->Conference));
        // A reply of "Replies" is shown there.
        const packet::AreaRecord* replies = areas.GetArea(areas.RepliesArea());
        // Compares addresses, not numbers: only a record that is itself in the replies' list is
        // moved to that area. Without such an area the loop does not run.
        for (const packet::MessageHeader* r = replies != nullptr ? replies->First : nullptr; r != nullptr;
             r = r->Next) {
            if (r == m.record) area = areas.RepliesArea();
        }
        return TReadWindow::Open(this, ClientOf(this), *model_, area, MessageKey(*m.record), nullptr);
    }
    // Lives only until this call returns, so the window opened with it must not hold on to it.
    archive::Archive archive;
    if (platform::Status opened = archive.OpenExisting(archive::DefaultPath()); !opened) {
        ui::MessageBox(this, QString::fromStdString(opened.message()), ui::Text("Archive"), ui::Icon::Exclamation,
                       ui::Buttons::Ok);
        return nullptr;
    }
    return ArchivedMessageWindow::Open(this, archive, m.archived.id, model_);
}
