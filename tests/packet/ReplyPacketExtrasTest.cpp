// The reply packet of a board of today, packed with the real zip: votes as
// one-block records with their VOTING.DAT sections, area changes in
// TODOOR.EXT, UTF-8 replies with their HEADERS.DAT sections; all of it kept
// on disk at every change and read back; and a reply packet that uses none
// of it exactly as before.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PacketTestSupport.h"
#include "TodaysBoard.h"
#include "packet/BuiltinArchiver.h"
#include "packet/QwkeFiles.h"
#include "packet/ReplyExtras.h"
#include "packet/Voting.h"
#include "platform/Trim.h"

namespace packet_testing {
namespace {

namespace fs = std::filesystem;
using packet::AreaChange;
using packet::AreaChangeKind;
using packet::QueuedVote;
using packet::VoteKind;
using testing_support::ReadFile;

// The files of a reply packet, by name.
std::map<std::string, std::string> Unpacked(const fs::path& replyPacket, const fs::path& into) {
    // Give each call a directory of its own: whatever already lies in it would be listed as part
    // of the reply packet.
    fs::create_directories(into);
    const packet::UnpackOutcome outcome = packet::UnpackArchive(replyPacket, into);
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.report;
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(into))
        files[entry.path().filename().string()] = ReadFile(entry.path());
    return files;
}

// The map hands its names out sorted, so expected lists must be written in that order too.
std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
}

// Adds the packer to the fixture's unpacker, and the two steps the tests share: QueueAll fills a
// model's queue and Save turns the queue into a packed file and reads that back.
class ReplyPacketExtrasTest : public PacketTest {
protected:
    ReplyPacketExtrasTest() {
        settings::Write(settings::Pkzip, Which("zip"));
        // With -j zip stores bare file names without their directories, which is how Unpacked
        // looks the files up.
        settings::Write(settings::PkzipArgs, "-j");
    }

    // Writes and packs everything queued; the reply packet's files.
    std::map<std::string, std::string> Save(MessageData& model, const std::string& into) {
        // The message file has to be written before it can be packed, and the outcome is known
        // only once FinishPacking has waited for the packer and for the unpacking that checks it.
        // The count is 1 for two replies with votes as well as for a lone area change.
        const packet::WriteReplyResult written = model.Replies().WriteReplyFile();
        EXPECT_EQ(written.written, 1) << written.status.message();
        EXPECT_TRUE(model.Replies().PackReplies().ok());
        FinishPacking(model);
        EXPECT_TRUE(model.Replies().Packing().Succeeded()) << model.Replies().Packing().Status().message();
        return Unpacked(model.Replies().ReplyPacketPath(), home_ / into);
    }

    // Everything of the test's first reply packet queued on `model`.
    static void QueueAll(MessageData& model) {
        // The function returns void because the ASSERT macros need it. A failure here ends only
        // this function and not the calling test, which goes on with a shorter queue.
        packet::ReplyStore& replies = model.Replies();
        ASSERT_TRUE(replies.AddReply(0, false, 1, "JOHN DOE", "SYSOP", "Plain", "one\xE3two"));
        ASSERT_TRUE(replies.AddUtf8Reply(0, false, 0, "JOHN DOE", "Zo\xC3\xAB",
                                         "Prijs van de koffie: 5 \xE2\x82\xAC, graag",
                                         "Het kost 5 \xE2\x82\xAC.\nGroet"));
        ASSERT_TRUE(replies.QueueVote(1, "<m@x>", true, "Has an id", false).ok());
        // Choices are given by index from 0; 0 and 2 come out as the bits 0b101 in the vote that
        // is read back.
        ASSERT_TRUE(replies.QueueBallot(model.Areas().Votes().Polls()[0], {0, 2}).ok());
        ASSERT_TRUE(replies.QueueAreaChange({.kind = AreaChangeKind::Subscribe, .conference = 2}).ok());
        ASSERT_TRUE(replies.QueueAreaChange({.kind = AreaChangeKind::Reset, .conference = 1, .count = 20}).ok());
    }
};

