// zyvqwk-mail post, vote and areas run as the program they are: what they
// add to the reply packet, that they keep what was queued before, and their
// refusals (exit 1, one line) and wrong command lines (exit 2).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packet/BuiltinArchiver.h"
#include "packet/MessageData.h"
#include "packet/QwkeFiles.h"
#include "packet/Voting.h"
#include "platform/BoardLockFile.h"
#include "platform/Settings.h"
#include "platform/TestDirectory.h"
#include "packet/TodaysBoard.h"
#include "testkit/packetbuilder/PacketBuilder.h"
#include "tools/ToolRun.h"

namespace tool_testing {
namespace {

namespace fs = std::filesystem;
using packetbuilder::PacketBuilder;
using testing_support::ReadFile;

class MailRepliesTest : public ::testing::Test {
protected:
    MailRepliesTest() {
        fs::create_directories(home_ / "tmp");
        fs::create_directories(home_ / "packets");
        settings::Write(settings::Tmp, (home_ / "tmp").string());
        // The built-in archiver.
        settings::Write(settings::Pkzip, "");
        settings::Write(settings::Pkunzip, "");
    }

    fs::path Packet(const PacketBuilder& builder) {
        const fs::path path = home_ / "packets/VERT.QWK";
        EXPECT_TRUE(builder.WriteQwk(path).ok());
        return path;
    }
    fs::path ReplyPacket() const { return home_ / "packets/VERT.REP"; }

    ToolRun Mail(std::vector<std::string> args) {
        args.insert(args.begin(), ZYVQWK_MAIL);
        return RunTool(args, home_.path());
    }

    std::map<std::string, std::string> ReplyFiles(const std::string& into) {
        const fs::path directory = home_ / into;
        fs::create_directories(directory);
        const packet::UnpackOutcome outcome = packet::UnpackArchive(ReplyPacket(), directory);
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.report;
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(directory))
            files[entry.path().filename().string()] = ReadFile(entry.path());
        return files;
    }

    static void ExpectDone(const ToolRun& run, const fs::path& replyPacket) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, replyPacket.string() + "\n");
        EXPECT_EQ(run.err, "");
    }

    testing_support::TestDirectory home_;
    testing_support::ScopedEnv config_{"XDG_CONFIG_HOME", (home_ / "config").string()};
    testing_support::ScopedEnv data_{"XDG_DATA_HOME", (home_ / "data").string()};
};

TEST_F(MailRepliesTest, PostVoteAndAreasAddToTheReplyPacketKeepingWhatWasQueued) {
    const fs::path packet = Packet(packet_testing::TodaysBoard("VERT"));
    home_.Write("text.txt", "Hello from a script: 5 \xE2\x82\xAC.\r\nBye\n");
    ExpectDone(Mail({"post", packet.string(), "--conference", "2", "--to", "All", "--subject", "Weekly advert",
                     "--text-file", (home_ / "text.txt").string()}),
               ReplyPacket());
    home_.Write("plain.txt", "Plain text.\n");
    ExpectDone(Mail({"post", packet.string(), "--conference", "2", "--to", "Sysop", "--subject", "Private",
                     "--text-file", (home_ / "plain.txt").string(), "--private", "--reply-to", "2"}),
               ReplyPacket());
    ExpectDone(Mail({"vote", packet.string(), "--message", "1:1", "--up"}), ReplyPacket());
    ExpectDone(Mail({"vote", packet.string(), "--message", "1:3", "--answer", "1,3"}), ReplyPacket());
    ExpectDone(Mail({"areas", packet.string(), "--subscribe", "2", "--drop", "1", "--reset", "2:20"}), ReplyPacket());

    const std::map<std::string, std::string> files = ReplyFiles("rep");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"HEADERS.DAT", "TODOOR.EXT", "VERT.MSG", "VOTING.DAT"}));

    const std::string& msg = files.at("VERT.MSG");
    ASSERT_EQ(msg.size(), 128u * 7) << "two replies of two blocks, two votes of one";
    EXPECT_EQ(msg.substr(128 + 1, 7), "2      ");
    EXPECT_EQ(msg.substr(128 + 71, 13), "Weekly advert");
    EXPECT_EQ(msg.substr(256, 31), "Hello from a script: 5 \xE2\x82\xAC.\nBye") << "UTF-8, lines at LF";
    EXPECT_EQ(msg[384], '+') << "the private reply";
    EXPECT_EQ(msg.substr(384 + 108, 8), "2       ");
    EXPECT_EQ(msg.substr(512, 11), "Plain text.") << "a CP437 reply as ever";
    EXPECT_EQ(msg[640], 'V');
    EXPECT_EQ(msg[768], 'V');

    packet::HeadersIndex headers;
    headers.Index(files.at("HEADERS.DAT"));
    EXPECT_TRUE(headers.Find(128)->utf8);
    EXPECT_FALSE(headers.Find(384)->utf8);
    const packet::Voting voting = packet::Voting::Parse(files.at("VOTING.DAT"));
    ASSERT_EQ(voting.Ballots().size(), 2u);
    EXPECT_TRUE(voting.Ballots()[0].up);
    EXPECT_EQ(voting.Ballots()[0].inReplyTo, "<m@x>");
    EXPECT_EQ(voting.Ballots()[0].offset, 640u);
    EXPECT_EQ(voting.Ballots()[1].answers, 0b101);
    EXPECT_EQ(voting.Ballots()[1].offset, 768u);
    EXPECT_EQ(files.at("TODOOR.EXT"), "AREA 2 a\r\nAREA 1 D\r\nRESET 2 20\r\n");
    EXPECT_FALSE(fs::exists(home_ / "packets/VERT.MSG")) << "packed: nothing is left to offer again";
}

