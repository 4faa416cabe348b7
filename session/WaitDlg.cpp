#include "session/WaitDlg.h"

#include <fstream>
#include <utility>

#include "packet/MessageData.h"
#include "packet/ReplyPacket.h"
#include "platform/Files.h"
#include "platform/Status.h"
#include "ui/Dialogs.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

enum Strings {
    kOldReplyQuestion = 306,
    kPacketFailed = 307,
    kOldRepliesFailed = 308,
    kPacketFailedCaption = 309,
    kOldRepliesFailedCaption = 310,
    kLoadingControl = 311,
    kLoadingMessages = 312,
    kSearchingAttachments = 313,
    kOldReplyCaption = 314,
    kOpeningOldReplies = 315,
    kLoadingOldReplies = 316,
    kOpeningPacket = 318,
};

}  // namespace

WaitDlg::WaitDlg(QWidget* parent, std::filesystem::path tempDir, std::string packetPath, packet::MessageData* packet)
    : PleaseWaitDlg(parent), TempDir(std::move(tempDir)), PacketPath(std::move(packetPath)), Packet(packet) {}

void WaitDlg::SetupWindow() {
    const bool timing = StartTimer();
    Tries_ = 0;
    if (!timing) {
        EndSoon(kCancel);
        return;
    }
    SetStatus(kOpeningPacket);
    if (Packet != nullptr) TickWhenEnded(Packet->Unpacking().Child());
}

void WaitDlg::EvTimer() {
    if (Ended()) return;
    // The timer runs again only at the end of a tick that has to wait, so
    // the time a step takes is not counted.
    StopTimer();
    if (++Tries_ > kMostTries) {
        Fail(platform::Status::Error("it did not end in time"));
        return;
    }
    const bool waiting = OldReplyMode_ ? AwaitOldReplies() : AwaitPacket();
    if (waiting && !Ended()) StartTimer();
}

void WaitDlg::Fail(const platform::Status& reason) {
    // A child still at work is given up with the sequence.
    if (Packet != nullptr) {
        for (platform::ChildProcess* child : {Packet->Unpacking().Child(), Packet->Replies().OldRepliesUnpacking().Child()}) {
            if (child != nullptr) child->Kill();
        }
    }
    QString text = resources::LoadString(OldReplyMode_ ? kOldRepliesFailed : kPacketFailed);
    if (!reason.message().empty()) text += QStringLiteral(":\n") + QString::fromStdString(reason.message());
    if (!OldReplyMode_) {
        // Never half a packet: what was unpacked goes at once.
        failed_ = true;
        if (Packet != nullptr) Packet->DiscardUnpacked();
    } else if (Packet != nullptr) {
        Packet->Replies().DiscardOldReplies();
    }
    ui::MessageBox(this, text,
                   resources::LoadString(OldReplyMode_ ? kOldRepliesFailedCaption : kPacketFailedCaption),
                   ui::Icon::Exclamation, ui::Buttons::Ok);
    done(kCancel);
}

void WaitDlg::CancelChild() {
    if (Ended()) return;
    Fail(platform::Status::Error("cancelled"));
}

bool WaitDlg::AwaitPacket() {
    // A file that can be opened may still be being written: the unpacker must have ended too.
    if (Packet == nullptr || !Packet->Unpacking().Ended()) return true;
    if (const platform::Status unpacked = Packet->UnpackStatus(); !unpacked) {
        Fail(unpacked);
        return false;
    }
    // The files were there a moment ago; one that has gone or can no longer
    // be read fails the packet like an unpacker that failed.
    SetStatus(kLoadingControl);
    if (const platform::Status read = Packet->ReadControlFile(); !read) {
        Fail(read);
        return false;
    }
    SetStatus(kLoadingMessages);
    if (const platform::Status read = Packet->ReadMessageFile(); !read) {
        Fail(read);
        return false;
    }
    SetStatus(kSearchingAttachments);
    Packet->FindAttachments();
    MsgPath_ = TempDir / Packet->Replies().OldReplyMessageName();
    RepPath_ = Packet->Replies().ReplyPacketPath();
    if (!LockBoard()) return false;
    // A save that did not end (the program was killed, or the packer
    // failed) leaves its reply message file in the reply directory. It holds
    // the latest replies, newer than any reply packet there, so it is
    // offered in the packet's place and read where it lies.
    if (const std::filesystem::path unpacked = Packet->Replies().ReplyMessagePath(); platform::CanOpen(unpacked)) {
        if (AskForOldReplies()) {
            OldReplyMode_ = true;
            SetStatus(kLoadingOldReplies);
            if (const platform::Status read = Packet->Replies().ReadOldReplies(unpacked); !read) {
                Fail(read);
                return false;
            }
        }
        done(kCancel);
        return false;
    }
    if (!platform::CanOpen(RepPath_) || !AskForOldReplies()) {
        done(kCancel);
        return false;
    }
    OldReplyMode_ = true;
    SetStatus(kOpeningOldReplies);
    if (const platform::Status started = Packet->Replies().UnpackOldReplies(RepPath_); !started) {
        Fail(started);
        return false;
    }
    TickWhenEnded(Packet->Replies().OldRepliesUnpacking().Child());
    return true;
}

bool WaitDlg::LockBoard() {
    Lock_ = BoardLock::Take(Packet->Replies().ReplyDirectory(), packet::ReplyFileStem(Packet->GetBbsId()));
    if (Lock_->Outcome() != BoardLock::Result::HeldElsewhere) return true;
    const QString holder = Lock_->Holder().empty() ? QString() : QStringLiteral(" (%1)").arg(
                                                                    QString::fromStdString(Lock_->Holder()));
    const QString text =
        ui::Text(
            "The board %1 is open in another window of the program%2, which saves its replies when it closes.\n\n"
            "Open this packet read-only? You can read it, but not write or save replies.")
            .arg(QString::fromStdString(std::string(Packet->GetBbsId())), holder);
    Lock_.reset();
    if (ui::MessageBox(this, text, ui::Text("Board Already Open"), ui::Icon::Question, ui::Buttons::YesNo) ==
        ui::Answer::Yes) {
        Packet->Replies().SetReadOnly();
        done(kCancel);
        return false;
    }
    // Not opened after all: nothing of it is shown.
    failed_ = true;
    Packet->DiscardUnpacked();
    done(kCancel);
    return false;
}

bool WaitDlg::AskForOldReplies() {
    const QString text = resources::LoadString(kOldReplyQuestion, 255);
    const QString caption = resources::LoadString(kOldReplyCaption, resources::kStringLength);
    ui::MessageBeep(ui::Icon::Exclamation);
    return ui::MessageBox(this, text, caption, ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
}

bool WaitDlg::AwaitOldReplies() {
    if (!Packet->Replies().OldRepliesUnpacking().Ended()) return true;
    platform::Status status = Packet->Replies().OldRepliesStatus();
    if (status) {
        SetStatus(kLoadingOldReplies);
        status = Packet->Replies().ReadOldReplies(*Packet->Replies().FindOldReplyMessage());
    }
    if (!status) {
        Fail(status);
        return false;
    }
    done(kCancel);
    return false;
}
