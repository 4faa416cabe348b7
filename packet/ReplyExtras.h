#pragma once
// What a reply packet carries besides messages, for the boards that read it
// (Synchronet's reply reader takes both):
//
// - votes: each a one-block status-'V' record of BBSID.MSG, its conference in
//   the number field and in the conference word, and in VOTING.DAT the
//   section named by that record's byte offset in lower-case hex, followed
//   by "[vote:<the vote's own Message-ID>]" with UpVote = true, DownVote =
//   true or Votes = the mask of the answers chosen, In-Reply-To (what was
//   voted on), WhenWritten, Sender and Conference;
// - area changes: TODOOR.EXT lines "AREA N a" (send the area), "AREA N D"
//   (stop sending it) and "RESET N [COUNT]" (send its newest COUNT messages
//   again, all of them without COUNT).
//
// The texts of those files are made and read back here; ReplyStore keeps the
// queue and writes the files.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packet {

enum class VoteKind : std::uint8_t { Up, Down, Answers };

struct QueuedVote {
    std::int32_t number = 0;  // unique among the queued votes: what takes one back
    std::uint16_t conference = 0;
    VoteKind kind = VoteKind::Up;
    std::uint16_t answers = 0;  // for Answers: bit i chooses the poll's answer i
    std::string inReplyTo;      // the Message-ID of the message or poll voted on
    std::string subject;        // what was voted on, as the packet holds it, for the lists
    bool utf8 = false;          // the subject is UTF-8
    std::string voteId;         // the vote's own Message-ID, "<...>"
    std::string sender;
    std::string written;  // WhenWritten as the board writes it: "20260103211500-0500 212c"
};

enum class AreaChangeKind : std::uint8_t { Subscribe, Drop, Reset };

struct AreaChange {
    AreaChangeKind kind = AreaChangeKind::Subscribe;
    std::int32_t conference = 0;
    std::optional<std::uint32_t> count;  // Reset: the newest messages sent again; all without one

    bool operator==(const AreaChange&) const = default;
};

// `when` in the local zone as the board writes a time: yyyymmddhhmmss, the
// offset from UTC (+hhmm / -hhmm), a blank and the board's zone word in hex
// (minutes east or west of UTC with its flag; 0 for UTC).
std::string BoardTime(std::time_t when);

// A new Message-ID for a vote, unique for the board `bbsId` ("<...@...>").
std::string NewVoteId(std::string_view bbsId, std::int32_t number);

// A value as it goes on one line of a section: CR and LF become blanks, and
// the blanks and tabs at its ends go, as the reader trims them.
std::string SectionValue(std::string_view value);

// The VOTING.DAT section pair of a vote whose record begins at `offset` of
// BBSID.MSG, LF line ends as the board writes its own.
std::string VotingSections(std::uint64_t offset, const QueuedVote& vote);

// The TODOOR.EXT line of a change, CRLF at its end.
std::string ToDoorLine(const AreaChange& change);
// The changes of a TODOOR.EXT text, lines the reader does not know left out.
std::vector<AreaChange> ParseToDoor(std::string_view text);

}  // namespace packet