TEST_F(ReplyPacketExtrasTest, AReplyPacketCarriesVotesBallotsAreaChangesAndUtf8RepliesAsTheBoardReadsThem) {
    auto model = Open(TodaysBoard());
    QueueAll(*model);
    const std::map<std::string, std::string> files = Save(*model, "rep");
    ASSERT_EQ(Names(files), (std::vector<std::string>{"HEADERS.DAT", "MYBBS.MSG", "TODOOR.EXT", "VOTING.DAT"}));

    // The records: the plain reply (2 blocks), the UTF-8 one (2 blocks), then a block per vote.
    const std::string& msg = files.at("MYBBS.MSG");
    ASSERT_EQ(msg.size(), 128u * 7);
    EXPECT_EQ(msg.substr(0, 128), std::string("MYBBS") + std::string(123, ' '));
    // Byte offsets of the records: the first block takes 128 bytes, and each reply takes 256, a
    // header and one text block. That puts the votes at 640 and 768, which are 0x280 and 0x300,
    // the section names in VOTING.DAT.
    const std::size_t plain = 128, utf8 = 384, up = 640, ballot = 768;
    EXPECT_EQ(msg.substr(plain + 116, 6), "2     ");
    EXPECT_EQ(msg.substr(utf8 + 116, 6), "2     ");
    EXPECT_EQ(msg.substr(utf8 + 21, 25), "Zo\xC3\xAB" + std::string(21, ' ')) << "UTF-8 in the header";
    // The text before the euro sign is 23 bytes and the sign takes 3, one more than the 25 of the
    // field. Two blanks fill the rest instead of a broken character.
    EXPECT_EQ(msg.substr(utf8 + 71, 25), "Prijs van de koffie: 5   ") << "cut before the character that does not fit";
    // The text is 21 bytes long, so 107 blanks fill its block to 128.
    EXPECT_EQ(msg.substr(utf8 + 128, 128), "Het kost 5 \xE2\x82\xAC.\nGroet" + std::string(107, ' '))
        << "LF, not 0xE3, ends its lines";
    for (const std::size_t vote : {up, ballot}) {
        EXPECT_EQ(msg[vote], 'V');
        EXPECT_EQ(msg.substr(vote + 1, 7), "1      ") << "the conference in bytes 1 to 7";
        EXPECT_EQ(msg.substr(vote + 116, 6), "1     ") << "one block, nothing after it";
        EXPECT_EQ(msg.substr(vote + 123, 2), std::string("\x01\x00", 2));
        EXPECT_EQ(msg.substr(vote + 46, 8), "JOHN DOE");
    }

    // VOTING.DAT: each record's offset in lower-case hex, then its vote.
    const std::string& votingText = files.at("VOTING.DAT");
    EXPECT_EQ(votingText.substr(0, 13), "[280]\n[vote:<");
    EXPECT_NE(votingText.find("\n[300]\n[vote:<"), std::string::npos);
    const packet::Voting voting = packet::Voting::Parse(votingText);
    // Stops here if the count is off, because the lines below index both ballots.
    ASSERT_EQ(voting.Ballots().size(), 2u);
    const packet::Ballot& upVote = voting.Ballots()[0];
    // The offset is what ties a section to its record in the message file, so a record that moves
    // without its section would leave the vote pointing at the wrong block.
    EXPECT_EQ(upVote.offset, up);
    EXPECT_TRUE(upVote.up);
    EXPECT_EQ(upVote.inReplyTo, "<m@x>");
    EXPECT_EQ(upVote.sender, "JOHN DOE");
    EXPECT_EQ(upVote.conference, 1);
    // 25 characters is the length of a full time with its zone, such as 2024-01-15T13:45:00+01:00.
    EXPECT_EQ(packet::IsoTime(upVote.written).size(), 25u) << upVote.written;
    const packet::Ballot& answers = voting.Ballots()[1];
    EXPECT_EQ(answers.offset, ballot);
    EXPECT_EQ(answers.answers, 0b101);
    EXPECT_EQ(answers.inReplyTo, "<p@x>");
    EXPECT_NE(answers.messageId, upVote.messageId);
    EXPECT_EQ(votingText.find("\r"), std::string::npos) << "LF line ends, as the board writes its own";

    // HEADERS.DAT: a section for every reply (the board refuses one without),
    // the UTF-8 one saying so with its whole fields.
    packet::HeadersIndex headers;
    // Sections are looked up by the byte offset of the reply's header, so the UTF-8 reply at 384
    // is found under [180].
    headers.Index(files.at("HEADERS.DAT"));
    EXPECT_EQ(headers.size(), 2u);
    const auto plainSection = headers.Find(plain);
    ASSERT_TRUE(plainSection.has_value());
    EXPECT_FALSE(plainSection->utf8);
    const auto utf8Section = headers.Find(utf8);
    ASSERT_TRUE(utf8Section.has_value());
    EXPECT_TRUE(utf8Section->utf8);
    EXPECT_EQ(utf8Section->to, "Zo\xC3\xAB");
    // The whole subject survives here, while the 25-byte field in the record had to cut it.
    EXPECT_EQ(utf8Section->subject, "Prijs van de koffie: 5 \xE2\x82\xAC, graag");
    EXPECT_NE(files.at("HEADERS.DAT").find("[180]\nUtf8: true\n"), std::string::npos) << "exactly \"true\"";

    // One line per change in the order of queueing: subscribe to conference 2, then reset
    // conference 1 with a count of 20. Unlike VOTING.DAT, this file ends its lines with CR LF.
    EXPECT_EQ(files.at("TODOOR.EXT"), "AREA 2 a\r\nRESET 1 20\r\n");
}

