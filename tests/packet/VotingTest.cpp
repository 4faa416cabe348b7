// The polls and votes of VOTING.DAT, the sender's address, organization and
// time of HEADERS.DAT, and TOREADER.EXT's subscriptions.
#include <string>
#include <vector>

#include "PacketTestSupport.h"
#include "packet/QwkeFiles.h"
#include "packet/Voting.h"

namespace packet_testing {
namespace {

using packet::Poll;
using packet::PollResults;
using packet::Voting;

// A poll of three answers that allows two, closed by a closure that comes
// before it, and ballots the board would and would not take.
constexpr char kVoting[] =
    "[close:<9@x>]\n"  // no offset before it, and for no poll of the file
    "In-Reply-To: <9@x>\n"
    "\n"
    "[80]\n"
    "[close:<c@x>]\n"
    "In-Reply-To: <p@x>\n"
    "\n"
    "[100]\n"
    "[poll:<p@x>]\n"
    "Utf8 = false\n"
    "MaxVotes = 2\n"
    "Results = 2\n"
    "PollAnswer2 = Blue\n"  // answers stand at their numbers, whatever the order
    "PollAnswer0 = Red\n"
    "PollAnswer1 = Green\n"
    "PollAnswer0 = Not this one\n"
    "PollAnswer16 = Past the mask\n"
    "Comment0 = Pick two\n"
    "Subject: Favourite colour?\n"
    "WhenWritten:  20251231165716-0500 812c\n"
    "Sender: Pollster\n"
    "Conference: 2001\n"
    "\n"
    "[180]\n[vote:<b1@x>]\nVotes = 0x1\nIn-Reply-To: <p@x>\nSender: A\nConference: 2001\n\n"
    "[200]\n[vote:<b2@x>]\nVotes = 0x3\nIn-Reply-To: <p@x>\n\n"
    "[280]\n[vote:<b3@x>]\nVotes = 6\nIn-Reply-To: <p@x>\n\n"        // decimal: answers 1 and 2
    "[300]\n[vote:<b4@x>]\nVotes = 0x7\nIn-Reply-To: <p@x>\n\n"      // three: more than MaxVotes
    "[380]\n[vote:<b5@x>]\nVotes = 0x8\nIn-Reply-To: <p@x>\n\n"      // an answer the poll lacks
    "[400]\n[vote:<b6@x>]\nVotes = 0x0\nIn-Reply-To: <p@x>\n\n"      // none
    "[480]\n[vote:<b7@x>]\nVotes = 0x1\nIn-Reply-To: <other@x>\n\n"  // no such poll
    "[500]\n[vote:<u1@x>]\nUpVote = true\nIn-Reply-To: <m@x>\n\n"
    "[580]\n[vote:<u2@x>]\nUpVote: true\nDownVote: true\nIn-Reply-To: <m@x>\n\n"  // up wins
    "[600]\n[vote:<d1@x>]\nDownVote = true\nIn-Reply-To: <m@x>\n\n"
    "[680]\n[vote:<d2@x>]\nDownVote = true\nIn-Reply-To: <n@x>\n\n"
    "[700]\n[vote:<z@x>]\nUpVote = false\nIn-Reply-To: <n@x>\n\n"
    "[780]\n[vote:<e@x>]\nUpVote = true\n\n";  // voting on nothing

// Parses the sample above and checks its one poll, the tally of its ballots, the up-votes and
// down-votes on messages, and the lookup of record offsets.
TEST(VotingTest, TalliesCountOnlyTheBallotsTheBoardWouldTake) {
    const Voting voting = Voting::Parse(kVoting);
    ASSERT_EQ(voting.Polls().size(), 1u);
    const Poll& poll = voting.Polls()[0];
    EXPECT_EQ(poll.messageId, "<p@x>");
    EXPECT_EQ(poll.subject, "Favourite colour?");
    // The poll lists answer 2 first, yet the order follows the numbers. The second PollAnswer0
    // does not replace "Red", and PollAnswer16 is dropped since the vote mask has bits 0 to 15
    // only.
    EXPECT_EQ(poll.answers, (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(poll.comments, (std::vector<std::string>{"Pick two"}));
    EXPECT_EQ(poll.sender, "Pollster");
    EXPECT_EQ(poll.conference, 2001);
    EXPECT_EQ(poll.maxVotes, 2);
    EXPECT_EQ(poll.results, PollResults::WhenClosed);
    // The number in brackets before a section is hexadecimal, so "[100]" means byte 256.
    EXPECT_EQ(poll.offset, 0x100u);
    // The closure stands before the poll in the text, so it can take effect only once the polls
    // are known. The first closure replies to <9@x>, which matches no poll and changes nothing.
    EXPECT_TRUE(poll.closed) << "a closure closes the poll it replies to";
    // Bit n of Votes stands for answer n. 0x1 adds to Red, 0x3 to Red and Green, and decimal 6 to
    // Green and Blue, which gives 2, 2 and 1. The ballots with three answers, an unknown answer,
    // no answer or another poll's id add nothing.
    EXPECT_EQ(poll.tally, (std::vector<std::uint32_t>{2, 2, 1}));
    EXPECT_EQ(poll.ballots, 3u);
    // Refused ballots stay in the list even though no tally counts them: seven with a Votes line
    // and six with UpVote or DownVote lines.
    EXPECT_EQ(voting.Ballots().size(), 13u);

    // The two up-votes are <u1@x> and <u2@x>. The latter carries both lines and counts as up only,
    // which leaves <d1@x> as the single down-vote.
    EXPECT_EQ(voting.VotesOn("<m@x>").up, 2u);
    EXPECT_EQ(voting.VotesOn("<m@x>").down, 1u);
    // "UpVote = false" is no vote at all, neither up nor down.
    EXPECT_EQ(voting.VotesOn("<n@x>").up, 0u);
    EXPECT_EQ(voting.VotesOn("<n@x>").down, 1u);
    EXPECT_EQ(voting.VotesOn("<p@x>").up, 0u) << "a poll's ballots are no up-votes";
    // The last ballot has no In-Reply-To line, and it must not be gathered under an empty message
    // id.
    EXPECT_EQ(voting.VotesOn("").up, 0u);

    // Closures, polls and votes all name their records, including the last section at 0x780.
    for (std::uint64_t offset : {0x80u, 0x100u, 0x180u, 0x780u}) EXPECT_TRUE(voting.NamesRecord(offset)) << offset;
    // Offset 0 must stay unnamed although the first closure has no offset: a missing offset is not
    // zero. 0x81 shows that only exact starts match, and 0x800 lies past the last section.
    for (std::uint64_t offset : {0x0u, 0x81u, 0x800u}) EXPECT_FALSE(voting.NamesRecord(offset)) << offset;
}

TEST(VotingTest, PollsWithoutTheirOptionalLinesAndBrokenFiles) {
    // This text has CRLF line ends, no offset lines and no blank line between sections, so a new
    // bracketed header alone must end the section before it.
    const Voting bare = Voting::Parse(
        "[poll:<q@x>]\r\nPollAnswer0 = Yes\r\nPollAnswer1 = No\r\nMaxVotes = 0\r\n"
        "[vote:<v@x>]\r\nVotes = 0x3\r\nIn-Reply-To: <q@x>\r\n");
    ASSERT_EQ(bare.Polls().size(), 1u);
    EXPECT_FALSE(bare.Polls()[0].offset.has_value());
    EXPECT_EQ(bare.Polls()[0].conference, -1);
    EXPECT_EQ(bare.Polls()[0].maxVotes, 1) << "without a usable MaxVotes one answer is allowed";
    // Without a Results line the poll is treated like "Results = 0", where voters see the results.
    EXPECT_EQ(bare.Polls()[0].results, PollResults::Voters);
    EXPECT_FALSE(bare.Polls()[0].closed);
    EXPECT_EQ(bare.Polls()[0].tally, (std::vector<std::uint32_t>{0, 0})) << "two answers where one is allowed";

    // Covers empty text, unclosed brackets, headers without an id, a key line before any section
    // and offsets that are not hexadecimal. In the last text 0x10000 is bit 16, one past the mask,
    // so the ballot is left without answers.
    for (const char* text : {"", "[", "[]\n[poll]\n[vote:\n", "PollAnswer0 = x\n", "[zz]\n[1a\nVotes = 0x1\n",
                             "[vote:<v@x>]\nVotes = 0x10000\nIn-Reply-To: <q@x>\n"}) {
        const Voting voting = Voting::Parse(text);
        EXPECT_TRUE(voting.Polls().empty()) << text;
        // The loop may run zero times: what matters is that no ballot carries answers, not how
        // many ballots are kept.
        for (const packet::Ballot& ballot : voting.Ballots()) EXPECT_FALSE(ballot.answers.has_value()) << text;
    }
}

TEST(VotingTest, ResultsAreShownAsTheBoardShowsThem) {
    // One row is the value of the Results line, whether a closure is added, the user who asks, and
    // whether that user may see the results.
    struct Case {
        const char* results;
        bool closed;
        const char* user;
        bool shown;
    };
    // Closing opens the results for 0 and 2 but not for 3. The sender sees them in the open polls
    // tried here, and the name is matched without regard to case or a trailing blank. An empty
    // user name matches no sender.
    const Case cases[] = {
        {"1", false, "Nobody", true},     // everyone, always
        {"2", false, "Nobody", false},    // once closed
        {"2", true, "Nobody", true},      //
        {"2", false, "pollster", true},   // its sender, any case
        {"0", false, "Nobody", false},    // voters
        {"0", false, "Voter", true},      //
        {"0", false, "Up Voter", false},  // an up-vote on the poll is no ballot for it
        {"0", true, "Nobody", true},      //
        {"3", true, "Voter", false},      // the pollster alone
        {"3", false, "Pollster ", true},  //
        {"3", false, "", false},          //
    };
    for (const Case& c : cases) {
        std::string text = std::string("[poll:<p@x>]\nSender: Pollster\nPollAnswer0 = A\nResults = ") + c.results +
                           "\n[vote:<v@x>]\nVotes = 0x1\nIn-Reply-To: <p@x>\nSender: Voter\n"
                           "[vote:<u@x>]\nUpVote = true\nIn-Reply-To: <p@x>\nSender: Up Voter\n";
        // The closure comes after the poll here, while the large sample has it before, so both
        // orders are covered.
        if (c.closed) text += "[close:<c@x>]\nIn-Reply-To: <p@x>\n";
        const Voting voting = Voting::Parse(text);
        ASSERT_EQ(voting.Polls().size(), 1u);
        EXPECT_EQ(voting.ResultsShown(voting.Polls()[0], c.user), c.shown)
            << "results " << c.results << (c.closed ? " closed " : " open ") << c.user;
    }
}

TEST(IsoTimeTest, SynchronetTimesBecomeIsoTimesWithTheirOffset) {
    // Fourteen digits and a zone are required: "20250102030405+0130" becomes date, time and
    // "+01:30", and Z stays Z. Anything after a blank, such as "812c", is ignored, and a time
    // already in ISO form comes back unchanged. Text that breaks the form or a range gives an
    // empty string instead of a partial time.
    const std::pair<const char*, const char*> cases[] = {
        {"20251231165716-0500 812c", "2025-12-31T16:57:16-05:00"},
        {"  20250102030405+0130", "2025-01-02T03:04:05+01:30"},
        {"20250102030405Z  0000", "2025-01-02T03:04:05Z"},
        {"2025-12-31T16:57:16-05:00", "2025-12-31T16:57:16-05:00"},
        {"20251231165716", ""},        // no zone
        {"20251331165716-0500", ""},   // month 13
        {"20251231245716-0500", ""},   // hour 24
        {"20251231165716-05", ""},     // a short offset
        {"20251231165716-0500x", ""},  // more glued on
        {"2025123116571-0500", ""},
        {"", ""},
    };
    for (const auto& [text, iso] : cases) EXPECT_EQ(packet::IsoTime(text), iso) << text;
}

TEST(ToReaderTest, AreasAreSubscribedByTheirLettersOrBeingForced) {
    // The letters are case-sensitive: a lower-case a, p or g subscribes, while the capitals in
    // "PA" do not. F subscribes too, and so does an area line without letters.
    const std::pair<const char*, bool> cases[] = {
        {"aO", true}, {"pX", true}, {"gR", true}, {"OF", true}, {"", true}, {"O", false}, {"XRH", false}, {"PA", false},
    };
    for (const auto& [letters, subscribed] : cases) {
        EXPECT_EQ(packet::SubscribedByLetters(letters), subscribed) << letters;
        // Each case also goes through a whole AREA line. With no letters the line is "AREA 5 " and
        // a CRLF, so neither the trailing blank nor the carriage return may count as a letter.
        const packet::ToReaderFile file = packet::ParseToReader(std::string("AREA 5 ") + letters + "\r\n");
        ASSERT_EQ(file.areas.size(), 1u);
        EXPECT_EQ(file.areas[0].subscribed, subscribed) << letters;
    }
}

// GoogleTest requires all tests of one suite to share a fixture class, so the tests that open
// packets need a suite name apart from the plain VotingTest ones.
class VotingPacketTest : public PacketTest {};

TEST_F(VotingPacketTest, APacketOfTodaysBoardGivesPollsVotesSendersAndSubscriptions) {
    PacketBuilder builder;
    builder.Conference(1, "General")
        .Message({.number = 1,
                  .subject = "Hello",
                  .headers = {"Message-ID: <m@x>", "SenderNetAddr: VERT/TL-QWK", "Organization: Vertrauen",
                              "WhenWritten:  20251231165716-0500 812c"}})
        .Message({.number = 2,
                  .status = 'V',
                  .voting = {"[poll:<p@x>]", "Subject: Which?", "PollAnswer0 = This", "PollAnswer1 = That",
                             "Conference: 1"}})
        .Message({.number = 3, .status = 'V', .voting = {"[vote:<v1@x>]", "Votes = 0x2", "In-Reply-To: <p@x>"}})
        .Message({.number = 4, .status = 'V', .voting = {"[vote:<v2@x>]", "UpVote = true", "In-Reply-To: <m@x>"}})
        .Message({.number = 5, .headers = {"Message-ID: <n@x>"}})
        .Conference(2, "Dropped")
        .Conference(3, "Unnamed")
        .ToReader({"AREA 1 aO", "AREA 2 O"});
    auto model = Open(builder);

    // Records 2, 3 and 4 have status 'V' and are named in VOTING.DAT, so they are left out of the
    // area's list.
    EXPECT_EQ(Numbers(*model, 0), (std::vector<std::int32_t>{1, 5})) << "the poll and the ballots are no messages";
    const Voting& voting = model->Areas().Votes();
    ASSERT_EQ(voting.Polls().size(), 1u);
    EXPECT_EQ(voting.Polls()[0].subject, "Which?");
    EXPECT_EQ(voting.Polls()[0].conference, 1);
    // Block numbers count from 1 and a block is 128 bytes, so a header in block 5 starts at byte
    // 512. Index 1 is the poll, the second message added.
    EXPECT_EQ(voting.Polls()[0].offset, (builder.HeaderBlock(1) - 1) * 128u);
    // 0x2 has only bit 1 set, which is "That". The up-vote answers the message <m@x> and stays out
    // of the poll.
    EXPECT_EQ(voting.Polls()[0].tally, (std::vector<std::uint32_t>{0, 1}));

    const std::vector<const MessageHeader*> records = List(*model, 0);
    // The records are indexed below, so the test has to stop here if the count is wrong.
    ASSERT_EQ(records.size(), 2u);
    const packet::MessageExtras& first = model->Extras(records[0]);
    using F = packet::MessageExtras;
    EXPECT_EQ(first.Get(F::kNetAddress), "VERT/TL-QWK");
    EXPECT_EQ(first.Get(F::kOrganization), "Vertrauen");
    EXPECT_EQ(first.Get(F::kWritten), "2025-12-31T16:57:16-05:00");
    EXPECT_EQ(first.Get(F::kMessageId), "<m@x>");
    // The Message-ID from HEADERS.DAT is the key that ties a message to its votes in VOTING.DAT.
    EXPECT_EQ(voting.VotesOn(first.Get(F::kMessageId)).up, 1u);
    const packet::MessageExtras& second = model->Extras(records[1]);
    // This message has only a Message-ID line. Its other fields must be empty and must not carry
    // over from the first message.
    EXPECT_TRUE(second.Get(F::kNetAddress).empty() && second.Get(F::kOrganization).empty() &&
                second.Get(F::kWritten).empty());
    EXPECT_EQ(voting.VotesOn(second.Get(F::kMessageId)).up, 0u);

    // GetArea takes a position, not a conference number: positions 0, 1 and 2 are conferences 1, 2
    // and 3.
    EXPECT_TRUE(model->Areas().GetArea(0)->Subscribed);
    EXPECT_FALSE(model->Areas().GetArea(1)->Subscribed);
    EXPECT_TRUE(model->Areas().GetArea(2)->Subscribed) << "an area the file does not name";
}

TEST_F(VotingPacketTest, ALongerVoteRecordIsKeptOutOnlyWhereVotingDatNamesIt) {
    // The result must be the same whether the list is built with the packet's index files or
    // without them.
    for (const bool indexFiles : {true, false}) {
        PacketBuilder builder;
        builder.IndexFiles(indexFiles)
            .Conference(1, "Main")
            .Message({.number = 1,
                      .status = 'V',
                      .text = std::string(200, 'q'),
                      .voting = {"[poll:<p@x>]", "PollAnswer0 = Yes"}})
            .Message({.number = 2, .status = 'V', .text = "not named, so a message"})
            .Message({.number = 3});
        auto model = Open(builder);
        // Message 1 has 200 characters of text, more than one 128-byte block, and is left out
        // because VOTING.DAT names its offset. Message 2 has the same status and also has text,
        // but no section names it, so it stays.
        EXPECT_EQ(Numbers(*model, 0), (std::vector<std::int32_t>{2, 3})) << "index files: " << indexFiles;
        EXPECT_EQ(model->Areas().Votes().Polls().size(), 1u);
    }
}

// Without VOTING.DAT there is nothing to name a record, yet the 'V' record without text is still
// left out: its status alone is enough, unlike that of a record with text.
TEST_F(VotingPacketTest, APacketWithoutTheFilesHasNoPollsAndEveryAreaSubscribed) {
    auto model = Open(PacketBuilder().Conference(1, "Main").Message({.status = 'V'}).Message({.number = 7}));
    EXPECT_TRUE(model->Areas().Votes().empty());
    // With no TOREADER.EXT, an area counts as subscribed, just like one that the file leaves out.
    EXPECT_TRUE(model->Areas().GetArea(0)->Subscribed);
    EXPECT_EQ(Numbers(*model, 0), (std::vector<std::int32_t>{7}));
}

}  // namespace
}  // namespace packet_testing