TEST_F(MailRepliesTest, WhatTheBoardWouldRefuseIsOneLineAndChangesNothing) {
    const fs::path packet = Packet(packet_testing::TodaysBoard("VERT"));
    home_.Write("text.txt", "Hi\n");
    ExpectDone(Mail({"post", packet.string(), "--conference", "2", "--to", "All", "--subject", "First", "--text-file",
                     (home_ / "text.txt").string()}),
               ReplyPacket());
    const std::string before = ReadFile(ReplyPacket());
    const std::string text = (home_ / "text.txt").string();
    PacketBuilder plain("VERT");
    plain.Conference(2, "Chat").Message({.number = 1, .text = "Hi"});
    home_.Write("euro.txt", "5 \xE2\x82\xAC\n");
    home_.Write("latin1.txt", "caf\xE9\n");
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {"a read-only area",
         {"post", packet.string(), "--conference", "1", "--to", "All", "--subject", "S", "--text-file", text},
         "conference 1 is read-only"},
        {"an unknown conference",
         {"post", packet.string(), "--conference", "9", "--to", "All", "--subject", "S", "--text-file", text},
         "no conference 9"},
        {"a text that is not UTF-8",
         {"post", packet.string(), "--conference", "2", "--to", "All", "--subject", "S", "--text-file",
          (home_ / "latin1.txt").string()},
         "is not UTF-8"},
        {"no such text file",
         {"post", packet.string(), "--conference", "2", "--to", "All", "--subject", "S", "--text-file",
          (home_ / "none.txt").string()},
         "cannot read the text file"},
        {"a vote on a message without a Message-ID",
         {"vote", packet.string(), "--message", "1:2", "--down"},
         "no Message-ID"},
        {"more answers than MaxVotes",
         {"vote", packet.string(), "--message", "1:3", "--answer", "1,2,3"},
         "allows 2 answers, not 3"},
        {"an answer the poll lacks", {"vote", packet.string(), "--message", "1:3", "--answer", "4"}, "no answer 4"},
        {"answering a message that is no poll",
         {"vote", packet.string(), "--message", "1:1", "--answer", "1"},
         "no poll as message 1 of conference 1"},
        {"no such message", {"vote", packet.string(), "--message", "2:5", "--up"}, "no message 5 of conference 2"},
        {"an unknown area", {"areas", packet.string(), "--subscribe", "2", "--drop", "8"}, "no conference 8"},
        {"no such packet", {"areas", (home_ / "NONE.QWK").string(), "--drop", "1"}, "cannot open the packet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = Mail(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("zyvqwk-mail: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(ReplyPacket()), before);
    }

    // A packet whose board reads no UTF-8 replies, votes or area changes.
    fs::remove(ReplyPacket());
    const fs::path old = Packet(plain);
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } oldBoard[] = {
        {{"post", old.string(), "--conference", "2", "--to", "All", "--subject", "S", "--text-file",
          (home_ / "euro.txt").string()},
         "a character CP437 lacks"},
        {{"post", old.string(), "--conference", "2", "--to", "Zo\xC3\xAB \xE2\x82\xAC", "--subject", "S", "--text-file",
          text},
         "a character CP437 lacks"},
        {{"vote", old.string(), "--message", "2:1", "--up"}, "no VOTING.DAT"},
        {{"areas", old.string(), "--subscribe", "2"}, "not a QWKE packet"},
    };
    for (const auto& c : oldBoard) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const ToolRun run = Mail(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(ReplyPacket()));
    }
}

TEST_F(MailRepliesTest, ABoardOpenElsewhereIsLeftAlone) {
    const fs::path packet = Packet(packet_testing::TodaysBoard("VERT"));
    const auto lock = platform::BoardLockFile::Take(home_ / "packets", "VERT");
    ASSERT_EQ(lock->Outcome(), platform::BoardLockFile::Result::Taken);
    const ToolRun run = Mail({"areas", packet.string(), "--drop", "2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the board VERT is open in process " + std::to_string(::getpid())), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(ReplyPacket()));
}

TEST_F(MailRepliesTest, AWrongCommandLineShowsTheUsage) {
    const std::string packet = Packet(packet_testing::TodaysBoard("VERT")).string();
    const std::vector<std::string> cases[] = {
        {"post"},
        {"post", packet, "--conference", "2", "--to", "All", "--subject", "S"},
        {"post", packet, "--conference", "two", "--to", "All", "--subject", "S", "--text-file", "t"},
        {"post", packet, "--conference", "2", "--to", "All", "--subject", "S", "--text-file", "t", "--colour", "red"},
        {"post", packet, "--conference", "2", "--conference", "3", "--to", "All", "--subject", "S", "--text-file", "t"},
        {"vote", packet, "--message", "1:1"},
        {"vote", packet, "--message", "1:1", "--up", "--down"},
        {"vote", packet, "--message", "1", "--up"},
        {"vote", packet, "--message", "1:1", "--answer", "0"},
        {"vote", packet, "--message", "1:1", "--answer", "1,,2"},
        {"vote", packet, "--message"},
        {"areas", packet},
        {"areas", packet, "--reset", "2:many"},
        {"areas", packet, "--subscribe", "two"},
        {"areas", "--drop", "1"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string line;
        for (const std::string& a : args) line += a + " ";
        SCOPED_TRACE(line);
        const ToolRun run = Mail(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Usage: zyvqwk-mail " + args[0]), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(ReplyPacket()));
    const ToolRun help = Mail({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"post PACKET.QWK", "vote PACKET.QWK", "areas PACKET.QWK", "--answer K"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace tool_testing