TEST_F(ReplyPacketExtrasTest, WhatIsQueuedComesBackFromTheKeptFilesAndFromTheReplyPacket) {
    // Copied out of the first model, which is gone before the comparisons run. The blocks below
    // build on each other: the first leaves the kept files, the second reads them and packs, the
    // third copies that packet's files elsewhere and the last unpacks the packet.
    std::vector<QueuedVote> votes;
    {
        auto model = Open(TodaysBoard());
        QueueAll(*model);
        votes = model->Replies().QueuedVotes();
        // Nothing is packed in this block, so the next one can get the queue only from the kept
        // files.
        ASSERT_TRUE(model->Replies().KeepQueued().ok());
        EXPECT_TRUE(fs::exists(model->Replies().ReplyMessagePath()));
        EXPECT_TRUE(fs::exists(packets() / "MYBBS.VOTING.DAT")) << "kept per board in the reply directory";
        EXPECT_FALSE(fs::exists(packets() / "VOTING.DAT"));
    }
    // Run once on the kept files and once on the reply packet, so both ways back must give the
    // same queue. An ASSERT that fails in here leaves only the lambda.
    auto check = [&](MessageData& model, const std::string& from) {
        SCOPED_TRACE(from);
        const packet::ReplyStore& replies = model.Replies();
        ASSERT_EQ(replies.QueuedVotes().size(), 2u);
        for (std::size_t i = 0; i < votes.size(); ++i) {
            const QueuedVote& read = replies.QueuedVotes()[i];
            EXPECT_EQ(read.kind, votes[i].kind);
            EXPECT_EQ(read.answers, votes[i].answers);
            EXPECT_EQ(read.inReplyTo, votes[i].inReplyTo);
            EXPECT_EQ(read.voteId, votes[i].voteId) << "the board tells a vote sent twice by its id";
            EXPECT_EQ(read.subject, votes[i].subject);
            EXPECT_EQ(read.written, votes[i].written);
            EXPECT_EQ(read.conference, 1);
        }
        EXPECT_EQ(replies.AreaChanges(),
                  (std::vector<AreaChange>{{.kind = AreaChangeKind::Subscribe, .conference = 2},
                                           {.kind = AreaChangeKind::Reset, .conference = 1, .count = 20}}));
        // The vote records lie in the same message file as the replies, so the reader has to pass
        // over them when it fills the replies area.
        const std::vector<const MessageHeader*> queued = List(model, model.Areas().RepliesArea());
        ASSERT_EQ(queued.size(), 2u) << "no vote record becomes a reply";
        EXPECT_FALSE(model.IsUtf8(queued[0]));
        // An old reply keeps its whole text, the blanks of its last block too.
        EXPECT_EQ(platform::TrimEnd(model.MessageText(queued[0])), "one\xE3two");
        EXPECT_TRUE(model.IsUtf8(queued[1]));
        // Fields as the header wrote them, its padding kept, as any old reply's.
        EXPECT_EQ(platform::TrimEnd(model.ShownTo(queued[1])), "Zo\xC3\xAB");
        // Compared without trimming, since the whole subject cannot come from the padded 25-byte
        // field.
        EXPECT_EQ(model.ShownSubject(queued[1]), "Prijs van de koffie: 5 \xE2\x82\xAC, graag") << "whole";
        EXPECT_EQ(platform::TrimEnd(model.ShownText(queued[1])), "Het kost 5 \xE2\x82\xAC.\nGroet");
    };
    std::map<std::string, std::string> first;
    {
        auto model = Open(TodaysBoard());
        ASSERT_TRUE(model->Replies().ReadOldReplies(model->Replies().ReplyMessagePath()).ok());
        check(*model, "the kept files");
        // Packs the queue as it was read back, which makes the reply packet that the last block
        // opens.
        first = Save(*model, "first");
    }
    {
        // Beside a reply message file anywhere else, files of those names are no part of it.
        auto model = Open(TodaysBoard());
        const fs::path elsewhere = model->CopyTempDir();
        // Each file is laid down under its plain name and under the board's prefix, so neither
        // form may be picked up. The streams are temporaries and closed before the reading starts.
        for (const auto& [name, bytes] : first) {
            std::ofstream(elsewhere / name, std::ios::binary) << bytes;
            std::ofstream(elsewhere / ("MYBBS." + name), std::ios::binary) << bytes;
        }
        ASSERT_TRUE(model->Replies().ReadOldReplies(elsewhere / "MYBBS.MSG").ok());
        EXPECT_TRUE(model->Replies().QueuedVotes().empty());
        EXPECT_TRUE(model->Replies().AreaChanges().empty());
        const std::vector<const MessageHeader*> queued = List(*model, model->Areas().RepliesArea());
        ASSERT_EQ(queued.size(), 2u);
        // This is the UTF-8 reply; with no headers section read for it, nothing marks it as UTF-8.
        EXPECT_FALSE(model->IsUtf8(queued[1]));
    }
    EXPECT_FALSE(fs::exists(packets() / "MYBBS.MSG")) << "packed: the kept files go";
    EXPECT_FALSE(fs::exists(packets() / "MYBBS.VOTING.DAT"));
    {
        auto model = Open(TodaysBoard());
        // The order matters: start the unpacking, wait for its child, check the status, and only
        // then look for the message file among what was unpacked.
        ASSERT_TRUE(model->Replies().UnpackOldReplies(model->Replies().ReplyPacketPath()).ok());
        model->Replies().OldRepliesUnpacking().Child()->WaitForEnd();
        ASSERT_TRUE(model->Replies().OldRepliesStatus().ok()) << model->Replies().OldRepliesStatus().message();
        ASSERT_TRUE(model->Replies().ReadOldReplies(*model->Replies().FindOldReplyMessage()).ok());
        check(*model, "the reply packet");
        // Written again, the reply packet is what it was but for the newer time of its replies' headers.
        const std::map<std::string, std::string> again = Save(*model, "again");
        // Equal bytes require that vote ids and times are taken over from the old packet and not
        // made anew, and that the records land on the same offsets again.
        EXPECT_EQ(again.at("VOTING.DAT"), first.at("VOTING.DAT"));
        EXPECT_EQ(again.at("HEADERS.DAT"), first.at("HEADERS.DAT"));
        EXPECT_EQ(again.at("TODOOR.EXT"), first.at("TODOOR.EXT"));
        EXPECT_EQ(again.at("MYBBS.MSG").size(), first.at("MYBBS.MSG").size());
    }
}

