#pragma once
// VOTING.DAT, the polls and votes a Synchronet board puts in a packet. Each
// poll, ballot and poll closure is a one-block status-'V' record in
// MESSAGES.DAT and two sections here: "[<hex offset>]", the byte offset of
// the record's header block, then the entry itself:
//
//   [poll:<id>]   Subject, PollAnswer0, PollAnswer1 ..., MaxVotes, Results,
//                 Comment0 ..., Utf8, Sender, Conference
//   [vote:<id>]   In-Reply-To: the voted message's Message-ID; UpVote = true,
//                 DownVote = true, or Votes = the mask of the answers chosen
//                 (bit i for PollAnswer<i>); Sender, Conference
//   [close:<id>]  In-Reply-To: the poll closed
//
// with lines "Key: value" or "Key = value" as HEADERS.DAT has them. Voting
// counts the ballots of the packet: a tally for each poll, up- and
// down-votes for each voted message by its Message-ID.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Status.h"

namespace packet {

// Who may see a poll's results on the board ("Results", by these numbers):
// voters at once and everyone once it is closed (0, also when not given),
// everyone always, everyone once it is closed, the pollster alone.
enum class PollResults : std::uint8_t { Voters, Everyone, WhenClosed, Pollster };

struct Poll {
    // The largest number of answers a ballot's mask can choose.
    static constexpr std::size_t kMostAnswers = 16;

    std::optional<std::uint64_t> offset;  // of its record's header block in MESSAGES.DAT
    std::int32_t number = 0;              // its record's message number; 0 when not known
    std::string messageId;                // the id of "[poll:<id>]"
    std::string subject;                  // the question
    std::vector<std::string> answers;     // PollAnswer<i> at i; at most kMostAnswers
    std::vector<std::string> comments;
    std::string sender;
    std::int32_t conference = -1;  // -1: not given
    int maxVotes = 1;              // answers one ballot may choose
    PollResults results = PollResults::Voters;
    bool utf8 = false;
    bool closed = false;  // a closure of it is in the packet
    // Ballots of the packet for it that chose answer i (at most maxVotes
    // answers, all of them among the answers); as many as answers.
    std::vector<std::uint32_t> tally;
    std::uint32_t ballots = 0;  // the ballots counted
};

struct Ballot {
    std::optional<std::uint64_t> offset;
    std::string messageId;
    std::string inReplyTo;
    std::string sender;
    std::int32_t conference = -1;
    bool up = false;
    bool down = false;
    std::optional<std::uint16_t> answers;  // the Votes mask; none for an up- or down-vote
    std::string subject;
    std::string written;  // WhenWritten as the file gives it
};

struct VoteCount {
    std::uint32_t up = 0;
    std::uint32_t down = 0;
};

class Voting {
public:
    // The largest VOTING.DAT read; a packet's holds a few lines per vote.
    static constexpr std::uint64_t kMostFile = 16 * 1024 * 1024;

    // Reads and counts the file (its first kMostFile bytes).
    platform::Status Read(const std::filesystem::path& path);
    // The same from text in memory.
    static Voting Parse(std::string_view text);

    bool empty() const { return polls_.empty() && ballots_.empty(); }
    // The polls in the order of the file, each with its tally.
    const std::vector<Poll>& Polls() const { return polls_; }
    // Every ballot of the file, counted or not.
    const std::vector<Ballot>& Ballots() const { return ballots_; }
    // The up- and down-votes on the message with that Message-ID.
    VoteCount VotesOn(std::string_view messageId) const;
    // Whether the board would show the poll's results to `user` (a name
    // or alias, any case): to everyone, once it is closed, to a user with a
    // ballot for it in the packet (or once it is closed), or to its sender.
    bool ResultsShown(const Poll& poll, std::string_view user) const;
    // Gives each poll with an offset the message number `numberAt` reads
    // at that offset.
    template <typename NumberAt>
    void NumberPolls(NumberAt numberAt) {
        for (Poll& poll : polls_)
            if (poll.offset) poll.number = numberAt(*poll.offset);
    }
    // Whether VOTING.DAT has an entry for the record whose header block
    // begins at `offset`: a poll, ballot or closure, never a message.
    bool NamesRecord(std::uint64_t offset) const;

private:
    void Count();

    std::vector<Poll> polls_;
    std::vector<Ballot> ballots_;
    std::vector<std::string> closures_;   // the polls closed, by Message-ID
    std::vector<std::uint64_t> offsets_;  // sorted
    std::unordered_map<std::string, VoteCount> votes_;
};

}  // namespace packet
