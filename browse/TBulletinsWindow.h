#pragma once
// TBulletinsWindow: the packet's bulletins and news files in a read-only MDI
// window: the list of them at the top ("Welcome", "News", "Goodbye", each
// numbered bulletin with its description, "New Files"), the chosen one below
// in the same text box as a message, colour codes drawn or stripped alike.
#include <QWidget>
#include <vector>

#include "packet/MessageData.h"

class MessageTextBox;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;

class TBulletinsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 22;

    TBulletinsWindow(QWidget* parent, const packet::MessageData& packet);

    // The window in its MDI child frame in `client`, showing the first entry.
    static QMdiSubWindow* Open(QMdiArea* client, const packet::MessageData& packet);
    // The list's line for a bulletin.
    static QString Title(const packet::MessageData::Bulletin& bulletin);

    QListWidget* List() const { return list_; }
    MessageTextBox* TextBox() const { return textBox_; }
    // Shows entry `row` of the list.
    void ShowBulletin(int row);

private:
    std::vector<packet::MessageData::Bulletin> bulletins_;
    QListWidget* list_;
    MessageTextBox* textBox_;
};