TEST_F(ReplyPacketExtrasTest, AreaChangesAloneStillCarryTheFirstBlockOfTheReplyMessageFile) {
    for (const bool builtin : {false, true}) {
        SCOPED_TRACE(builtin ? "the built-in archiver" : "zip and unzip");
        // The changed settings stay in force for the rest of the test, so the built-in round has
        // to be the second.
        if (builtin) {
            settings::Write(settings::Pkzip, "");
            settings::Write(settings::Pkunzip, "");
        }
        auto model = Open(TodaysBoard());
        ASSERT_TRUE(model->Replies().QueueAreaChange({.kind = AreaChangeKind::Drop, .conference = 1}).ok());
        const std::map<std::string, std::string> files = Save(*model, builtin ? "builtin" : "zip");
        EXPECT_EQ(Names(files), (std::vector<std::string>{"MYBBS.MSG", "TODOOR.EXT"}));
        // Just the one block of 128 bytes, with no record after it.
        EXPECT_EQ(files.at("MYBBS.MSG"), std::string("MYBBS") + std::string(123, ' '));
        EXPECT_EQ(files.at("TODOOR.EXT"), "AREA 1 D\r\n");
        // Save unpacks beside tmp and not inside it, so its files do not count here. The second
        // round expects the same number, so the first may leave nothing behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(tmp()), fs::directory_iterator()), 1)
            << "the packet's own directory alone: the packing's own is gone";

        // Sent, or taken back: nothing is left to send and nothing is kept.
        ASSERT_TRUE(model->Replies().QueueVote(1, "<m@x>", true, "Has an id", false).ok());
        // Two ways to empty the queue are tried: forgetting everything at once, and taking back a
        // single change by its kind and conference.
        model->Replies().ForgetVotesAndAreaChanges();
        EXPECT_TRUE(model->Replies().QueuedVotes().empty());
        ASSERT_TRUE(model->Replies().QueueAreaChange({.kind = AreaChangeKind::Drop, .conference = 1}).ok());
        ASSERT_TRUE(model->Replies().TakeBackAreaChange(AreaChangeKind::Drop, 1));
        // Keeping an empty queue must succeed and leave no file, or a later start would read back
        // changes that were withdrawn.
        ASSERT_TRUE(model->Replies().KeepQueued().ok());
        EXPECT_TRUE(model->Replies().WriteReplyFile().NothingToWrite());
        EXPECT_FALSE(fs::exists(packets() / "MYBBS.MSG"));
        EXPECT_FALSE(fs::exists(packets() / "MYBBS.TODOOR.EXT"));
    }
}

