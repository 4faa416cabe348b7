// Votes, area changes and UTF-8 replies queued beside the replies: what is
// taken, what is refused and why, and the texts of VOTING.DAT and TODOOR.EXT.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "PacketTestSupport.h"
#include "TodaysBoard.h"
#include "packet/Netmail.h"
#include "packet/QwkeFiles.h"
#include "packet/ReplyExtras.h"
#include "packet/Voting.h"

namespace packet_testing {
namespace {

using packet::AreaChange;
using packet::AreaChangeKind;
using packet::QueuedVote;
using packet::VoteKind;

// Checks what a packet's reply store accepts, refuses and gives back, and the text that its votes
// and area changes are written as. The fixture tests open a built packet as a model and queue
// through model->Replies(), then read the queue again to see what a call left there. TodaysBoard
// takes votes and area changes; a plain PacketBuilder packet takes neither. The ReplyExtrasTest
// cases work without a packet, on the writing and parsing functions alone, and the last of them
// changes the process-wide TZ variable and restores it.
class ReplyQueueTest : public PacketTest {};

TEST_F(ReplyQueueTest, VotesAreQueuedOnePerMessageAndTakenBack) {
    auto model = Open(TodaysBoard());
    packet::ReplyStore& replies = model->Replies();
    ASSERT_TRUE(replies.TakesVotes());
    ASSERT_EQ(model->Areas().Votes().Polls().size(), 2u);
    const packet::Poll& poll = model->Areas().Votes().Polls()[0];

    // In a read-only area, as the board allows.
    ASSERT_TRUE(replies.QueueVote(1, " <m@x> ", true, "Has an id", false).ok());
    ASSERT_TRUE(replies.QueueBallot(poll, {0, 2}).ok());
    ASSERT_EQ(replies.QueuedVotes().size(), 2u);
    // A copy, not a reference: the entry is replaced and then taken back below, while its old
    // number and voteId are still needed for comparison.
    const QueuedVote first = replies.QueuedVotes()[0];
    EXPECT_EQ(first.kind, VoteKind::Up);
    // The Message-ID was passed with blanks around it and is kept trimmed. That is also what lets
    // the second vote below, given without blanks, match the same message.
    EXPECT_EQ(first.inReplyTo, "<m@x>");
    EXPECT_EQ(first.conference, 1);
    EXPECT_EQ(first.sender, "JOHN DOE");
    EXPECT_FALSE(first.written.empty());
    const QueuedVote& ballot = replies.QueuedVotes()[1];
    EXPECT_EQ(ballot.kind, VoteKind::Answers);
    // Answer i sets bit i, so the chosen answers 0 and 2 give 1 + 4 = 5, binary 101.
    EXPECT_EQ(ballot.answers, 0b101);
    EXPECT_EQ(ballot.inReplyTo, "<p@x>");
    EXPECT_EQ(ballot.subject, "Colour?");
    EXPECT_NE(ballot.number, first.number);
    EXPECT_NE(ballot.voteId, first.voteId);

    // A second vote on the same message takes the place of the first.
    ASSERT_TRUE(replies.QueueVote(1, "<m@x>", false, "Has an id", false).ok());
    ASSERT_EQ(replies.QueuedVotes().size(), 2u);
    // The replacement keeps the place and the number of the first vote, so a caller that remembers
    // the number can still take the vote back, though the kind went from Up to Down.
    EXPECT_EQ(replies.QueuedVotes()[0].kind, VoteKind::Down);
    EXPECT_EQ(replies.QueuedVotes()[0].number, first.number);
    EXPECT_TRUE(replies.HasQueued());

    EXPECT_TRUE(replies.TakeBackVote(first.number));
    EXPECT_FALSE(replies.TakeBackVote(first.number)) << "already taken back";
    ASSERT_EQ(replies.QueuedVotes().size(), 1u);
    // Taking back goes by number and leaves the ballot on the poll alone.
    EXPECT_EQ(replies.QueuedVotes()[0].inReplyTo, "<p@x>");
}

TEST_F(ReplyQueueTest, VotesTheBoardWouldRefuseAreNotQueued) {
    auto model = Open(TodaysBoard());
    packet::ReplyStore& replies = model->Replies();
    // Copies of the polls, so that one can be altered without touching what the model holds.
    const packet::Poll poll = model->Areas().Votes().Polls()[0];
    const packet::Poll closed = model->Areas().Votes().Polls()[1];
    packet::Poll elsewhere = poll;
    // The poll is otherwise valid, so the refusal can come only from its conference, which the
    // packet does not have.
    elsewhere.conference = 9;
    struct Case {
        const char* what;
        platform::Status status;
        // A piece of the message to look for, not the whole of it. Answers are counted from 0 in
        // the call but from 1 in the message: index 3 is reported as "no answer 4" and index -1 as
        // "no answer 0".
        const char* reason;
    } cases[] = {
        {"no Message-ID", replies.QueueVote(1, "", true, "Has none", false), "Message-ID"},
        {"blank Message-ID", replies.QueueVote(1, "  ", false, "Has none", false), "Message-ID"},
        {"unknown conference", replies.QueueVote(9, "<m@x>", true, "", false), "no conference 9"},
        {"the Personal area's number", replies.QueueVote(3, "<m@x>", true, "", false), "no conference 3"},
        {"no answer", replies.QueueBallot(poll, {}), "choose an answer"},
        {"more than MaxVotes", replies.QueueBallot(poll, {0, 1, 2}), "allows 2 answers, not 3"},
        {"an answer the poll lacks", replies.QueueBallot(poll, {3}), "no answer 4"},
        {"a negative answer", replies.QueueBallot(poll, {-1}), "no answer 0"},
        {"a closed poll", replies.QueueBallot(closed, {0}), "closed"},
        {"a poll of another conference", replies.QueueBallot(elsewhere, {0}), "no conference 9"},
    };
    // The calls were already made, one after the other on the same store, when the array was
    // initialised. The loop only judges the statuses, and the empty queue below covers the whole
    // series.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.status.ok()) << c.what;
        EXPECT_NE(c.status.message().find(c.reason), std::string::npos) << c.what << ": " << c.status.message();
    }
    EXPECT_TRUE(replies.QueuedVotes().empty());
    EXPECT_FALSE(replies.HasQueued());

