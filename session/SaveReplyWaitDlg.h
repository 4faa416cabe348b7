#pragma once
// SaveReplyWaitDlg: the reply saving sequence, run modally just before a
// packet model is deleted. It writes the reply message file, starts the
// packer, and waits once a second until the packer, and the unpacking of
// the new reply packet that checks its work, have ended. With no reply it
// ends at once and writes nothing.
//
// It never loses replies: the model deletes the reply message file only
// once the reply packet holding it has been made, and Escape does not
// abandon the wait while the packer runs. What happened is its Result(),
// with the reason of a failure; the caller tells the user.
#include <filesystem>

#include "platform/Status.h"
#include "session/PleaseWaitDlg.h"

namespace packet {
class MessageData;
}

class SaveReplyWaitDlg : public PleaseWaitDlg {
    Q_OBJECT
public:
    enum class Outcome {
        Waiting,         // the packer runs
        NothingToWrite,  // no reply: nothing written, an earlier reply packet stays
        Packed,          // the reply packet holds the replies (the OK result)
        WriteFailed,     // the reply message file could not be written: Reason()
        PackFailed,      // the reply packet was not made: Reason(); the replies stay in ReplyMessagePath()
    };

    SaveReplyWaitDlg(QWidget* parent, packet::MessageData* packet);

    void EvTimer() override;
    // Escape and the window's close: refused while the packer runs.
    void reject() override;

    Outcome Result() const { return outcome_; }
    const platform::Status& Reason() const { return reason_; }
    const std::filesystem::path& ReplyMessagePath() const { return MsgPath_; }
    // The reply packet (RepPath once the reply message file is written).
    const std::filesystem::path& ReplyPacketPath() const { return RepPath_; }
    // Where the reply packet it replaced was kept; empty when there was none.
    const std::filesystem::path& Backup() const { return backup_; }

protected:
    void SetupWindow() override;
    // Cancel of a packer that hangs: it is ended and the packing has failed.
    void CancelChild() override;

private:
    void Finish();

    packet::MessageData* Packet;
    std::filesystem::path RepPath_;
    std::filesystem::path MsgPath_;
    std::filesystem::path backup_;
    Outcome outcome_ = Outcome::NothingToWrite;
    platform::Status reason_;
};
