// zyvqwk-mail run as a program against the local FTP server, with the
// password in ~/.netrc and no secret store (no session bus).
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include "packet/BuiltinArchiver.h"
#include "platform/Files.h"
#include "platform/Process.h"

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
        EXPECT_EQ(usage.err.rfind("Usage: zyvqwk-mail get|send BOARD\n       zyvqwk-mail post PACKET.QWK", 0), 0u)
            << usage.err;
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

// The first name in `directory` that matches `pattern`; empty when none.
fs::path Matching(const fs::path& directory, const std::regex& pattern) {
    for (const auto& entry : fs::directory_iterator(directory))
        if (std::regex_match(entry.path().filename().string(), pattern)) return entry.path();
    return {};
}

// zyvqwk-mail killed half way through a download leaves its file; the next
// run removes it before it begins, and leaves the user's files alone.
TEST_F(MailToolTest, ARunKilledMidDownloadLeavesAFileTheNextRunRemoves) {
    const std::string packet = PacketBytes(2000000);
    home_.Write("board/VERT.QWK", packet);
    auto server = Ftp({"--throttle", "300000"});
    ASSERT_TRUE(transfer::SaveBoards({BoardOn(*server, "ftp")}).ok());
    Netrc("secret");
    home_.Write("data/zyvqwk/packets/VERT.QWK.part-keep12", "the user's");
    home_.Write("data/zyvqwk/packets/.VERT.QWK.partial", "the user's");
    const std::regex part(R"(\.VERT\.QWK\.part-[A-Za-z0-9]{6})");

    std::string error;
    auto killed = platform::ChildProcess::Start({ZYVQWK_MAIL, "get", "Vert"}, home_.path(), &error);
    ASSERT_NE(killed, nullptr) << error;
    fs::path left;
    for (int i = 0; i < 2000 && !killed->HasEnded(); ++i) {
        left = Matching(packets(), part);
        if (!left.empty() && fs::file_size(left) > 100000) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    killed->Kill();
    killed->WaitForEnd();
    ASSERT_FALSE(left.empty()) << "the download had begun";
    ASSERT_TRUE(fs::exists(left)) << "a killed run cannot remove its file";

    auto fast = Ftp();
    ASSERT_TRUE(transfer::SaveBoards({BoardOn(*fast, "ftp")}).ok());
    ToolRun next = Mail({"get", "Vert"});

    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(Contents(packets()), (std::map<std::string, std::string>{{"VERT.QWK", Summary(packet)},
                                                                       {"VERT.QWK.part-keep12", Summary("the user's")},
                                                                       {".VERT.QWK.partial", Summary("the user's")}}));
}

// The built-in packer's archive and a reply file written atomically, each
// left by a process killed while it wrote them (the program's own code, run
// in a child of the test), go at the next start of zyvqwk-mail.
TEST_F(MailToolTest, APackingOrWritingKilledHalfWayIsCleanedAtTheNextStart) {
    std::string bytes(16 << 20, '\0');
    std::uint32_t state = 5;
    for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 23);
    home_.Write("data/zyvqwk/packets/VERT.MSG", bytes);
    struct Case {
        const char* what;
        std::regex left;
        std::function<void()> work;
    };
    const fs::path packets = this->packets();
    const Case cases[] = {
        {"packing", std::regex(R"(VERT\.REP\.[A-Za-z0-9]{6})"),
         [&] { (void)packet::PackFile(packets / "VERT.REP", packets / "VERT.MSG"); }},
        {"writing", std::regex(R"(\.VERT\.MSG\.[0-9]+\.[0-9]+\.[0-9]+\.tmp)"),
         [&] { (void)platform::WriteFileAtomically(packets / "VERT.MSG", bytes); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The child is killed the moment its file appears.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(::inotify_add_watch(watch, packets.c_str(), IN_CREATE), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            c.work();
            ::_exit(0);
        }
        fs::path left;
        alignas(inotify_event) char events[4096];
        while (left.empty()) {
            const ssize_t n = ::read(watch, events, sizeof events);
            if (n <= 0) break;
            for (char* at = events; at < events + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len && std::regex_match(std::string(event->name), c.left)) left = packets / event->name;
                at += sizeof(inotify_event) + event->len;
            }
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(watch);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child was killed before it was done";
        ASSERT_TRUE(fs::exists(left)) << left;

        ToolRun next = Mail({"get", "Nowhere"});

        EXPECT_EQ(next.status, 1) << next.err;
        EXPECT_FALSE(fs::exists(left)) << left;
        EXPECT_EQ(ReadFile(packets / "VERT.MSG"), bytes);
        EXPECT_FALSE(fs::exists(packets / "VERT.REP"));
    }
}

}  // namespace
}  // namespace transfer_testing
