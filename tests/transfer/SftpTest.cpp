// sftp against OpenSSH's sshd started by the test: key and password logins,
// and the host key checked against ~/.ssh/known_hosts.
#include <sys/stat.h>

#include "tools/ToolRun.h"
#include "testkit/SshServer.h"
#include "transfer/Passwords.h"
#include "transfer/SshKeys.h"
#include "transfer/TransferFixture.h"

namespace transfer_testing {
namespace {

using testing_support::MakeSshKey;
using testing_support::SshServer;
using transfer::Outcome;

// Only an encrypted key is asked for its passphrase, once in a run.
TEST(SshKeyTest, AnEncryptedKeyIsAskedForItsPassphraseOnce) {
    testing_support::TestDirectory directory;
    ASSERT_TRUE(MakeSshKey(directory / "open"));
    ASSERT_TRUE(MakeSshKey(directory / "locked", "open sesame"));
    ASSERT_EQ(testing_support::RunQuietly({"ssh-keygen", "-q", "-t", "rsa", "-b", "1024", "-m", "PEM", "-N", "pem phrase",
                                           "-f", (directory / "pem").string()}),
              0);
    transfer::PasswordKeeper keeper(nullptr);
    const transfer::Board board("Vert", "VERT", "sftp://127.0.0.1/VERT.QWK");
    std::vector<std::string> asked;
    auto ask = [&](const std::string& key) -> std::optional<std::string> {
        asked.push_back(key);
        return "typed";
    };
    EXPECT_EQ(keeper.PassphraseFor((directory / "open").string(), ask), std::nullopt);
    EXPECT_EQ(keeper.PassphraseFor((directory / "locked").string(), ask), "typed");
    EXPECT_EQ(keeper.PassphraseFor((directory / "pem").string(), ask), "typed");
    keeper.PassphraseAccepted(board, (directory / "locked").string(), "open sesame");
    EXPECT_EQ(keeper.PassphraseFor((directory / "locked").string(), ask), "open sesame");
    EXPECT_EQ(asked, (std::vector<std::string>{(directory / "locked").string(), (directory / "pem").string()}));
}

class SftpTest : public TransferTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "sshd logs a user in only when it runs as root";
        server_ = std::make_unique<SshServer>(home_ / "sshd");
        ASSERT_GT(server_->port(), 0) << "sshd did not start: " << server_->Log();
        ASSERT_TRUE(MakeSshKey(home_ / "home/.ssh/id_ed25519"));
        server_->Authorize(home_ / "home/.ssh/id_ed25519.pub");
    }

    transfer::Board SftpBoard(const std::string& user = "root") const {
        transfer::Board board("Vert", "VERT", server_->Url(root() / "VERT.QWK"), server_->Url(root() / "VERT.REP"), user);
        return board;
    }
    fs::path KnownHosts() const { return home_ / "home/.ssh/known_hosts"; }
    void KnowTheHost(const std::string& before = "") const {
        home_.Write("home/.ssh/known_hosts", before + server_->KnownHostsLine() + "\n", 0600);
    }

    std::unique_ptr<SshServer> server_;
};

