#include "session/SaveReplyWaitDlg.h"

#include <string>

#include "packet/MessageData.h"
#include "platform/Files.h"

namespace {

constexpr int kCreatingReplyPacket = 317;

std::string PackerEnding(packet::MessageData& packet) {
    const platform::ChildProcess* packer = packet.Packer();
    const auto status = packer != nullptr ? packer->ExitStatus() : std::nullopt;
    if (!status) return "the packer did not run";
    if (*status == 0) return "the packer ended without making it";
    return "the packer ended with exit status " + std::to_string(*status);
}

}  // namespace

SaveReplyWaitDlg::SaveReplyWaitDlg(QWidget* parent, packet::MessageData* packet)
    : PleaseWaitDlg(parent), Packet(packet) {
    if (Packet != nullptr) {
        MsgPath_ = Packet->ReplyMessagePath();
        RepPath_ = Packet->ReplyPacketPath();
    }
}

void SaveReplyWaitDlg::SetupWindow() {
    const bool timing = StartTimer();
    SetStatus(kCreatingReplyPacket);
    if (Packet == nullptr) {
        EndSoon(kCancel);
        return;
    }
    const packet::WriteReplyResult written = Packet->WriteReplyFile();
    if (written.written != 1) {
        outcome_ = written.Failed() ? Outcome::WriteFailed : Outcome::NothingToWrite;
        reason_ = written.status;
        EndSoon(kCancel);
        return;
    }
    MsgPath_ = written.path;
    RepPath_ = written.path;
    RepPath_.replace_extension(".REP");
    if (platform::Status started = Packet->PackReplies(); !started) {
        outcome_ = Outcome::PackFailed;
        reason_ = started;
        EndSoon(kCancel);
        return;
    }
    outcome_ = Outcome::Waiting;
    TickWhenEnded(Packet->Packer());
    if (!timing) {
        outcome_ = Outcome::PackFailed;
        reason_ = platform::Status::Error("no timer to wait for the packer with");
        EndSoon(kCancel);
    }
}

void SaveReplyWaitDlg::EvTimer() {
    if (Ended() || outcome_ != Outcome::Waiting) return;
    // The reply message file is deleted once the dialog has ended: a reply
    // packet that can be opened may still be being written.
    if (!Packet->PackerEnded()) return;
    Finish();
}

void SaveReplyWaitDlg::Finish() {
    StopTimer();
    if (platform::CanOpen(RepPath_) && Packet->PackSucceeded()) {
        outcome_ = Outcome::Packed;
        done(kOk);
        return;
    }
    outcome_ = Outcome::PackFailed;
    reason_ = platform::Status::Error(PackerEnding(*Packet));
    done(kCancel);
}

void SaveReplyWaitDlg::reject() {
    if (outcome_ == Outcome::Waiting && !Ended()) {
        if (Packet->PackerEnded()) Finish();
        return;
    }
    PleaseWaitDlg::reject();
}
