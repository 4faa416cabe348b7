#include "transfer/Boards.h"

#include "platform/Settings.h"
#include "platform/TestDirectory.h"

namespace transfer {
namespace {

using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TestDirectory;

class BoardsTest : public ::testing::Test {
protected:
    TestDirectory home_;
    ScopedEnv config_{"XDG_CONFIG_HOME", (home_ / "config").string()};
    ScopedEnv data_{"XDG_DATA_HOME", (home_ / "data").string()};
};

TEST_F(BoardsTest, TheFileKeepsOneSectionPerBoardWithItsKeys) {
    Board vert{"Vert", "VERT", "ftp://bbs.example.org/VERT.QWK", "ftp://bbs.example.org/VERT.REP", "joe", true};
    vert.encryption = Encryption::IfOffered;
    vert.clearPasswordAgreed = true;
    vert.caFile = "/etc/vert-ca.pem";
    vert.pinnedPublicKey = "sha256//AAAA";
    Board dove{"Dove Net", "DOVE", "https://dove.example/DOVE.QWK", "", "", false};
    ASSERT_TRUE(SaveBoards({vert, dove}).ok());
    EXPECT_EQ(ReadFile(home_ / "config/zyvqwk/boards.ini"),
              "[Board Vert]\nBBSID=VERT\nPacket URL=ftp://bbs.example.org/VERT.QWK\n"
              "Reply URL=ftp://bbs.example.org/VERT.REP\nUser=joe\nRemember Password=1\n"
              "Encryption=if offered\nClear Password Agreed=1\nCA File=/etc/vert-ca.pem\n"
              "Pinned Public Key=sha256//AAAA\n\n"
              "[Board Dove Net]\nBBSID=DOVE\nPacket URL=https://dove.example/DOVE.QWK\n"
              "Reply URL=\nUser=\nRemember Password=0\nEncryption=required\n");
    EXPECT_EQ(LoadBoards(), (std::vector<Board>{vert, dove}));
    EXPECT_EQ(FindBoard("dove net"), dove);
    EXPECT_FALSE(FindBoard("Fido"));
}

TEST_F(BoardsTest, AKeyFileIsKeptForTheBoardThatHasOne) {
    Board plain{"Vert", "VERT", "sftp://bbs.example.org/VERT.QWK"};
    Board keyed{"Dove", "DOVE", "sftp://dove.example/DOVE.QWK", "", "joe"};
    keyed.keyFile = "~/.ssh/dove_ed25519";
    ASSERT_TRUE(SaveBoards({plain, keyed}).ok());
    const std::string text = ReadFile(home_ / "config/zyvqwk/boards.ini");
    EXPECT_EQ(text.find("Key File"), text.rfind("Key File=~/.ssh/dove_ed25519\n")) << text;
    EXPECT_EQ(LoadBoards(), (std::vector<Board>{plain, keyed}));
}

TEST_F(BoardsTest, HandWrittenFilesAreReadAsTheProfileRulesSay) {
    home_.Write("config/zyvqwk/boards.ini",
                "; my boards\n[Other]\nBBSID=X\n[board  Mystic Place ]\n bbsid = MYST\n"
                "Packet URL = ftps://m.example/MYST.QWK\nRemember Password=7\n");
    std::vector<Board> boards = LoadBoards();
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].name, "Mystic Place");
    EXPECT_EQ(boards[0].bbsId, "MYST");
    EXPECT_EQ(boards[0].packetUrl, "ftps://m.example/MYST.QWK");
    EXPECT_TRUE(boards[0].rememberPassword);
}

// A board written before the key existed goes on as it went (no TLS on
// ftp://); a value the program does not know asks for TLS.
TEST_F(BoardsTest, EncryptionIsReadAsWrittenAndAnOldBoardKeepsItsWay) {
    const std::pair<const char*, Encryption> cases[] = {
        {"", Encryption::None},           {"Encryption=none\n", Encryption::None},
        {"Encryption=If Offered\n", Encryption::IfOffered}, {"Encryption=required\n", Encryption::Required},
        {"Encryption=always\n", Encryption::Required},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        home_.Write("config/zyvqwk/boards.ini", std::string("[Board V]\nBBSID=V\nPacket URL=ftp://h/V.QWK\n") + line);
        ASSERT_EQ(LoadBoards().size(), 1u);
        EXPECT_EQ(LoadBoards()[0].encryption, expected);
        EXPECT_FALSE(LoadBoards()[0].clearPasswordAgreed);
    }
    EXPECT_EQ(Board().encryption, Encryption::Required) << "a new board";
}

