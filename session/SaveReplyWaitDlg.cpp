/*
 * Writes the pending replies to a message file, has them packed into a reply packet, and waits on
 * timer ticks for the packing to end. SetupWindow starts the work and sets the outcome to Waiting;
 * a tick, a cancel or Escape then leads to Finish, which settles the result. The guards on Waiting
 * and Ended() keep a late event from settling it twice.
 */
#include "session/SaveReplyWaitDlg.h"

#include <fstream>

#include "packet/MessageData.h"
#include "platform/Files.h"

namespace {

constexpr int kCreatingReplyPacket = 317;

}  // namespace

SaveReplyWaitDlg::SaveReplyWaitDlg(QWidget* parent, packet::MessageData* packet)
    : PleaseWaitDlg(parent), Packet(packet) {
    if (Packet != nullptr) {
        MsgPath_ = Packet->Replies().ReplyMessagePath();
        RepPath_ = Packet->Replies().ReplyPacketPath();
    }
}

void SaveReplyWaitDlg::SetupWindow() {
    const bool timing = StartTimer();
    SetStatus(kCreatingReplyPacket);
    if (Packet == nullptr) {
        EndSoon(kCancel);
        return;
    }
    const packet::WriteReplyResult written = Packet->Replies().WriteReplyFile();
    if (written.written != 1) {
        outcome_ = written.Failed() ? Outcome::WriteFailed : Outcome::NothingToWrite;
        reason_ = written.status;
        EndSoon(kCancel);
        return;
    }
    // The packet takes the written file's name with its extension replaced: X.MSG gives X.REP.
    MsgPath_ = written.path;
    RepPath_ = written.path;
    RepPath_.replace_extension(".REP");
    platform::Status started = Packet->Replies().PackReplies();
    backup_ = Packet->Replies().Packing().Backup();
    if (!started) {
        outcome_ = Outcome::PackFailed;
        reason_ = started;
        EndSoon(kCancel);
        return;
    }
    outcome_ = Outcome::Waiting;
    TickWhenEnded(Packet->Replies().Packing().Child());
    // A missing timer is acted on only here, once the replies are on disk in the message file.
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
    platform::ChildProcess* running = Packet->Replies().Packing().Child();
    // Ended() may move the packing on to its next child, so the pointer was taken before this call
    // to reveal the change.
    if (!Packet->Replies().Packing().Ended()) {
        // The packer has ended and the check of its work began.
        if (Packet->Replies().Packing().Child() != running) TickWhenEnded(Packet->Replies().Packing().Child());
        return;
    }
    Finish();
}

void SaveReplyWaitDlg::Finish() {
    StopTimer();
    // Success alone is not enough: the packet must also open, or the outcome is PackFailed.
    if (Packet->Replies().Packing().Succeeded() && platform::CanOpen(RepPath_)) {
        outcome_ = Outcome::Packed;
        done(kOk);
        return;
    }
    outcome_ = Outcome::PackFailed;
    reason_ = Packet->Replies().Packing().Status().ok() ? platform::Status::Error("the reply packet cannot be opened")
                                        : Packet->Replies().Packing().Status();
    done(kCancel);
}

void SaveReplyWaitDlg::CancelChild() {
    if (Ended() || outcome_ != Outcome::Waiting) return;
    Packet->Replies().Packing().Cancel();
    Finish();
}

void SaveReplyWaitDlg::reject() {
    if (outcome_ == Outcome::Waiting && !Ended()) {
        // Escape between the packing's end and the next tick finishes at once; earlier it is
        // ignored.
        if (Packet->Replies().Packing().Ended()) Finish();
        return;
    }
    PleaseWaitDlg::reject();
}
