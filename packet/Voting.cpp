/*
 * Turns the text of VOTING.DAT into polls, ballots and closed poll ids, then counts the ballots.
 * Parse cuts the text into sections and hands each entry's lines to ReadPoll or ReadBallot. Count
 * runs once after the last section, so a ballot or closure may stand before the poll it belongs
 * to. Read replaces the whole object with what Parse makes of the file, and the queries work on
 * those counted results.
 */
#include "packet/Voting.h"

#include <algorithm>
#include <bit>

#include "packet/QwkFormat.h"
#include "packet/QwkeFiles.h"
#include "packet/ReadOnlyFile.h"
#include "platform/Files.h"
#include "platform/Trim.h"

namespace packet {

namespace {

enum class Kind { Poll, Vote, Close };

// A number as Synchronet's reader takes it: "0x" hexadecimal, else decimal.
std::optional<std::uint64_t> NumberValue(std::string_view text) {
    text = platform::Trim(text, " \t\r");
    // A bare "0x" is too short for this branch and fails the digit test below.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return HexValue(text);
    // Nine digits at most keep the value below 1,000,000,000, which fits 32 bits. A sign fails the
    // digit test, so "-1" is no number.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return static_cast<std::uint64_t>(qwk::DecimalValue(text));
}

// The index of a key "<prefix><number>" ("PollAnswer3" -> 3).
std::optional<std::size_t> NumberedKey(std::string_view key, std::string_view prefix) {
    if (key.size() <= prefix.size() || !platform::EqualNoCase(key.substr(0, prefix.size()), prefix))
        return std::nullopt;
    const auto value = NumberValue(key.substr(prefix.size()));
    if (!value) return std::nullopt;
    return static_cast<std::size_t>(*value);
}

// The first value that is not empty wins. One that is too long is dropped whole, not cut, so a
// later line with the same key can still fill the field.
void Take(std::string& field, std::string_view value) {
    if (field.empty() && value.size() <= kMostHeaderValue) field = value;
}

// What polls and ballots have in common; the readers fill it line by line and move it into their
// result at the end.
struct Common {
    std::string subject, inReplyTo, sender;
    std::int32_t conference = -1;
};

void TakeCommon(Common& common, std::string_view key, std::string_view value) {
    if (platform::EqualNoCase(key, "Subject"))
        Take(common.subject, value);
    else if (platform::EqualNoCase(key, "In-Reply-To"))
        Take(common.inReplyTo, value);
    else if (platform::EqualNoCase(key, "Sender"))
        Take(common.sender, value);
    else if (platform::EqualNoCase(key, "Conference") && common.conference < 0) {
        // A number above 65535 is passed over: "70000" leaves -1, and a later valid line may still
        // set it.
        if (const auto number = NumberValue(value); number && *number <= UINT16_MAX)
            common.conference = static_cast<std::int32_t>(*number);
    }
}

Poll ReadPoll(const SectionValues& values) {
    Poll poll;
    Common common;
    std::vector<std::pair<std::size_t, std::string>> answers, comments;
    for (const auto& [key, value] : values) {
        TakeCommon(common, key, value);
        if (const auto i = NumberedKey(key, "PollAnswer")) {
            // The number is checked before it is stored because place() sizes the vector by it.
            // The limit also keeps the answers to 16, the bits a ballot's mask has.
            if (*i < Poll::kMostAnswers && value.size() <= kMostHeaderValue) answers.emplace_back(*i, value);
        } else if (const auto c = NumberedKey(key, "Comment")) {
            if (*c < Poll::kMostAnswers * 4 && value.size() <= kMostHeaderValue) comments.emplace_back(*c, value);
        } else if (platform::EqualNoCase(key, "MaxVotes")) {
            // Zero is ignored and leaves the default of 1, while 40 is lowered to 16. Unlike the
            // fields filled by Take, the last valid line counts here.
            if (const auto most = NumberValue(value); most && *most >= 1)
                poll.maxVotes = static_cast<int>(std::min<std::uint64_t>(*most, Poll::kMostAnswers));
        } else if (platform::EqualNoCase(key, "Results")) {
            // The check keeps the cast within the four enumerators; a 7 leaves the default,
            // Voters.
            if (const auto results = NumberValue(value); results && *results <= 3)
                poll.results = static_cast<PollResults>(*results);
        } else if (platform::EqualNoCase(key, "Utf8")) {
            poll.utf8 = HeaderFlag(value);
        }
    }
    // Answer i stands at i, whatever order the lines came in; the first of a
    // number counts.
    auto place = [](std::vector<std::pair<std::size_t, std::string>>& numbered, std::vector<std::string>& into) {
        // Stable, so that lines with the same number stay in file order and the first with text is
        // the one kept. Gaps are kept as empty strings: PollAnswer0 and PollAnswer2 alone give
        // three answers, the middle one empty, so index i still matches bit i of a ballot's mask.
        std::stable_sort(numbered.begin(), numbered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [i, text] : numbered) {
            if (i >= into.size()) into.resize(i + 1);
            if (into[i].empty()) into[i] = std::move(text);
        }
    };
    place(answers, poll.answers);
    place(comments, poll.comments);
    poll.subject = std::move(common.subject);
    poll.sender = std::move(common.sender);
    poll.conference = common.conference;
    // Sized only once the answers are placed, since Count uses one index for both vectors.
    poll.tally.assign(poll.answers.size(), 0);
    return poll;
}

// Serves closures as well as votes; of a closure Parse keeps only inReplyTo.
Ballot ReadBallot(const SectionValues& values) {
    Ballot ballot;
    Common common;
    for (const auto& [key, value] : values) {
        TakeCommon(common, key, value);
        // Once a line has set the flag, a later "false" does not clear it.
        if (platform::EqualNoCase(key, "UpVote"))
            ballot.up = ballot.up || HeaderFlag(value);
        else if (platform::EqualNoCase(key, "DownVote"))
            ballot.down = ballot.down || HeaderFlag(value);
        else if (platform::EqualNoCase(key, "WhenWritten") && ballot.written.empty() &&
                 value.size() <= kMostHeaderValue)
            ballot.written = value;
        else if (platform::EqualNoCase(key, "Votes") && !ballot.answers) {
            // A mask that is no number or exceeds 16 bits leaves answers unset, and Count then
            // treats the ballot as an up- or down-vote, if it is either.
            if (const auto mask = NumberValue(value); mask && *mask <= UINT16_MAX)
                ballot.answers = static_cast<std::uint16_t>(*mask);
        }
    }
    ballot.inReplyTo = std::move(common.inReplyTo);
    ballot.subject = std::move(common.subject);
    ballot.sender = std::move(common.sender);
    ballot.conference = common.conference;
    return ballot;
}

}  // namespace

Voting Voting::Parse(std::string_view text) {
    Voting voting;
    std::optional<std::uint64_t> offset;  // of the "[<hex>]" section just before
    // Each section: its name and its lines.
    auto section = [&](std::string_view name, std::string_view lines) {
        // Split at the first colon, so an id may contain further colons.
        const std::size_t colon = name.find(':');
        const std::string_view type = name.substr(0, colon);
        const std::string_view id = colon == std::string_view::npos ? std::string_view() : name.substr(colon + 1);
        std::optional<Kind> kind;
        if (platform::EqualNoCase(type, "poll"))
            kind = Kind::Poll;
        else if (platform::EqualNoCase(type, "vote"))
            kind = Kind::Vote;
        else if (platform::EqualNoCase(type, "close"))
            kind = Kind::Close;
        // Not an entry. A name without a colon may be the offset for the next section: "[80]"
        // followed by "[poll:<id>]" gives that poll offset 128. An unknown type with a colon
        // clears the offset, so it cannot pass to a later entry.
        if (!kind || colon == std::string_view::npos) {
            offset = colon == std::string_view::npos ? HexValue(name) : std::nullopt;
            return;
        }
        // Noted before the id and the fields are checked, so NamesRecord knows the record even
        // when its entry is dropped.
        if (offset) voting.offsets_.push_back(*offset);
        if (id.size() <= kMostHeaderValue) {
            const SectionValues values = ParseSectionValues(lines);
            if (*kind == Kind::Poll) {
                Poll poll = ReadPoll(values);
                poll.offset = offset;
                poll.messageId = id;
                voting.polls_.push_back(std::move(poll));
            } else {
                Ballot ballot = ReadBallot(values);
                ballot.offset = offset;
                ballot.messageId = id;
                if (*kind == Kind::Vote) {
                    voting.ballots_.push_back(std::move(ballot));
                } else if (!ballot.inReplyTo.empty()) {
                    voting.closures_.push_back(std::move(ballot.inReplyTo));
                }
            }
        }
        offset.reset();
    };
    std::string_view name;
    std::size_t linesBegin = 0;
    bool inSection = false;
    // A section is handled when the next header shows where it ends, the last one after the loop.
    // Lines before the first header belong to none and are ignored.
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = platform::Trim(text.substr(at, end - at), " \t\r");
        // The last bracket closes the name, so an id may hold a "]" itself.
        const std::size_t close = line.rfind(']');
        if (!line.empty() && line[0] == '[' && close != std::string_view::npos) {
            if (inSection) section(name, text.substr(linesBegin, at - linesBegin));
            name = platform::Trim(line.substr(1, close - 1), " \t");
            // A header on a last line without a newline would put the start one past the end,
            // where substr throws; this makes it an empty section.
            linesBegin = std::min(end + 1, text.size());
            inSection = true;
        }
        at = end + 1;
    }
    if (inSection) section(name, text.substr(linesBegin));
    voting.Count();
    return voting;
}