TEST_F(BoardsTest, ABoardIsCheckedBeforeItIsUsed) {
    struct Case {
        const char* what;
        Board board;
        bool forSending;
        const char* expected;  // "" when fine
    };
    const Case cases[] = {
        {"complete", {"V", "VERT", "sftp://h/VERT.QWK", "sftp://h/VERT.REP", "u", false}, true, ""},
        {"no reply URL to get", {"V", "VERT", "https://h/q/VERT.QWK", "", "u", false}, false, ""},
        {"no reply URL to send", {"V", "VERT", "https://h/VERT.QWK", "", "u", false}, true, "reply URL is missing"},
        {"no name", {"", "VERT", "ftp://h/VERT.QWK", "", "", false}, false, "needs a name"},
        {"bracket in name", {"a]b", "VERT", "ftp://h/VERT.QWK", "", "", false}, false, "needs a name"},
        {"no BBS id", {"V", "", "ftp://h/VERT.QWK", "", "", false}, false, "BBS identifier is missing"},
        {"plain http", {"V", "VERT", "http://h/VERT.QWK", "", "", false}, false, ""},
        {"file://", {"V", "VERT", "file:///etc/passwd", "", "", false}, false, "is a file:// URL; that scheme is not supported"},
        {"gopher reply", {"V", "VERT", "ftp://h/VERT.QWK", "gopher://h/VERT.REP", "", false}, false, "reply URL is a gopher:// URL"},
        {"password in URL", {"V", "VERT", "ftp://u:pw@h/VERT.QWK", "", "", false}, false, "holds a password"},
        {"directory", {"V", "VERT", "ftp://h/", "", "", false}, false, "must name a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Status status = CheckBoard(c.board, c.forSending);
        if (*c.expected == '\0') {
            EXPECT_TRUE(status.ok()) << status.message();
        } else {
            EXPECT_NE(status.message().find(c.expected), std::string::npos) << status.message();
            EXPECT_EQ(status.message().find("pw"), std::string::npos);
        }
    }
}

TEST_F(BoardsTest, ShownUrlsCarryNoUserOrPassword) {
    EXPECT_EQ(DisplayUrl("ftp://joe:hunter2@bbs.example.org:2121/VERT.QWK"), "ftp://bbs.example.org:2121/VERT.QWK");
    EXPECT_EQ(DisplayUrl("not a url joe:hunter2@host"), "not a url joe:hunter2@host");
    EXPECT_EQ(DisplayUrl("zz://joe:hunter2@host/x").find("hunter2"), std::string::npos);
    EXPECT_TRUE(SendsPasswordInClear("FTP://h/V.QWK"));
    EXPECT_FALSE(SendsPasswordInClear("ftps://h/V.QWK"));
    EXPECT_EQ(UrlHost("sftp://joe@bbs.example.org:22/V.QWK"), "bbs.example.org");
}

TEST_F(BoardsTest, PacketsGoToTheQwkPacketsDirectoryOrTheDataDirectory) {
    Board board{"V", "VE/RT", "ftp://h/VERT.QWK", "", "", false};
    EXPECT_EQ(PacketPathFor(board), home_ / "data/zyvqwk/packets/VE_RT.QWK");
    EXPECT_EQ(ReplyPacketPathFor(board), home_ / "data/zyvqwk/packets/VE_RT.REP");
    settings::Write(settings::QwkPackets, (home_ / "mail").string());
    settings::Write(settings::ReplyPackets, (home_ / "out").string());
    EXPECT_EQ(PacketPathFor(board), home_ / "mail/VE_RT.QWK");
    EXPECT_EQ(PreviousPacketPathFor(board), home_ / "mail/VE_RT.QW0");
    EXPECT_EQ(ReplyPacketPathFor(board), home_ / "out/VE_RT.REP");
}

}  // namespace
}  // namespace transfer