TEST_F(SftpTest, KeysLogInAndTransferBothWays) {
    ASSERT_TRUE(MakeSshKey(home_ / "keys/board", "open sesame"));
    ASSERT_TRUE(MakeSshKey(home_ / "keys/other"));
    server_->Authorize(home_ / "keys/board.pub");
    KnowTheHost();
    struct Case {
        const char* what;
        std::string keyFile;
        const char* passphrase;  // nullptr: none given
        Outcome outcome;
        std::string logged;  // what sshd logs, or the reason
    };
    const Case cases[] = {
        {"the user's own key", "", nullptr, Outcome::Done, "Accepted publickey for root"},
        {"the board's key file with its passphrase", (home_ / "keys/board").string(), "open sesame", Outcome::Done,
         "Accepted publickey for root"},
        {"a wrong passphrase", (home_ / "keys/board").string(), "open says me", Outcome::LoginDenied,
         "keys tried: " + (home_ / "keys/board").string() + "; no password given"},
        {"a key the board does not know", (home_ / "keys/other").string(), nullptr, Outcome::LoginDenied,
         "the board refused the login"},
        {"no passphrase for an encrypted key", (home_ / "keys/board").string(), nullptr, Outcome::LoginDenied,
         "keys tried: " + (home_ / "keys/board").string() + " (no passphrase); no password given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string packet = PacketBytes(150000, c.what[0]);
        home_.Write("board/VERT.QWK", packet);
        home_.Write("data/zyvqwk/packets/VERT.REP", ZipLike(700, 'r'));
        transfer::Board board = SftpBoard();
        board.keyFile = c.keyFile;
        transfer::TransferOptions options;
        if (c.passphrase) options.keyPassphrases[c.keyFile] = c.passphrase;
        options.askHostKey = [](const std::string&, const std::string&) {
            ADD_FAILURE() << "a known host is not asked about";
            return transfer::HostKeyAnswer::Reject;
        };

        transfer::TransferResult got = transfer::GetPacket(board, options);
        transfer::TransferResult sent = transfer::SendReplyPacket(board, packets() / "VERT.REP", options);

        EXPECT_EQ(got.outcome, c.outcome) << got.message;
        EXPECT_EQ(sent.outcome, c.outcome) << sent.message;
        if (c.outcome == Outcome::Done) {
            EXPECT_EQ(ReadFile(packets() / "VERT.QWK"), packet);
            EXPECT_EQ(ReadFile(root() / "VERT.REP"), ZipLike(700, 'r'));
            EXPECT_EQ(got.keyFile, c.keyFile.empty() ? (home_ / "home/.ssh/id_ed25519").string() : c.keyFile);
            EXPECT_NE(server_->Log().find(c.logged), std::string::npos) << server_->Log();
        } else {
            EXPECT_NE(got.message.find(c.logged), std::string::npos) << got.message;
            EXPECT_EQ(got.message.find(c.passphrase ? c.passphrase : "\x01"), std::string::npos) << got.message;
            EXPECT_TRUE(fs::exists(packets() / "VERT.REP"));
        }
        fs::remove(root() / "VERT.REP");
    }
}

TEST_F(SftpTest, APasswordLogsInWhereTheKeysAreRefused) {
    // A name of this run's own: test runs on one machine at once never share it.
    const std::string name = "zyvqwk-sftp-" + std::to_string(::getpid());
    testing_support::TestUser user(name, "Secret-7");
    ASSERT_TRUE(user.Made()) << "useradd and chpasswd made no user";
    // The user the board logs in as reaches the board's files.
    ::chmod(home_.path().c_str(), 0711);
    ::chmod(root().c_str(), 0777);
    const std::string packet = PacketBytes(20000);
    home_.Write("board/VERT.QWK", packet, 0644);
    home_.Write("sshd/authorized_keys", "");  // the user's key is offered, and refused
    KnowTheHost();

    transfer::TransferResult refused = transfer::GetPacket(SftpBoard(name), WithPassword("wrong"));
    EXPECT_EQ(refused.outcome, Outcome::LoginDenied) << refused.message;
    EXPECT_NE(refused.message.find("keys tried: " + (home_ / "home/.ssh/id_ed25519").string() + "; then the password"),
              std::string::npos)
        << refused.message;
    EXPECT_FALSE(fs::exists(packets() / "VERT.QWK"));

    transfer::TransferResult got = transfer::GetPacket(SftpBoard(name), WithPassword("Secret-7"));
    ASSERT_TRUE(got.ok()) << got.message;
    EXPECT_EQ(got.keyFile, "");
    EXPECT_EQ(ReadFile(packets() / "VERT.QWK"), packet);
    EXPECT_NE(server_->Log().find("Accepted password for " + name), std::string::npos) << server_->Log();
}

TEST_F(SftpTest, AnUnknownHostKeyIsShownByItsFingerprintAndRememberedOnlyWhenAccepted) {
    const std::string fingerprint = testing_support::SshKeygenFingerprint(server_->HostKey().string() + ".pub");
    ASSERT_EQ(fingerprint.rfind("SHA256:", 0), 0u) << fingerprint;
    const std::string others = "# my hosts\nexample.org ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIBmOR0FbqBYvuxxJPyDYyWFOBvVEN2rEgqx5PAW0GmO1";
    home_.Write("home/.ssh/known_hosts", others, 0600);  // a last line without its line break
    home_.Write("board/VERT.QWK", PacketBytes(5000));
    struct Case {
        const char* what;
        std::optional<transfer::HostKeyAnswer> answer;  // nullopt: nobody to ask
        bool got;
        bool remembered;
    };
    const Case cases[] = {
        {"nobody to ask", std::nullopt, false, false},
        {"refused", transfer::HostKeyAnswer::Reject, false, false},
        {"accepted once", transfer::HostKeyAnswer::AcceptOnce, true, false},
        {"accepted and remembered", transfer::HostKeyAnswer::AcceptAndRemember, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(packets());
        std::vector<std::pair<std::string, std::string>> asked;
        transfer::TransferOptions options;
        if (c.answer)
            options.askHostKey = [&](const std::string& host, const std::string& shown) {
                asked.emplace_back(host, shown);
                return *c.answer;
            };

        transfer::TransferResult result = transfer::GetPacket(SftpBoard(), options);

        EXPECT_EQ(result.ok(), c.got) << result.message;
        EXPECT_EQ(fs::exists(packets() / "VERT.QWK"), c.got);
        if (c.answer) {
            EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"127.0.0.1", fingerprint}}));
        }
        if (!c.got) {
            EXPECT_NE(result.message.find("127.0.0.1's host key " + fingerprint), std::string::npos) << result.message;
        }
        EXPECT_EQ(ReadFile(KnownHosts()), c.remembered ? others + "\n" + server_->KnownHostsLine() + "\n" : others);
    }
    // What was written is read back: the host is known now.
    transfer::TransferResult again = transfer::GetPacket(SftpBoard(), {});
    EXPECT_TRUE(again.ok()) << again.message;
}

