#pragma once
// WaitDlg: the loading sequence. Run modally right after the packet model
// has started the unpacker, it waits once a second until the unpacker has
// ended and CONTROL.DAT and MESSAGES.DAT can be opened, reads the packet
// into the model step by step, then offers to load back the replies an
// earlier session left for the same board: the reply message file of a save
// that did not end, or else its reply packet. An unpacker that fails (its
// exit status counts) fails the step at once, with the reason told; a
// packet that fails is never shown in part. It gives up with a message after
// 20 ticks without success; both waits share that allowance. Escape ends it
// between two ticks, at the step it has reached. It always ends with the
// cancel result.
#include <filesystem>
#include <memory>
#include <string>

#include "session/BoardLock.h"

#include "session/PleaseWaitDlg.h"

namespace platform {
class Status;
}

namespace packet {
class MessageData;
}

class WaitDlg : public PleaseWaitDlg {
    Q_OBJECT
public:
    static constexpr int kMostTries = 20;

    WaitDlg(QWidget* parent, std::filesystem::path tempDir, std::string packetPath, packet::MessageData* packet);

    void EvTimer() override;

    int Tries() const { return Tries_; }
    bool OldReplyMode() const { return OldReplyMode_; }
    // True when the packet could not be unpacked or read: nothing of it is kept.
    bool PacketFailed() const { return failed_; }
    // The lock of the packet's board, taken once the control file named the
    // board, for the session to keep while the packet is open; null when
    // none was taken (held elsewhere: the packet is then read-only).
    std::unique_ptr<BoardLock> TakeLock() { return std::move(Lock_); }
    // The reply packet of this board, where the next save will put it.
    const std::filesystem::path& RepPath() const { return RepPath_; }
    // Where the old reply message file appears when that packet is unpacked.
    const std::filesystem::path& MsgPath() const { return MsgPath_; }

protected:
    void SetupWindow() override;

private:
    // The failure box of the current step (string 307 or 308, with the
    // reason), any child still running ended; the dialog ends.
    void Fail(const platform::Status& reason);
    void CancelChild() override;
    // Locks the board; when it is open elsewhere, asks whether to open the
    // packet read-only. False when the dialog has ended.
    bool LockBoard();
    // One tick while the packet's files are awaited; true when it must wait on.
    bool AwaitPacket();
    bool AwaitOldReplies();
    // The question whether to load the old reply packet; true for Yes.
    bool AskForOldReplies();

    std::filesystem::path TempDir;
    std::string PacketPath;
    packet::MessageData* Packet;
    bool OldReplyMode_ = false;
    bool failed_ = false;
    std::unique_ptr<BoardLock> Lock_;
    int Tries_ = 0;
    std::filesystem::path RepPath_;
    std::filesystem::path MsgPath_;
};
