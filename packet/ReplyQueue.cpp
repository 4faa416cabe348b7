// What is queued for the board beside the replies: votes, area changes,
// and replies given as UTF-8.
#include <algorithm>
#include <bit>
#include <ctime>

#include "packet/QwkFormat.h"
#include "packet/QwkeFiles.h"
#include "packet/ReplyStore.h"
#include "platform/Cp437.h"
#include "platform/Trim.h"

namespace packet {

namespace {

// UTF-8 text lines at '\n' as the store keeps a CP437 reply: lines at 0xE3.
std::string Cp437Lines(std::string_view utf8) {
    std::string text = platform::EncodeCp437(utf8);
    std::replace(text.begin(), text.end(), '\n', qwk::kLineSeparator);
    return text;
}

// A round trip: decoding yields only characters CP437 has, so text with any other, such as "ł",
// cannot come back equal.
bool FitsCp437(std::string_view utf8) { return platform::DecodeCp437(platform::EncodeCp437(utf8)) == utf8; }

}  // namespace

// Answers for one string; a reply is stored as CP437 only when its sender, recipient, subject and
// text all fit.
bool ReplyStore::CanCarry(std::string_view utf8) const { return packet_.longFieldsInText || FitsCp437(utf8); }

// A reply given as UTF-8 as the store keeps it: CP437, lines at 0xE3, when
// CP437 holds all of it; else UTF-8 as given.
namespace {

struct StoredReply {
    bool utf8;
    std::string from, to, subject, text;
};

// One flag covers the whole reply, so all four parts must fit. A single "ł" in the subject keeps
// the text as UTF-8 too, with its '\n' line ends.
StoredReply Stored(std::string_view from, std::string_view to, std::string_view subject, std::string_view text) {
    if (FitsCp437(from) && FitsCp437(to) && FitsCp437(subject) && FitsCp437(text)) {
        return {false, platform::EncodeCp437(from), platform::EncodeCp437(to), platform::EncodeCp437(subject),
                Cp437Lines(text)};
    }
    return {true, std::string(from), std::string(to), std::string(subject), std::string(text)};
}

}  // namespace

bool ReplyStore::AddUtf8Reply(int area, bool isPrivate, std::int32_t reference, std::string_view from,
                              std::string_view to, std::string_view subject, std::string_view text) {
    const StoredReply r = Stored(from, to, subject, text);
    // Tested before AddReply, so a refusal here leaves the store as it was.
    if (r.utf8 && !packet_.longFieldsInText) return false;
    if (!AddReply(area, isPrivate, reference, r.from, r.to, r.subject, r.text)) return false;
    // The reply just added is the one with the highest number.
    if (r.utf8) areas_.Find(areas_.RepliesArea(), NextReplyNumber() - 1)->extras_.SetUtf8(true);
    return true;
}

bool ReplyStore::ReplaceUtf8Reply(std::int32_t number, int area, bool isPrivate, std::string_view from,
                                  std::string_view to, std::string_view subject, std::string_view text) {
    const StoredReply r = Stored(from, to, subject, text);
    // As in AddUtf8Reply, the refusal comes before the old reply is touched.
    if (r.utf8 && !packet_.longFieldsInText) return false;
    if (!ReplaceReply(number, area, isPrivate, r.from, r.to, r.subject, r.text)) return false;
    if (r.utf8) areas_.Find(areas_.RepliesArea(), number)->extras_.SetUtf8(true);
    return true;
}

bool ReplyStore::HasQueued() const {
    // The replies area may be absent, or present without a message; neither counts as something
    // queued.
    const AreaRecord* replies = RepliesArea();
    return (replies != nullptr && replies->First != nullptr) || !votes_.empty() || !areaChanges_.empty();
}

std::string ReplyStore::SenderFor(std::uint16_t conference) const {
    const int area = areas_.FindAreaByNumber(static_cast<std::int16_t>(conference));
    // A conference flagged for handles gets the alias when the packet has one. Otherwise the user
    // name is taken, without the blanks at its end.
    if ((areas_.GetAreaFlags(area) & kAreaHandles) != 0 && !packet_.alias.empty()) return packet_.alias;
    return std::string(platform::TrimEnd(packet_.userName.view()));
}

platform::Status ReplyStore::CanQueueVote(std::uint16_t conference) const {
    if (readOnly_) return platform::Status::Error("the packet is open read-only");
    if (!packet_.votingFile)
        return platform::Status::Error("the board takes no votes from this packet (it has no VOTING.DAT)");
    const int area = areas_.FindAreaByNumber(static_cast<std::int16_t>(conference));
    // A negative index means no such area. Those from PersonalArea() up are refused too, so a vote
    // cannot be queued for them.
    if (area < 0 || area >= areas_.PersonalArea())
        return platform::Status::Error("the packet has no conference " + std::to_string(conference));
    return platform::Status::Ok();
}

// Fills in sender, time, number and ID, and keeps at most one vote for each inReplyTo. An up vote
// followed by a down vote on the same message leaves just the down vote, in the old one's place in
// the queue. The callers must have checked CanQueueVote and set inReplyTo, since nothing is
// refused here.
void ReplyStore::KeepVote(QueuedVote vote) {
    vote.sender = platform::DecodeCp437(SenderFor(vote.conference));
    vote.written = BoardTime(std::time(nullptr));
    const auto same = std::find_if(votes_.begin(), votes_.end(),
                                   [&](const QueuedVote& queued) { return queued.inReplyTo == vote.inReplyTo; });
    if (same != votes_.end()) {
        // The new vote takes over number and ID before it overwrites the old one, so a number
        // already handed out still works with TakeBackVote.
        vote.number = same->number;
        vote.voteId = same->voteId;
        *same = std::move(vote);
        return;
    }
    // One above the highest number queued, or 0 for an empty queue: with 0 and 2 queued the next
    // is 3, and the gap at 1 is not filled.
    std::int32_t number = 0;
    for (const QueuedVote& queued : votes_) number = std::max(number, queued.number + 1);
    vote.number = number;
    vote.voteId = NewVoteId(packet_.bbsId.view(), number);
    votes_.push_back(std::move(vote));
}

platform::Status ReplyStore::QueueVote(std::uint16_t conference, std::string_view messageId, bool up,
                                       std::string_view subject, bool utf8) {
    if (platform::Status allowed = CanQueueVote(conference); !allowed) return allowed;
    if (platform::Trim(messageId).empty())
        return platform::Status::Error("the message has no Message-ID, which a vote must name");
    QueuedVote vote;
    vote.conference = conference;
    vote.kind = up ? VoteKind::Up : VoteKind::Down;
    // Stored trimmed, because KeepVote compares the IDs exactly; stray blanks would otherwise let
    // two votes on one message stand side by side.
    vote.inReplyTo = std::string(platform::Trim(messageId));
    vote.subject = utf8 ? std::string(subject) : platform::DecodeCp437(subject);
    KeepVote(std::move(vote));
    return platform::Status::Ok();
}

platform::Status ReplyStore::QueueBallot(const Poll& poll, const std::vector<int>& answers) {
    // Checked before the cast, which would turn conference 65536 into 0.
    if (poll.conference < 0 || poll.conference > 0xFFFF) return platform::Status::Error("the poll names no conference");
    const auto conference = static_cast<std::uint16_t>(poll.conference);
    if (platform::Status allowed = CanQueueVote(conference); !allowed) return allowed;
    if (poll.messageId.empty()) return platform::Status::Error("the poll has no Message-ID, which a ballot must name");
    if (poll.closed) return platform::Status::Error("the poll is closed");
    std::uint16_t mask = 0;
    for (const int answer : answers) {
        // Answers count from 0 here but from 1 in the message. An answer with an empty text counts
        // as one the poll does not have.
        if (answer < 0 || static_cast<std::size_t>(answer) >= poll.answers.size() || poll.answers[answer].empty())
            return platform::Status::Error("the poll has no answer " + std::to_string(answer + 1));
        mask = static_cast<std::uint16_t>(mask | (1u << answer));
    }
    // Counts bits, not entries of answers, so a repeated answer counts once: {0, 2, 2} gives mask
    // 5 and two chosen.
    const int chosen = std::popcount(mask);
    if (chosen == 0) return platform::Status::Error("a ballot must choose an answer");
    // A maxVotes of 0 or less is taken as 1, in the test and in the message alike.
    if (chosen > std::max(poll.maxVotes, 1))
        return platform::Status::Error("the poll allows " + std::to_string(std::max(poll.maxVotes, 1)) +
                                       (poll.maxVotes > 1 ? " answers" : " answer") + ", not " +
                                       std::to_string(chosen));
    QueuedVote vote;
    vote.conference = conference;
    vote.kind = VoteKind::Answers;
    vote.answers = mask;
    vote.inReplyTo = poll.messageId;
    vote.subject = poll.utf8 ? poll.subject : platform::DecodeCp437(poll.subject);
    KeepVote(std::move(vote));
    return platform::Status::Ok();
}

bool ReplyStore::TakeBackVote(std::int32_t number) {
    // Numbers are unique in the queue, so at most one vote goes; false means none had this number.
    const auto erased = std::erase_if(votes_, [&](const QueuedVote& vote) { return vote.number == number; });
    return erased > 0;
}

platform::Status ReplyStore::QueueAreaChange(const AreaChange& change) {
    if (readOnly_) return platform::Status::Error("the packet is open read-only");
    if (!packet_.longFieldsInText)
        return platform::Status::Error("the board takes no area changes from this packet (it is not a QWKE packet)");
    // The range is tested before the cast to 16 bits, which could otherwise turn a large number
    // into that of another conference. A number outside it becomes -1 and meets the refusal below.
    const int area = change.conference >= 0 && change.conference <= 0x7FFF
                         ? areas_.FindAreaByNumber(static_cast<std::int16_t>(change.conference))
                         : -1;
    if (area < 0 || area >= areas_.PersonalArea())
        return platform::Status::Error("the packet has no conference " + std::to_string(change.conference));
    const bool reset = change.kind == AreaChangeKind::Reset;
    // Subscribe and Drop replace each other, while Reset stands apart, so a conference has at most
    // one change of each sort. With Subscribe 5 and Reset 5 queued, Drop 5 removes the Subscribe
    // and goes to the end, after the Reset.
    std::erase_if(areaChanges_, [&](const AreaChange& queued) {
        return queued.conference == change.conference && (queued.kind == AreaChangeKind::Reset) == reset;
    });
    areaChanges_.push_back(change);
    return platform::Status::Ok();
}

bool ReplyStore::TakeBackAreaChange(AreaChangeKind kind, std::int32_t conference) {
    // kind only picks the sort, by the same rule as in QueueAreaChange: asking for Subscribe also
    // takes back a queued Drop of that conference, but leaves its Reset.
    const bool reset = kind == AreaChangeKind::Reset;
    const auto erased = std::erase_if(areaChanges_, [&](const AreaChange& queued) {
        return queued.conference == conference && (queued.kind == AreaChangeKind::Reset) == reset;
    });
    return erased > 0;
}

}  // namespace packet
