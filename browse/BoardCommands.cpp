/*
 * Turns a menu command into a change of the open packet's reply queue, or into a netmail draft.
 * Handle asks IsCommandEnabled first, then runs the Cm method, which finds its target anew from
 * the active child window. The queueing methods change the store through the model's ChangeReplies
 * and pass the outcome to Queued, which shows a refusal or writes the queue out. Votes and ballots
 * then show the message or poll again in the read window.
 */
#include "browse/BoardCommands.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "browse/AreaListView.h"
#include "browse/MessageListView.h"
#include "browse/PollAnswerDlg.h"
#include "browse/TMsgAreaWindow.h"
#include "browse/TReadWindow.h"
#include "compose/ComposeMsgDlg.h"
#include "model/PacketModel.h"
#include "packet/MessageData.h"
#include "packet/Netmail.h"
#include "platform/Cp437.h"
#include "platform/Trim.h"
#include "ui/Commands.h"
#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace {

// How many of an area's newest messages the board sends again: 0 for all of them.
class ResetAreaDlg : public QDialog {
public:
    explicit ResetAreaDlg(QWidget* parent) : QDialog(parent), count_(new QSpinBox(this)) {
        setWindowTitle(ui::Text("Reset Area"));
        // Zero is the spin box's minimum, the one value for which Qt shows the special text, so
        // the user reads "all" instead of 0.
        count_->setRange(0, 99999);
        count_->setSpecialValueText(ui::Text("all"));
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(ui::Text("The board sends again its newest"), this));
        row->addWidget(count_);
        row->addWidget(new QLabel(ui::Text("messages."), this));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(row);
        layout->addWidget(buttons);
    }
    QSpinBox* Count() const { return count_; }

private:
    QSpinBox* count_;
};

// Finds the queued change of this kind for the conference, or null. The pointer leads into the
// store's own list, so use it before the queue is changed. The callers here only compare it with
// null.
const packet::AreaChange* QueuedChange(const packet::ReplyStore& replies, packet::AreaChangeKind kind, int conference) {
    const std::vector<packet::AreaChange>& changes = replies.AreaChanges();
    const auto found = std::find_if(changes.begin(), changes.end(), [&](const packet::AreaChange& change) {
        return change.kind == kind && change.conference == conference;
    });
    return found != changes.end() ? &*found : nullptr;
}

}  // namespace

bool BoardCommands::HasCommand(int command) {
    return command == cm::VoteUp || command == cm::VoteDown || command == cm::AnswerPoll ||
           command == cm::SubscribeArea || command == cm::DropArea || command == cm::ResetArea ||
           command == cm::ReplyByNetmail;
}

// Looked up at each call, since the user may have switched windows. The cast gives null when
// another kind of window is in front, which is how the commands for messages and polls find
// themselves without a target.
TReadWindow* BoardCommands::ActiveRead() const {
    const QMdiSubWindow* active = mdiClient_ != nullptr ? mdiClient_->activeSubWindow() : nullptr;
    return active != nullptr ? qobject_cast<TReadWindow*>(active->widget()) : nullptr;
}

TMsgAreaWindow* BoardCommands::ActiveAreas() const {
    const QMdiSubWindow* active = mdiClient_ != nullptr ? mdiClient_->activeSubWindow() : nullptr;
    return active != nullptr ? qobject_cast<TMsgAreaWindow*>(active->widget()) : nullptr;
}

int BoardCommands::SelectedConference() const {
    const packet::MessageData* packet = model_.Packet();
    const TMsgAreaWindow* areas = ActiveAreas();
    if (packet == nullptr || areas == nullptr) return -1;
    const int area = areas->SelectedArea();
    // Indexes from the personal area upward are turned away, so what remains is an area whose
    // Number can stand for a conference.
    if (area < 0 || area >= packet->Areas().PersonalArea()) return -1;
    return packet->Areas().GetArea(area)->Number;
}

