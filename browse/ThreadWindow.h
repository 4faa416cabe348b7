#pragma once
// The whole thread of the message read, across the open packet and the
// archive of its board's earlier packets: each message under the one it
// answers, with its sender, date, number and where it is (an area of the
// open packet, or "Archived" with the date of the packet that brought it,
// in italics). Enter or a double-click shows the message: one of the packet's
// in the read window, an archived one from the archive in a window of its own.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "archive/WholeThread.h"

class QStandardItemModel;
class QTreeView;
namespace model {
class PacketModel;
}

class ThreadWindow : public QWidget {
    Q_OBJECT
public:
    // `current`: the line of the message the thread was asked for. `model`
    // (may be null) holds the packet of the lines that are its records; the
    // window closes with that packet.
    ThreadWindow(QWidget* parent, model::PacketModel* model, std::vector<archive::ThreadMessage> thread,
                 std::size_t current, const QFont& listFont);
    // Shows the thread in a new window of the MDI client `from` stands in.
    static ThreadWindow* Open(QWidget* from, model::PacketModel* model, std::vector<archive::ThreadMessage> thread,
                              std::size_t current, const QString& subject, const QFont& listFont);

    static QString Caption(const QString& subject);
    QTreeView* View() const { return view_; }
    const std::vector<archive::ThreadMessage>& Thread() const { return thread_; }
    // Shows the message of line `line` of Thread(); the window it is shown
    // in, null when it could not be.
    QWidget* OpenLine(std::size_t line);

private:
    QPointer<model::PacketModel> model_;
    std::vector<archive::ThreadMessage> thread_;
    QStandardItemModel* items_;
    QTreeView* view_;
};
