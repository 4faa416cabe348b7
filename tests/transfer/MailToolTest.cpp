// zyvqwk-mail run as a program against the local FTP server, with the
// password in ~/.netrc and no secret store (no session bus).
#include <regex>

#include "tools/ToolRun.h"
#include "transfer/TransferFixture.h"

namespace transfer_testing {
namespace {

using tool_testing::RunTool;
using tool_testing::ToolRun;
using transfer::Encryption;

class MailToolTest : public TransferTest {
protected:
    ScopedEnv noBus_{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};

    ToolRun Mail(std::vector<std::string> args) {
        args.insert(args.begin(), ZYVQWK_MAIL);
        return RunTool(args, home_.path());
    }
    void Netrc(const std::string& password) {
        home_.Write("home/.netrc", "machine 127.0.0.1 login sysop password " + password + "\n", 0600);
    }
    static void ExpectOneLineFailure(const ToolRun& run, const std::string& reason) {
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_EQ(run.err.rfind("zyvqwk-mail: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("secret"), std::string::npos) << run.err;
    }
};

TEST_F(MailToolTest, GetStoresThePacketAndSendUploadsTheReplyPacket) {
    const std::string packet = PacketBytes(40000);
    home_.Write("board/VERT.QWK", packet);
    auto server = Ftp();
    ASSERT_TRUE(transfer::SaveBoards({BoardOn(*server, "ftp")}).ok());
    Netrc("secret");

    ToolRun get = Mail({"get", "Vert"});
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, (packets() / "VERT.QWK").string() + "\n");
    EXPECT_EQ(get.err, "") << "no progress when standard error is no terminal";
    EXPECT_EQ(ReadFile(packets() / "VERT.QWK"), packet);

    ToolRun nothing = Mail({"send", "Vert"});
    ExpectOneLineFailure(nothing, "Vert: there is no reply packet " + (packets() / "VERT.REP").string());

    home_.Write("data/zyvqwk/packets/VERT.REP", ZipLike(300, 'r'));
    ToolRun send = Mail({"send", "vert"});
    EXPECT_EQ(send.status, 0) << send.err;
    EXPECT_TRUE(std::regex_match(send.out, std::regex(".*/packets/sent/VERT-\\d{8}-\\d{6}\\.REP\n"))) << send.out;
    EXPECT_EQ(ReadFile(root() / "VERT.REP"), ZipLike(300, 'r'));
    EXPECT_FALSE(fs::exists(packets() / "VERT.REP"));
}

TEST_F(MailToolTest, FailuresAreOneLineNamingTheBoard) {
    auto server = Ftp();
    ASSERT_TRUE(transfer::SaveBoards({BoardOn(*server, "ftp")}).ok());

    ExpectOneLineFailure(Mail({"get", "Vert"}), "Vert: no password for sysop at 127.0.0.1");
    Netrc("wrong");
    ExpectOneLineFailure(Mail({"get", "Vert"}), "Getting mail from Vert failed: the board refused");
    ExpectOneLineFailure(Mail({"get", "Fido"}), "there is no board named \"Fido\"");
    EXPECT_FALSE(fs::exists(packets() / "VERT.QWK"));

    home_.Write("config/zyvqwk/boards.ini", "[Board Disk]\nBBSID=D\nPacket URL=file:///tmp/D.QWK\nUser=joe\n");
    ExpectOneLineFailure(Mail({"get", "Disk"}), "Disk: the packet URL is a file:// URL; that scheme is not supported");

    for (std::vector<std::string> wrong : {std::vector<std::string>{}, {"get"}, {"fetch", "Vert"}, {"get", "a", "b"}}) {
        ToolRun usage = Mail(wrong);
        EXPECT_EQ(usage.status, 2);
        EXPECT_EQ(usage.err, "Usage: zyvqwk-mail get|send BOARD\n");
    }
    ToolRun help = Mail({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("~/.netrc"), std::string::npos);
}

// The tool never agrees to send a password in clear, and says why it stops.
TEST_F(MailToolTest, ABoardWithoutTlsIsRefusedBeforeThePasswordGoes) {
    home_.Write("board/VERT.QWK", PacketBytes(4000));
    auto server = Ftp(LogTo());
    for (Encryption encryption : {Encryption::Required, Encryption::IfOffered}) {
        SCOPED_TRACE(transfer::EncryptionName(encryption));
        ASSERT_TRUE(transfer::SaveBoards({BoardOn(*server, "ftp", encryption)}).ok());
        Netrc("secret");
        ExpectOneLineFailure(Mail({"get", "Vert"}), "Getting mail from Vert failed: the board offers no TLS");
    }
    EXPECT_EQ(ServerLog().find("PASS"), std::string::npos) << ServerLog();
    EXPECT_FALSE(fs::exists(packets() / "VERT.QWK"));

    transfer::Board agreed = BoardOn(*server, "ftp", Encryption::IfOffered);
    agreed.clearPasswordAgreed = true;
    ASSERT_TRUE(transfer::SaveBoards({agreed}).ok());
    EXPECT_EQ(Mail({"get", "Vert"}).status, 0);
}

TEST_F(MailToolTest, ANetrcOthersMayReadIsNotUsed) {
    auto server = Ftp();
    ASSERT_TRUE(transfer::SaveBoards({BoardOn(*server, "ftp")}).ok());
    home_.Write("home/.netrc", "machine 127.0.0.1 login sysop password secret\n", 0644);
    ExpectOneLineFailure(Mail({"get", "Vert"}),
                         "Vert: no password for sysop at 127.0.0.1: ~/.netrc may be read or changed by others (mode 644)");
    EXPECT_FALSE(fs::exists(packets() / "VERT.QWK"));
}

}  // namespace
}  // namespace transfer_testing
