#pragma once
// QwkSession: the packet session of the application. OpenPacket ends the
// open packet's session (its replies packed into its reply packet, its
// windows closed, its model and temporary directory gone) and starts the
// next: the new model, the loading sequence, the area list window in its
// MDI child frame, and the frame's caption naming the packet.
//
// Replies are never given up silently: when they cannot be written, the
// user is told why and may keep the packet open, which leaves everything as
// it was (no new packet is opened, the program does not close).
//
// The board's read marks come back when its packet has been read, and are
// kept when it closes (see find/ReadMarks.h).
#include <QPointer>
#include <memory>
#include <string>

#include "ui/PacketSession.h"
#include "session/BoardLock.h"

class FindCommands;
class TMsgAreaWindow;
class SessionHost;
class QMdiSubWindow;

class QwkSession : public PacketSession {
public:
    static constexpr int kAreaListIcon = 2;

    // The session of the application `host` stands for.
    explicit QwkSession(std::unique_ptr<SessionHost> host);
    ~QwkSession() override;

    void OpenPacket(const std::string& path) override;
    void AllowAreaWindowClose() override;
    bool SaveRepliesAndClosePacket() override;
    bool SaveRepliesKeepingPacket() override;
    void RepliesSent() override;
    // The bulletins window of the open packet, brought to the top when it is
    // open already; a packet without any says so.
    void ShowBulletins() override;
    void KeepWorkBeforeEnd() override;

private:
    // Opens the bulletins window of a packet just opened, after the area
    // list and behind it, when the board's bulletins changed since its last
    // packet: the area list keeps the focus.
    void ShowChangedBulletins();
    // The draft kept when the program was last told to end, offered to be
    // written on in the compose dialog; either way it is then let go.
    void OfferKeptDraft();
    // The reply saving sequence for the open packet and what it tells the
    // user; false when the packet must stay open.
    bool SaveReplies();
    // When the old replies were asked for but not loaded, the question
    // whether the reply packet that holds them may be replaced; true when
    // it is kept (this session's replies then only written to the reply
    // message file).
    bool KeepOldReplyPacket();
    // Closes the area list, message list and read windows of the open packet.
    void CloseWindows();
    // The open packet's area list window, in the MDI client; null when none.
    TMsgAreaWindow* AreaWindow() const;
    // The area list window of the open packet in its MDI child frame.
    void ShowAreaWindow();
    // The board's read marks kept from the packet that closes.
    void KeepReadMarks();

    std::unique_ptr<SessionHost> host_;
    // The open packet's board, locked while it is open.
    std::unique_ptr<BoardLock> lock_;
    std::unique_ptr<FindCommands> findCommands_;
    QPointer<QMdiSubWindow> bulletinsFrame_;
};