    // Read-only has to come last, as it refuses even what is otherwise accepted: the vote on <m@x>
    // below names a valid conference and message.
    replies.SetReadOnly();
    EXPECT_FALSE(replies.QueueVote(1, "<m@x>", true, "", false).ok());
    EXPECT_FALSE(replies.QueueAreaChange({.conference = 1}).ok());
}

TEST_F(ReplyQueueTest, APacketWithoutTheBoardsFilesTakesNoVotesAndNoAreaChanges) {
    // One ordinary message without voting sections, header sections or TOREADER.EXT lines, so the
    // store finds nothing that says the board takes votes or area changes.
    PacketBuilder plain;
    plain.Conference(1, "General").Message({.number = 1, .text = "Hi"});
    auto model = Open(plain);
    packet::ReplyStore& replies = model->Replies();
    EXPECT_FALSE(replies.TakesVotes());
    EXPECT_FALSE(replies.TakesAreaChanges());
    const platform::Status vote = replies.QueueVote(1, "<m@x>", true, "", false);
    // The refusal names what the packet lacks, VOTING.DAT for a vote and QWKE for an area change,
    // so the two reasons cannot be mixed up.
    EXPECT_NE(vote.message().find("VOTING.DAT"), std::string::npos) << vote.message();
    const platform::Status change = replies.QueueAreaChange({.kind = AreaChangeKind::Drop, .conference = 1});
    EXPECT_NE(change.message().find("QWKE"), std::string::npos) << change.message();
    EXPECT_FALSE(replies.HasQueued());
}

TEST_F(ReplyQueueTest, AreaChangesReplaceTheirOppositeAndResetsStandApart) {
    auto model = Open(TodaysBoard());
    packet::ReplyStore& replies = model->Replies();
    ASSERT_TRUE(replies.TakesAreaChanges());
    ASSERT_TRUE(replies.QueueAreaChange({.kind = AreaChangeKind::Subscribe, .conference = 2}).ok());
    ASSERT_TRUE(replies.QueueAreaChange({.kind = AreaChangeKind::Reset, .conference = 2, .count = 50}).ok());
    ASSERT_TRUE(replies.QueueAreaChange({.kind = AreaChangeKind::Drop, .conference = 2}).ok());
    ASSERT_TRUE(replies.QueueAreaChange({.kind = AreaChangeKind::Reset, .conference = 2}).ok());
    ASSERT_TRUE(replies.QueueAreaChange({.kind = AreaChangeKind::Drop, .conference = 1}).ok());
    // Five calls leave three entries. The drop of area 2 replaced its subscription, and the second
    // reset replaced the one with a count of 50, so no count is left. The drop of area 1 concerns
    // another area and stands beside them.
    EXPECT_EQ(replies.AreaChanges(), (std::vector<AreaChange>{{.kind = AreaChangeKind::Drop, .conference = 2},
                                                              {.kind = AreaChangeKind::Reset, .conference = 2},
                                                              {.kind = AreaChangeKind::Drop, .conference = 1}}));
    // Neither 7 nor -1 is a conference of this packet. The list compared further down shows that
    // the refused changes were not queued.
    EXPECT_FALSE(replies.QueueAreaChange({.kind = AreaChangeKind::Subscribe, .conference = 7}).ok());
    EXPECT_FALSE(replies.QueueAreaChange({.kind = AreaChangeKind::Subscribe, .conference = -1}).ok());

    // A subscription and a drop share one slot per area, so asking for the subscription removes
    // the queued drop. The next call then finds nothing, while the reset has a slot of its own and
    // must be taken back separately.
    EXPECT_TRUE(replies.TakeBackAreaChange(AreaChangeKind::Subscribe, 2)) << "a subscription or drop of the area";
    EXPECT_FALSE(replies.TakeBackAreaChange(AreaChangeKind::Drop, 2));
    EXPECT_TRUE(replies.TakeBackAreaChange(AreaChangeKind::Reset, 2));
    EXPECT_EQ(replies.AreaChanges(), (std::vector<AreaChange>{{.kind = AreaChangeKind::Drop, .conference = 1}}));
    EXPECT_TRUE(replies.HasQueued());
}

TEST_F(ReplyQueueTest, AUtf8ReplyIsCarriedOnlyByAQwkeBoardAndACp437OneIsStoredAsBefore) {
    PacketBuilder plain;
    plain.Conference(1, "General").Message({.number = 1, .text = "Hi"});
    auto old = Open(plain);
    EXPECT_TRUE(
        old->Replies().CanCarry("Gr\xC3\xBC\xC3\x9F"
                                "e, caf\xC3\xA9"));           // "Grüße, café"
    EXPECT_FALSE(old->Replies().CanCarry("5 \xE2\x82\xAC"));  // "5 €"
    // CP437 has no euro sign, and this packet cannot carry UTF-8, so the reply is refused as a
    // whole. The empty replies area shows that nothing was stored with a substitute character.
    EXPECT_FALSE(old->Replies().AddUtf8Reply(0, false, 0, "JOHN DOE", "ALL", "Price", "5 \xE2\x82\xAC"));
    EXPECT_TRUE(List(*old, old->Areas().RepliesArea()).empty());

    auto model = Open(TodaysBoard());
    packet::ReplyStore& replies = model->Replies();
    EXPECT_TRUE(replies.CanCarry("5 \xE2\x82\xAC"));
    ASSERT_TRUE(replies.AddUtf8Reply(0, false, 1, "JOHN DOE", "ALL", "Caf\xC3\xA9", "one\ntwo \xC3\xA9"));
    ASSERT_TRUE(replies.AddUtf8Reply(0, false, 0, "JOHN DOE", "ALL", "Price", "5 \xE2\x82\xAC\nend"));
    const std::vector<const MessageHeader*> queued = List(*model, model->Areas().RepliesArea());
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_FALSE(model->IsUtf8(queued[0]));
    // The text fits CP437, so it is converted although the board takes UTF-8: the line feed
    // becomes the E3 line end of the packet format and é becomes 82.
    EXPECT_EQ(model->MessageText(queued[0]), "one\xE3two \x82");
    EXPECT_EQ(queued[0]->Subject.str(), "Caf\x82");
    EXPECT_TRUE(model->IsUtf8(queued[1]));
    // The euro sign forces UTF-8. Here the line feed stays a line feed, because E3 can also be the
    // first byte of a UTF-8 character.
    EXPECT_EQ(model->MessageText(queued[1]), "5 \xE2\x82\xAC\nend");
    EXPECT_EQ(model->ShownText(queued[1]), "5 \xE2\x82\xAC\nend");

    ASSERT_TRUE(
        replies.ReplaceUtf8Reply(queued[0]->Number, 0, false, "JOHN DOE", "ALL", "Caf\xC3\xA9", "\xE2\x82\xAC"));
    // The encoding is chosen anew at each replacement, in both directions: a euro sign turns the
    // first reply into UTF-8, and "5 EUR" brings the second back to CP437. The header pointers
    // taken before show the new state.
    EXPECT_TRUE(model->IsUtf8(queued[0]));
    ASSERT_TRUE(replies.ReplaceUtf8Reply(queued[1]->Number, 0, false, "JOHN DOE", "ALL", "Price", "5 EUR"));
    EXPECT_FALSE(model->IsUtf8(queued[1]));
    EXPECT_EQ(model->MessageText(queued[1]), "5 EUR");
}

TEST_F(ReplyQueueTest, ANetmailReplyGoesToTheSendersNetworkAddressInTheEmailConference) {
    PacketBuilder builder;
    // Conference 0 is the e-mail conference that a netmail reply needs. The messages belong to
    // conference 1, the one named last before them.
    builder.Conference(0, "E-mail")
        .Conference(1, "DOVE-Net")
        .Message({.number = 1, .from = "Digital Man", .headers = {"SenderNetAddr: VERT", "Conference: 1"}})
        .Message({.number = 2, .from = "Local User"})
        .Message({.number = 3, .from = "Caf\xC3\xA9 Owner", .headers = {"Utf8: true", "SenderNetAddr:  VERT/TL-QWK "}});
    auto model = Open(builder);
    const std::vector<const MessageHeader*> records = List(*model, 1);
    ASSERT_EQ(records.size(), 3u);
    const auto to = packet::NetmailReplyTo(*model, *records[0]);
    ASSERT_TRUE(to.has_value());
    EXPECT_EQ(to->area, 0);
    EXPECT_EQ(to->to, "Digital Man@VERT");
    EXPECT_FALSE(packet::NetmailReplyTo(*model, *records[1]).has_value()) << "no network address";
    // The blanks around the address in the header line are dropped before it is joined to the name
    // with "@", and the UTF-8 name comes through unchanged.
    EXPECT_EQ(packet::NetmailReplyTo(*model, *records[2])->to, "Caf\xC3\xA9 Owner@VERT/TL-QWK");

    PacketBuilder noEmail;
    // The message has a network address, so the missing conference 0 is the one reason left for
    // having no result.
    noEmail.Conference(1, "DOVE-Net").Message({.number = 1, .headers = {"SenderNetAddr: VERT"}});
    auto other = Open(noEmail);
    EXPECT_FALSE(packet::NetmailReplyTo(*other, *List(*other, 0)[0]).has_value()) << "no e-mail conference";
}

TEST(ReplyExtrasTest, ToDoorLinesReadBackAsTheyWereWritten) {
    const struct {
        AreaChange change;
        const char* line;
    } cases[] = {
        {{.kind = AreaChangeKind::Subscribe, .conference = 12}, "AREA 12 a\r\n"},
        {{.kind = AreaChangeKind::Drop, .conference = 2001}, "AREA 2001 D\r\n"},
        {{.kind = AreaChangeKind::Reset, .conference = 7}, "RESET 7\r\n"},
        {{.kind = AreaChangeKind::Reset, .conference = 7, .count = 25}, "RESET 7 25\r\n"},
    };
    std::string file;
    std::vector<AreaChange> changes;
    for (const auto& c : cases) {
        EXPECT_EQ(packet::ToDoorLine(c.change), c.line);
        file += c.line;
        changes.push_back(c.change);
    }
    // The lines are joined into one file, so this also proves that the order is kept and that a
    // reset without a count differs from one with 25.
    EXPECT_EQ(packet::ParseToDoor(file), changes);
    // What other readers write, and what no reader should.
    EXPECT_EQ(packet::ParseToDoor("area 3 p\nAREA 4 g\nAREA 5\nADD 6\nRESET 8 x\nRESET\nAREA 9 X\n"),
              (std::vector<AreaChange>{{.kind = AreaChangeKind::Subscribe, .conference = 3},
                                       {.kind = AreaChangeKind::Subscribe, .conference = 4}}));
}

TEST(ReplyExtrasTest, AVoteSectionReadsBackAsTheBallotItIs) {
    QueuedVote vote{.conference = 2001,
                    .kind = VoteKind::Answers,
                    .answers = 0x5,
                    .inReplyTo = "<p@x>",
                    .subject = "Colour?",
                    .voteId = "<v@y>",
                    .sender = "John Doe",
                    .written = "20260103211500-0500 212c"};
    const std::string text = packet::VotingSections(0x1a80, vote);
    // The whole text is compared, so the order of the lines, the spacing and the closing empty
    // line are part of the contract. The offset is written in hexadecimal without a prefix, the
    // votes with 0x.
    EXPECT_EQ(text,
              "[1a80]\n[vote:<v@y>]\nVotes = 0x5\nIn-Reply-To: <p@x>\nSubject: Colour?\n"
              "WhenWritten:  20260103211500-0500 212c\nSender: John Doe\nConference: 2001\n\n");
    // The answers stay at 0x5, yet the section must read back as a down vote: the kind decides.
    vote.kind = VoteKind::Down;
    const packet::Voting read = packet::Voting::Parse(text + packet::VotingSections(0x80, vote));
    ASSERT_EQ(read.Ballots().size(), 2u);
    const packet::Ballot& ballot = read.Ballots()[0];
    EXPECT_EQ(ballot.offset, 0x1a80u);
    EXPECT_EQ(ballot.messageId, "<v@y>");
    EXPECT_EQ(ballot.inReplyTo, "<p@x>");
    EXPECT_EQ(ballot.sender, "John Doe");
    EXPECT_EQ(ballot.conference, 2001);
    EXPECT_EQ(ballot.answers, 0x5);
    EXPECT_TRUE(read.Ballots()[1].down);
    EXPECT_EQ(read.VotesOn("<p@x>").down, 1u);
}

TEST(ReplyExtrasTest, BoardTimesCarryTheLocalOffsetAndZoneWord) {
    const char* before = std::getenv("TZ");
    // The value is copied because a later setenv may invalidate the pointer that getenv returned.
    const std::string kept = before != nullptr ? before : "";
    const std::time_t when = 1767225600;  // 2026-01-01 00:00:00 UTC
    const struct {
        // POSIX writes the offset as what must be added to local time to reach UTC, so its sign is
        // the reverse of the usual one: EST5 is -0500, and at midnight UTC it is still 19:00 of
        // the day before.
        const char* zone;
        const char* time;
    } cases[] = {
        {"UTC0", "20260101000000+0000 0000"},
        {"EST5", "20251231190000-0500 212c"},
        {"CET-1", "20260101010000+0100 103c"},
        {"IST-5:30", "20260101053000+0530 114a"},
    };
    for (const auto& c : cases) {
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        // EXPECT and not ASSERT, since an early return would skip the restoring of TZ below.
        EXPECT_EQ(packet::BoardTime(when), c.time) << c.zone;
        // The ISO form with an offset, such as 2026-01-01T00:00:00+00:00, is 25 characters long.
        EXPECT_EQ(packet::IsoTime(packet::BoardTime(when)).size(), 25u) << "the reader takes it back: " << c.zone;
    }
    // A variable that was not set has to be removed again; setting it to an empty text would not
    // be the same state.
    if (before != nullptr)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace packet_testing
