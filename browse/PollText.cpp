/*
 * Puts polls and queued votes into words for display. PollText builds the whole text of a poll
 * from what its caller has looked up: ResultsShownToUser tells whether the counts may appear, and
 * QueuedAnswers gives the user's own ballot still waiting among the replies. Poll texts go through
 * PollField first, so the rest works on UTF-8 whatever the packet's encoding.
 */
#include "browse/PollText.h"

#include <QStringList>
#include <algorithm>

#include "browse/MessageFields.h"
#include "packet/MessageData.h"
#include "packet/Voting.h"
#include "platform/Cp437.h"
#include "ui/Text.h"

namespace browse {

namespace {

constexpr int kLongestBar = 30;  // characters, for the answer chosen most

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString WhoSeesResults(const packet::Poll& poll) {
    switch (poll.results) {
        case packet::PollResults::Everyone:
            return ui::Text("The board shows the results to everyone.");
        case packet::PollResults::WhenClosed:
            return ui::Text("The board shows the results once the poll is closed.");
        case packet::PollResults::Pollster:
            return ui::Text("The board shows the results to the pollster only.");
        case packet::PollResults::Voters:
            break;
    }
    return ui::Text("The board shows the results to those who voted, and to everyone once the poll is closed.");
}

}  // namespace

std::string PollField(const packet::Poll& poll, const std::string& text) {
    return poll.utf8 ? text : platform::DecodeCp437(text);
}

// The results may be open to the user under either name, so both are asked about; an empty alias
// is not.
bool ResultsShownToUser(const packet::MessageData& packet, const packet::Poll& poll) {
    const packet::Voting& voting = packet.Areas().Votes();
    const std::string& alias = packet.GetAlias();
    return voting.ResultsShown(poll, packet.CopyUserName()) || (!alias.empty() && voting.ResultsShown(poll, alias));
}

QString QueuedVoteText(const packet::QueuedVote& vote) {
    const QString subject = QString::fromStdString(vote.subject);
    QString said;
    switch (vote.kind) {
        case packet::VoteKind::Up:
            said = ui::Text("Your vote: up, on \"%1\".").arg(subject);
            break;
        case packet::VoteKind::Down:
            said = ui::Text("Your vote: down, on \"%1\".").arg(subject);
            break;
        case packet::VoteKind::Answers:
            said = ui::Text("Your ballot on the poll \"%1\".").arg(subject);
            break;
    }
    return said + QStringLiteral("\n\n") + QueuedVoteSubject(vote) + QStringLiteral("\n\n") +
           ui::Text("It goes to the board with the replies; Delete takes it back.");
}

// Gives the first queued ballot for this poll as a bit set, bit 0 being the first answer, or 0
// when none waits.
std::uint16_t QueuedAnswers(const packet::MessageData& packet, const packet::Poll& poll) {
    for (const packet::QueuedVote& vote : packet.Replies().QueuedVotes()) {
        if (vote.kind == packet::VoteKind::Answers && vote.inReplyTo == poll.messageId) return vote.answers;
    }
    return 0;
}

QString PollText(const packet::Poll& poll, bool resultsShown, std::uint16_t queued) {
    QStringList lines;
    lines << Q(PollField(poll, poll.subject)) << QString();
    for (const std::string& comment : poll.comments) lines << Q(PollField(poll, comment));
    if (!poll.comments.empty()) lines << QString();
    // The answers in one column, their counts right-aligned after it.
    qsizetype widest = 0;
    // Measured after decoding, in QString characters: bytes would count an accented letter more
    // than once and push the counts out of line.
    for (const std::string& answer : poll.answers) widest = std::max(widest, Q(PollField(poll, answer)).size());
    // An empty tally has no largest element to read, hence the test.
    const std::uint32_t most = poll.tally.empty() ? 0 : *std::max_element(poll.tally.begin(), poll.tally.end());
    const int digits = static_cast<int>(QString::number(most).size());
    for (std::size_t i = 0; i < poll.answers.size(); ++i) {
        QString line = QStringLiteral("%1. ").arg(i + 1, 3) + Q(PollField(poll, poll.answers[i]));
        if (resultsShown && i < poll.tally.size()) {
            const std::uint32_t count = poll.tally[i];
            // Scaled to the largest count and rounded to the nearest: 5 votes against a most of 8
            // give (150 + 4) / 8 = 19 blocks. A small count may round to no bar, as 1 against 100
            // does. With no votes at all the division is skipped.
            const int bar = most > 0 ? static_cast<int>((count * kLongestBar + most / 2) / most) : 0;
            // The 5 is the width of the number before the answer, three digits' room with ". ",
            // and the 2 is the gap before the counts.
            line = line.leftJustified(5 + widest + 2) + QStringLiteral("%1").arg(count, digits) + QStringLiteral("  ") +
                   QString(bar, QChar(0x2588));  // a full block
        }
        lines << line;
    }
    lines << QString();
    if (resultsShown) {
        lines << (poll.ballots == 1 ? ui::Text("1 ballot in the packet.")
                                    : ui::Text("%1 ballots in the packet.").arg(poll.ballots));
    }
    lines << (poll.maxVotes <= 1 ? ui::Text("A ballot chooses one answer.")
                                 : ui::Text("A ballot may choose up to %1 answers.").arg(poll.maxVotes));
    if (poll.closed) lines << ui::Text("The poll is closed.");
    if (queued != 0) {
        QStringList chosen;
        // One turn for each bit of the set, shown counted from 1: a value of 5 has bits 0 and 2
        // and reads "1, 3".
        for (int i = 0; i < 16; ++i) {
            if ((queued >> i) & 1u) chosen << QString::number(i + 1);
        }
        lines << ui::Text("Your answers, to send with the replies: %1.").arg(chosen.join(QStringLiteral(", ")));
    }
    lines << WhoSeesResults(poll);
    return lines.join(u'\n');
}

}  // namespace browse
