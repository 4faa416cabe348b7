#pragma once
// Messages of the archive (a search of every archived packet, or the starred
// ones): a star where there is one, board, packet,
// area, number, date, sender, addressee and subject, newest first, sorted by
// a click on a heading. Enter or a double-click shows the message as the
// archive keeps it, in a window of its own.
#include <QString>
#include <QWidget>
#include <vector>

#include "archive/Archive.h"

class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;
class MessageTextBox;

class ArchiveResultsWindow : public QWidget {
    Q_OBJECT
public:
    ArchiveResultsWindow(QWidget* parent, std::vector<archive::Found> found, const QFont& listFont);

    static QString Caption(std::size_t count);
    QTreeView* View() const { return view_; }
    const std::vector<archive::Found>& Found() const { return found_; }
    // The window showing the message of the row as shown (the newest such
    // window); null when the row is out of range or it could not be read.
    QWidget* OpenRow(int row);

private:
    std::vector<archive::Found> found_;
    QStandardItemModel* model_;
    QSortFilterProxyModel* proxy_;
    QTreeView* view_;
};

// One archived message: its header lines over its text, drawn as the read
// window draws it.
class ArchivedMessageWindow : public QWidget {
    Q_OBJECT
public:
    ArchivedMessageWindow(QWidget* parent, const archive::StoredMessage& message);
    static QString Caption(const archive::Found& found);
    // Shows message `id` of `archive` in a new window of the MDI client
    // `from` stands in (a window of its own without one); a box says why
    // when it cannot be read, and null is returned.
    static ArchivedMessageWindow* Open(QWidget* from, archive::Archive& archive, std::int64_t id);
    MessageTextBox* Text() const { return text_; }

private:
    MessageTextBox* text_;
};