// Answers in two stages: the first switch settles the commands of the read window, and whatever it
// doesn't know goes on to the area list's checks. An unknown command ends as false in either case.
bool BoardCommands::IsCommandEnabled(int command) const {
    const packet::MessageData* packet = model_.Packet();
    if (packet == nullptr) return false;
    const packet::ReplyStore& replies = packet->Replies();
    const TReadWindow* read = ActiveRead();
    switch (command) {
        case cm::VoteUp:
        case cm::VoteDown:
            // A message shown from the replies area can't be voted on; it needs a header shown
            // from another area.
            return replies.TakesVotes() && read != nullptr && read->Header() != nullptr &&
                   read->AreaIndex() != packet->Areas().RepliesArea();
        case cm::ReplyByNetmail:
            return read != nullptr && read->Header() != nullptr && read->AreaIndex() != packet->Areas().RepliesArea() &&
                   packet::NetmailReplyTo(*packet, *read->Header()).has_value();
        case cm::AnswerPoll: {
            const packet::Poll* poll = read != nullptr ? read->HeaderBand().ShownPoll() : nullptr;
            return replies.TakesVotes() && poll != nullptr && !poll->closed;
        }
        default:
            break;
    }
    const int conference = SelectedConference();
    if (!replies.TakesAreaChanges() || conference < 0) return false;
    // The selected area's index became a conference number above; here the number leads back to
    // the area to read its subscription.
    const bool subscribed =
        packet->Areas().GetArea(packet->Areas().FindAreaByNumber(static_cast<std::int16_t>(conference)))->Subscribed;
    switch (command) {
        case cm::SubscribeArea:
            // A queued change keeps its command enabled, because giving the command again is the
            // way to take it back. So Subscribe stays available on a subscribed area while a
            // subscription is queued for it.
            return !subscribed || QueuedChange(replies, packet::AreaChangeKind::Subscribe, conference) != nullptr;
        case cm::DropArea:
            return subscribed || QueuedChange(replies, packet::AreaChangeKind::Drop, conference) != nullptr;
        case cm::ResetArea:
            return true;
        default:
            return false;
    }
}

void BoardCommands::Handle(int command) {
    // Checked again here, so a command that arrives after the window or selection changed does
    // nothing.
    if (!IsCommandEnabled(command)) return;
    switch (command) {
        case cm::VoteUp:
            CmVote(true);
            break;
        case cm::VoteDown:
            CmVote(false);
            break;
        case cm::AnswerPoll:
            CmAnswerPoll();
            break;
        case cm::SubscribeArea:
            CmSubscribe(true);
            break;
        case cm::DropArea:
            CmSubscribe(false);
            break;
        case cm::ResetArea:
            CmResetArea();
            break;
        case cm::ReplyByNetmail:
            CmReplyByNetmail();
            break;
        default:
            break;
    }
}

// Call this after a change or a take-back, with the packet still open. A refusal is shown and ends
// here, so the file is written only after success. If that writing fails, the entry stays queued
// in memory and the second box says so.
void BoardCommands::Queued(const platform::Status& status, const char* caption) {
    QWidget* owner = mdiClient_ != nullptr ? mdiClient_->window() : nullptr;
    if (!status) {
        ui::MessageBox(owner,
                       ui::Text("The board would not take it: %1.").arg(QString::fromStdString(status.message())),
                       ui::Text(caption), ui::Icon::Exclamation, ui::Buttons::Ok);
        return;
    }
    if (const platform::Status kept = model_.Packet()->Replies().KeepQueued(); !kept) {
        ui::MessageBox(owner,
                       ui::Text("It is queued, but the reply file could not be written yet:\n%1.")
                           .arg(QString::fromStdString(kept.message())),
                       ui::Text(caption), ui::Icon::Exclamation, ui::Buttons::Ok);
    }
}

// Works as a toggle: a vote in the same direction already queued for this message is taken back,
// otherwise a new one is queued. An opposite vote doesn't count as the same and goes to QueueVote.
void BoardCommands::CmVote(bool up) {
    TReadWindow* read = ActiveRead();
    packet::MessageData* packet = model_.Packet();
    if (read == nullptr || read->Header() == nullptr || packet == nullptr) return;
    const packet::MessageHeader& header = *read->Header();
    const std::string id(platform::Trim(packet->Extras(&header).Get(packet::MessageExtras::kMessageId)));
    // The same vote again takes it back.
    const std::vector<packet::QueuedVote>& votes = packet->Replies().QueuedVotes();
    const auto same = std::find_if(votes.begin(), votes.end(), [&](const packet::QueuedVote& vote) {
        // A message without an id matches no queued vote; otherwise an empty id would equal any
        // vote whose own reference is empty.
        return !id.empty() && vote.inReplyTo == id && vote.kind == (up ? packet::VoteKind::Up : packet::VoteKind::Down);
    });
    platform::Status status = platform::Status::Ok();
    if (same != votes.end()) {
        // Copied out first, since `same` points into the very list that the take-back changes.
        const std::int32_t number = same->number;
        model_.ChangeReplies([number](packet::MessageData& p) { p.Replies().TakeBackVote(number); });
    } else {
        status = model_.ChangeReplies([&](packet::MessageData& p) {
            // The subject without the blanks that pad the header's field.
            const std::string subject = p.LongSubject(&header);
            return p.Replies().QueueVote(static_cast<std::uint16_t>(header.Conference), id, up,
                                         platform::TrimEnd(subject), p.IsUtf8(&header));
        });
    }
    Queued(status, up ? "Vote Up" : "Vote Down");
    read->ShowMessage(header);
}