void Voting::Count() {
    // The keys view the polls' own ids and the values point into polls_, so polls_ must not grow
    // or move while this map is in use. Of two polls with the same id, emplace keeps the first.
    std::unordered_map<std::string_view, Poll*> byId;
    for (Poll& poll : polls_) byId.emplace(poll.messageId, &poll);
    for (const std::string& id : closures_) {
        if (const auto it = byId.find(id); it != byId.end()) it->second->closed = true;
    }
    for (const Ballot& ballot : ballots_) {
        if (ballot.inReplyTo.empty()) continue;
        if (ballot.answers) {
            // A ballot the board would refuse (no answer, one it lacks, more
            // than it allows) is not counted.
            const auto it = byId.find(ballot.inReplyTo);
            if (it == byId.end()) continue;
            Poll& poll = *it->second;
            const unsigned mask = *ballot.answers;
            const int chosen = std::popcount(mask);
            // With three answers and maxVotes 2, mask 5 (bits 0 and 2) counts for answers 0 and 2.
            // Mask 8 is refused, as 8 >> 3 leaves 1: a choice beyond the last answer.
            if (chosen == 0 || chosen > poll.maxVotes || (mask >> poll.answers.size()) != 0) continue;
            for (std::size_t i = 0; i < poll.answers.size(); ++i) {
                if ((mask >> i) & 1U) ++poll.tally[i];
            }
            // One per ballot, not per choice, so the tallies may add up to more than this.
            ++poll.ballots;
        } else if (ballot.up) {
            ++votes_[ballot.inReplyTo].up;
        } else if (ballot.down) {
            ++votes_[ballot.inReplyTo].down;
        }
    }
    // NamesRecord searches by halves and needs this order.
    std::sort(offsets_.begin(), offsets_.end());
}

