#pragma once
// TMessagesWindow: the message list of one area, one line per message (see
// MessageListBox), with the buttons "Close" and "Read". It is the client of
// an MDI child frame captioned with the area's name, made by the area list
// window, which records the frame in MessageListFrames. "Read" (or a
// double-click) shows the selected message in the one read window, making
// that window the first time.
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <cstdint>

namespace packet {
class MessageData;
}
class MessageListBox;
class QMdiArea;
class QPushButton;
class TMsgAreaWindow;

class TMessagesWindow : public QWidget {
    Q_OBJECT
public:
    static const QString kHeading;

    // `parent` is the area list window; the MDI child frame that the area list
    // window makes for this window becomes its Qt parent. Fills the list.
    TMessagesWindow(TMsgAreaWindow* parent, const QFont& listFont, QMdiArea* mdiClient, packet::MessageData* packet,
                    int area);
    ~TMessagesWindow() override;

    int AreaIndex() const { return AreaIndex_; }
    MessageListBox* MessageList() const { return MessageList_; }
    QPushButton* ReadButton() const { return ReadButton_; }
    QPushButton* CloseButton() const { return CloseButton_; }

    // Shows the selected line's message in the read window; nothing when no
    // line is selected.
    void ReadSelectedMessage();
    // The Close button: forgets the frame, clears the area's open flag and
    // closes the window with its frame.
    void CloseWindow();

protected:
    void closeEvent(QCloseEvent* event) override;  // CanClose
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillMessageList();
    // What closing does before it agrees: the frame reference, the open flag,
    // and the read window's hold on this list.
    void ForgetWindow();

    MessageListBox* MessageList_;
    QPushButton* ReadButton_;
    QPushButton* CloseButton_;
    QPointer<QMdiArea> MdiClient_;
    packet::MessageData* Packet_;
    int AreaIndex_;
};