// Lets the user choose answers and queues them as one ballot. Cancelling the dialog leaves the
// queue as it was.
void BoardCommands::CmAnswerPoll() {
    TReadWindow* read = ActiveRead();
    const packet::Poll* poll = read != nullptr ? read->HeaderBand().ShownPoll() : nullptr;
    if (poll == nullptr) return;
    PollAnswerDlg dialog(read, *poll);
    // A ballot queued before shows its answers.
    for (const packet::QueuedVote& vote : model_.Packet()->Replies().QueuedVotes()) {
        if (vote.kind != packet::VoteKind::Answers || vote.inReplyTo != poll->messageId) continue;
        for (std::size_t i = 0; i < poll->answers.size() && i < 16; ++i) {
            // Bit i of the stored ballot stands for answer i, so a value of 5 (binary 101) ticks
            // the first and third answers. Only the first 16 answers are looked at.
            if ((vote.answers >> i) & 1u) dialog.AnswerBox(static_cast<int>(i))->setChecked(true);
        }
    }
    if (ui::RunDialog(dialog) != QDialog::Accepted) return;
    const std::vector<int> chosen = dialog.Chosen();
    const platform::Status status =
        model_.ChangeReplies([&](packet::MessageData& p) { return p.Replies().QueueBallot(*poll, chosen); });
    Queued(status, "Answer Poll");
    // Shown again by its index, whether the ballot was taken or refused.
    read->ShowMessage(MessageKey::Poll(read->HeaderBand().PollIndex()));
}

// Subscribe and Drop share this toggle, and only a queued change of the same kind is taken back. A
// take-back leaves the status at Ok, so Queued still writes the shortened queue to disk.
void BoardCommands::CmSubscribe(bool subscribe) {
    const int conference = SelectedConference();
    if (conference < 0) return;
    const packet::AreaChangeKind kind = subscribe ? packet::AreaChangeKind::Subscribe : packet::AreaChangeKind::Drop;
    platform::Status status = platform::Status::Ok();
    if (QueuedChange(model_.Packet()->Replies(), kind, conference) != nullptr) {
        model_.ChangeReplies([&](packet::MessageData& p) { p.Replies().TakeBackAreaChange(kind, conference); });
    } else {
        status = model_.ChangeReplies([&](packet::MessageData& p) {
            return p.Replies().QueueAreaChange({kind, conference, std::nullopt});
        });
    }
    Queued(status, subscribe ? "Subscribe" : "Drop");
}

void BoardCommands::CmResetArea() {
    const int conference = SelectedConference();
    TMsgAreaWindow* areas = ActiveAreas();
    if (conference < 0 || areas == nullptr) return;
    const packet::ReplyStore& replies = model_.Packet()->Replies();
    if (QueuedChange(replies, packet::AreaChangeKind::Reset, conference) != nullptr) {
        if (ui::MessageBox(areas, ui::Text("A reset of this area is queued already. Take it back?"),
                           ui::Text("Reset Area"), ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes) {
            model_.ChangeReplies([&](packet::MessageData& p) {
                p.Replies().TakeBackAreaChange(packet::AreaChangeKind::Reset, conference);
            });
            Queued(platform::Status::Ok(), "Reset Area");
        }
        // Either answer ends the command: the dialog for a new reset opens only when none is
        // queued, so changing the count means taking the old reset back first.
        return;
    }
    ResetAreaDlg dialog(areas);
    if (ui::RunDialog(dialog) != QDialog::Accepted) return;
    const int count = dialog.Count()->value();
    // A count of 50 is passed on as 50, while 0 becomes an empty optional, the form in which "all"
    // travels.
    const packet::AreaChange change{
        packet::AreaChangeKind::Reset, conference,
        count > 0 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(count)) : std::nullopt};
    Queued(model_.ChangeReplies([&](packet::MessageData& p) { return p.Replies().QueueAreaChange(change); }),
           "Reset Area");
}

// Starts from the read window's ordinary reply draft and redirects it before the compose dialog
// opens. Without a netmail address or a draft nothing opens.
void BoardCommands::CmReplyByNetmail() {
    TReadWindow* read = ActiveRead();
    const packet::MessageData* packet = model_.Packet();
    if (read == nullptr || read->Header() == nullptr || packet == nullptr) return;
    const std::optional<packet::NetmailAddress> address = packet::NetmailReplyTo(*packet, *read->Header());
    std::optional<ReplyDraft> draft = read->MakeReplyDraft();
    if (!address || !draft) return;
    // The board's netmail area, privately to the sender at the sender's board.
    draft->addressee = platform::EncodeCp437(address->to);
    draft->area = address->area;
    draft->isPrivate = true;
    draft->reference = 0;  // the answered message is not one of that area
    ComposeMsgDlg dialog = ComposeMsgDlg::ForReply(read, *draft, model_);
    ui::RunDialog(dialog);
}