TEST_F(ReplyPacketExtrasTest, RepliesThatUseNoneOfItGoOutByteForByteAsBefore) {
    // The same CP437 replies from a plain packet and from a board of today,
    // given as CP437 and as UTF-8: one reply message file, alone in its packet.
    std::vector<std::map<std::string, std::string>> packets;
    PacketBuilder plain;
    plain.Conference(1, "General").Conference(2, "Other").Message({.number = 1, .text = "Hi"});
    // Four runs in all; the first, a plain packet with CP437 input, is the one the others are
    // compared with.
    for (const bool today : {false, true}) {
        for (const bool utf8 : {false, true}) {
            auto model = Open(today ? TodaysBoard() : plain);
            packet::ReplyStore& replies = model->Replies();
            if (utf8) {
                // Every character here has a CP437 form, so the reply can go out as the other
                // branch gives it: the accented e becomes 0x82, the u 0x81, the sharp s 0xE1 and
                // the LF 0xE3.
                ASSERT_TRUE(replies.AddUtf8Reply(0, true, 1, "JOHN DOE", "SYSOP", "Caf\xC3\xA9",
                                                 "Gr\xC3\xBC\xC3\x9F"
                                                 "e\nline"));
                // 300 characters need three text blocks, so a text that runs over block borders is
                // compared as well.
                ASSERT_TRUE(replies.AddUtf8Reply(1, false, 0, "JOHN DOE", "ALL", "Two", std::string(300, 'x')));
            } else {
                ASSERT_TRUE(replies.AddReply(0, true, 1, "JOHN DOE", "SYSOP", "Caf\x82",
                                             "Gr\x81\xE1"
                                             "e\xE3line"));
                ASSERT_TRUE(replies.AddReply(1, false, 0, "JOHN DOE", "ALL", "Two", std::string(300, 'x')));
            }
            std::map<std::string, std::string> files =
                Save(*model, std::string(today ? "today" : "plain") + (utf8 ? "-utf8" : "-cp437"));
            // Even on a board of today, text that fits CP437 brings no HEADERS.DAT with it.
            EXPECT_EQ(Names(files), std::vector<std::string>{"MYBBS.MSG"}) << today << utf8;
            // The header's time is the minute of the save; the rest must be equal.
            std::string& msg = files["MYBBS.MSG"];
            // The first reply is a header and one text block, which puts the second header at 128
            // + 256 = 384. From byte 8 on, 8 bytes of date and 5 of time are blotted out.
            for (std::size_t at : {std::size_t{128}, std::size_t{384}}) msg.replace(at + 8, 13, 13, '.');
            // Stored only after the blotting, because the push copies the map; otherwise a minute
            // passing between two saves would make equal packets differ.
            packets.push_back(files);
        }
    }
    for (std::size_t i = 1; i < packets.size(); ++i) EXPECT_EQ(packets[i], packets[0]) << i;
}

}  // namespace
}  // namespace packet_testing