// The old contents go first, so after a failed open the object is empty and does not still hold an
// earlier file.
platform::Status Voting::Read(const std::filesystem::path& path) {
    *this = Voting();
    ReadOnlyFile file;
    if (platform::Status status = file.Open(path); !status) return status;
    std::string text(std::min(file.Size(), kMostFile), '\0');
    // Cut to the bytes really read, so that no padding zeros reach the parser.
    text.resize(file.ReadAt(0, text.data(), text.size()));
    *this = Parse(text);
    return platform::Status::Ok();
}

VoteCount Voting::VotesOn(std::string_view messageId) const {
    if (messageId.empty()) return {};
    const auto it = votes_.find(std::string(messageId));
    return it == votes_.end() ? VoteCount{} : it->second;
}

bool Voting::ResultsShown(const Poll& poll, std::string_view user) const {
    user = platform::Trim(user, " ");
    // An empty user matches nobody, not even a poll whose sender is missing.
    auto named = [&](std::string_view sender) { return !user.empty() && platform::EqualNoCase(sender, user); };
    switch (poll.results) {
        case PollResults::Everyone:
            return true;
        case PollResults::WhenClosed:
            return poll.closed || named(poll.sender);
        case PollResults::Voters:
            // Looks at the ballots themselves, so one that Count refused still shows its voter the
            // results.
            return poll.closed || named(poll.sender) ||
                   std::any_of(ballots_.begin(), ballots_.end(), [&](const Ballot& ballot) {
                       return ballot.answers && ballot.inReplyTo == poll.messageId && named(ballot.sender);
                   });
        case PollResults::Pollster:
            return named(poll.sender);
    }
    return false;
}

bool Voting::NamesRecord(std::uint64_t offset) const {
    return std::binary_search(offsets_.begin(), offsets_.end(), offset);
}

}  // namespace packet
