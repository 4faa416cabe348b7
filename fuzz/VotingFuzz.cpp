// libFuzzer target: VOTING.DAT, on its own and in a packet. Input: the file
// and MESSAGES.DAT split at the bytes FF FE FD (without MESSAGES.DAT a fixed
// one is used: a message, a poll and two ballots, whose header blocks lie at
// the offsets 80, 100, 180 and 200).
//
// Besides surviving: no poll has more answers than a ballot's mask can
// choose, a tally for each answer and none above the ballots counted for it,
// which are never more than the file's ballots for that poll, each within
// MaxVotes answers; no message has more up- and down-votes than the file has
// ballots for it; every entry's record is named; every text keeps its limit;
// the model holds the same polls and lists no record the file names.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz/FuzzHome.h"
#include "fuzz/FuzzInput.h"
#include "packet/MessageData.h"
#include "packet/QwkeFiles.h"
#include "packet/Voting.h"

using fuzzing::Check;

namespace {

constexpr char kControl[] =
    "BBS\r\nPlace\r\n555\r\nSysop\r\n0,FUZZ\r\n01-15-2024,12:00:00\r\nJOHN DOE\r\n\r\n0\r\n4\r\n0\r\n"
    "1\r\nMain\r\n";

std::string Record(char status, std::string_view text) {
    std::string header(128, ' ');
    const std::size_t blocks = (text.size() + 127) / 128;
    const std::string count = std::to_string(blocks + 1);
    header.replace(116, count.size(), count);
    header[0] = status;
    header[123] = 1;
    header[124] = 0;
    std::string padded(text);
    padded.resize(blocks * 128, ' ');
    return header + padded;
}

std::string FixedMessages() {
    return std::string(128, ' ') + Record(' ', "Hello") + Record('V', "") + Record('V', "") + Record('V', "");
}

void CheckVoting(const packet::Voting& voting) {
    // The file's ballots by what they answer.
    std::map<std::string, std::uint32_t> pollBallots, messageBallots;
    for (const packet::Ballot& ballot : voting.Ballots()) {
        Check(ballot.inReplyTo.size() <= packet::kMostHeaderValue && ballot.sender.size() <= packet::kMostHeaderValue &&
                  ballot.messageId.size() <= packet::kMostHeaderValue,
              "a ballot's texts keep their limit");
        if (ballot.offset) Check(voting.NamesRecord(*ballot.offset), "a ballot's record is named");
        ++(ballot.answers ? pollBallots : messageBallots)[ballot.inReplyTo];
    }
    for (const packet::Poll& poll : voting.Polls()) {
        Check(poll.answers.size() <= packet::Poll::kMostAnswers, "no more answers than a mask can choose");
        Check(poll.tally.size() == poll.answers.size(), "a tally for each answer");
        Check(poll.maxVotes >= 1 && static_cast<std::size_t>(poll.maxVotes) <= packet::Poll::kMostAnswers,
              "MaxVotes within the mask");
        Check(poll.ballots <= pollBallots[poll.messageId], "no more ballots counted than the file has");
        std::uint64_t chosen = 0;
        for (const std::uint32_t count : poll.tally) {
            Check(count <= poll.ballots, "no answer chosen by more ballots than were counted");
            chosen += count;
        }
        Check(chosen <= static_cast<std::uint64_t>(poll.ballots) * static_cast<std::uint64_t>(poll.maxVotes),
              "no ballot chose more than MaxVotes answers");
        Check(poll.ballots == 0 || chosen >= poll.ballots, "every ballot counted chose an answer");
        if (poll.offset) Check(voting.NamesRecord(*poll.offset), "a poll's record is named");
        Check(poll.subject.size() <= packet::kMostHeaderValue && poll.messageId.size() <= packet::kMostHeaderValue,
              "a poll's texts keep their limit");
        for (const std::string& answer : poll.answers) Check(answer.size() <= packet::kMostHeaderValue, "answers too");
    }
    for (const auto& [id, ballots] : messageBallots) {
        const packet::VoteCount votes = voting.VotesOn(id);
        Check(id.empty() ? votes.up + votes.down == 0 : votes.up + votes.down <= ballots,
              "no more votes on a message than ballots for it");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto parts = fuzzing::Split(input, 2);
    const std::string_view file = parts[0].value_or("");
    const packet::Voting voting = packet::Voting::Parse(file);
    CheckVoting(voting);

    packet::MessageData model((fuzzing::Home() / "fuzz.qwk").string());
    const std::filesystem::path dir = model.CopyTempDir();
    Check(!dir.empty(), "the model has a temporary directory");
    fuzzing::WriteFile(dir / "CONTROL.DAT", kControl);
    fuzzing::WriteFile(dir / "VOTING.DAT", file);
    fuzzing::WriteFile(dir / "MESSAGES.DAT", parts[1] ? std::string(*parts[1]) : FixedMessages());
    Check(model.ReadControlFile().ok(), "the fixed control file is read");
    Check(model.ReadMessageFile().ok(), "MESSAGES.DAT is read");
    const packet::Voting& read = model.Areas().Votes();
    Check(read.Polls().size() == voting.Polls().size() && read.Ballots().size() == voting.Ballots().size(),
          "the model holds the file's polls and ballots");
    for (int area = 0; area < model.Areas().GetAreaCount(); ++area) {
        for (const packet::MessageHeader* r = model.Areas().GetArea(area)->First; r != nullptr; r = r->Next) {
            const std::string_view blocks = r->BlockCount.view();
            Check(r->Status != 'V' || packet::qwk::DecimalValue(blocks) != 1, "no one-block vote record is listed");
            const packet::VoteCount votes = read.VotesOn(model.Extras(r).Get(packet::MessageExtras::kMessageId));
            Check(votes.up + votes.down <= read.Ballots().size(), "no more votes than ballots");
        }
    }
    return 0;
}