TEST_F(SftpTest, AChangedHostKeyIsRefusedWithoutAsking) {
    ASSERT_TRUE(MakeSshKey(home_ / "old_host_key"));
    const std::string before = "[127.0.0.1]:" + std::to_string(server_->port()) + " " +
                               testing_support::PublicKeyText(home_ / "old_host_key.pub") + "\n";
    home_.Write("home/.ssh/known_hosts", before, 0600);
    home_.Write("board/VERT.QWK", PacketBytes(5000));
    home_.Write("data/zyvqwk/packets/VERT.QWK", ZipLike(64, 'o'));
    transfer::TransferOptions options;
    int asked = 0;
    options.askHostKey = [&](const std::string&, const std::string&) {
        ++asked;
        return transfer::HostKeyAnswer::AcceptAndRemember;
    };

    transfer::TransferResult result = transfer::GetPacket(SftpBoard(), options);

    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(asked, 0);
    const std::string fingerprint = testing_support::SshKeygenFingerprint(server_->HostKey().string() + ".pub");
    EXPECT_NE(result.message.find("127.0.0.1's host key " + fingerprint + " differs from the one in " + KnownHosts().string()),
              std::string::npos)
        << result.message;
    EXPECT_EQ(ReadFile(KnownHosts()), before);
    EXPECT_EQ(Contents(packets()), (std::map<std::string, std::string>{{"VERT.QWK", Summary(ZipLike(64, 'o'))}}));
    EXPECT_EQ(server_->Log().find("Accepted"), std::string::npos) << "no login to a host whose key changed";
}

TEST_F(SftpTest, ZyvqwkMailRefusesAnUnknownOrChangedHostKeyInOneLine) {
    ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
    ASSERT_TRUE(transfer::SaveBoards({SftpBoard()}).ok());
    home_.Write("board/VERT.QWK", PacketBytes(5000));
    ASSERT_TRUE(MakeSshKey(home_ / "old_host_key"));
    const std::string fingerprint = testing_support::SshKeygenFingerprint(server_->HostKey().string() + ".pub");
    const std::string changed = "[127.0.0.1]:" + std::to_string(server_->port()) + " " +
                                testing_support::PublicKeyText(home_ / "old_host_key.pub") + "\n";
    struct Case {
        const char* what;
        std::optional<std::string> knownHosts;  // nullopt: no file
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"unknown", std::nullopt, 1, "127.0.0.1's host key " + fingerprint + " is not in " + KnownHosts().string()},
        {"changed", changed, 1, "127.0.0.1's host key " + fingerprint + " differs from the one in"},
        {"known", server_->KnownHostsLine() + "\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(KnownHosts());
        if (c.knownHosts) home_.Write("home/.ssh/known_hosts", *c.knownHosts, 0600);

        tool_testing::ToolRun run = tool_testing::RunTool({ZYVQWK_MAIL, "get", "Vert"}, home_.path());

        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 0) {
            EXPECT_EQ(run.out, (packets() / "VERT.QWK").string() + "\n");
            continue;
        }
        EXPECT_EQ(run.err.rfind("zyvqwk-mail: Getting mail from Vert failed: " + c.says, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(ReadFile(KnownHosts()), c.knownHosts.value_or("")) << "known_hosts is left as it was";
        EXPECT_FALSE(fs::exists(packets() / "VERT.QWK"));
    }
}

}  // namespace
}  // namespace transfer_testing
