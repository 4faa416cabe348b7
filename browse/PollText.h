#pragma once
// A poll as the read window shows it in its text box: the question, the
// pollster's comments, the answers numbered from 1 with the tally of the
// ballots the packet holds (a bar for each, in proportion), how many answers
// a ballot may choose, and to whom the board shows the results. Where the
// board would not show the results to the user, the answers stand without
// their counts.
#include <QString>
#include <cstdint>
#include <string>

namespace packet {
class MessageData;
struct Poll;
struct QueuedVote;
}  // namespace packet

namespace browse {

// The poll's own texts (question, answers, sender) as UTF-8.
std::string PollField(const packet::Poll& poll, const std::string& text);

// Whether the board would show the poll's results to the packet's user (by
// name or by alias).
bool ResultsShownToUser(const packet::MessageData& packet, const packet::Poll& poll);

// The text the read window shows for `poll`; `queued`: the mask of the
// answers of the user's ballot queued to go with the replies (0: none).
QString PollText(const packet::Poll& poll, bool resultsShown, std::uint16_t queued = 0);
// A vote queued for the board as the read window shows it.
QString QueuedVoteText(const packet::QueuedVote& vote);
// The mask of the answers of the user's ballot for `poll` queued in `packet`; 0 for none.
std::uint16_t QueuedAnswers(const packet::MessageData& packet, const packet::Poll& poll);

}  // namespace browse
