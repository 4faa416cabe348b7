/*
 * Real downloads and uploads run against a local board server, with the result judged by its
 * outcome, its message and the files left behind. Most tests follow one path: put files in the
 * scratch home, start a server, build a board from it with BoardOn, make one transfer, then
 * compare the whole packet directory with what is expected. The server has to exist before the
 * board, because the board's addresses come from it. Table-driven tests share one scratch home
 * between their rows, so each row resets the state it depends on. The last tests look at password
 * choice and at the libcurl wrapper, partly with no server at all.
 */
#include "transfer/Transfer.h"

#include <sys/mount.h>

#include <cstring>
#include <regex>

#include "platform/Settings.h"
#include "transfer/CurlEasy.h"
#include "transfer/Passwords.h"
#include "transfer/TransferFixture.h"

namespace transfer_testing {
namespace {

using transfer::Outcome;

TEST_F(TransferTest, GetStoresThePacketAndKeepsThePreviousOneAsQw0) {
    // A download is opened before it is stored, so the fresh packet must be a real one. The old
    // packet is only renamed, and bytes that merely look like a ZIP are enough for it.
    const std::string fresh = PacketBytes(300000, 'n');
    home_.Write("board/VERT.QWK", fresh);
    home_.Write("data/zyvqwk/packets/VERT.QWK", ZipLike(100, 'o'));
    auto server = Ftp();
    std::vector<transfer::Progress> seen;
    transfer::TransferOptions options = WithPassword();
    options.progress = [&](const transfer::Progress& p) { seen.push_back(p); };

    transfer::TransferResult result = transfer::GetPacket(BoardOn(*server, "ftp"), options);

    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(result.path, packets() / "VERT.QWK");
    EXPECT_EQ(result.bytes, fresh.size());
    // Comparing the whole directory also catches a leftover temporary file, which a check of the
    // two names alone would let through.
    EXPECT_EQ(Contents(packets()), (std::map<std::string, std::string>{{"VERT.QWK", Summary(fresh)}, {"VERT.QW0", Summary(ZipLike(100, 'o'))}}));
    ASSERT_FALSE(seen.empty());
    // The last progress report has to carry the full size, so a display fed by it ends at the
    // total.
    EXPECT_EQ(seen.back().bytes, fresh.size());
}

TEST_F(TransferTest, SendUploadsTheReplyPacketThenMovesItIntoSent) {
    // Sending works with bytes that only begin like a ZIP: the server stores them as they come and
    // the test compares them byte for byte.
    const std::string replies = ZipLike(5000, 'r');
    home_.Write("data/zyvqwk/packets/VERT.REP", replies);
    auto server = Ftp();
    transfer::Board board = BoardOn(*server, "ftp");

    transfer::TransferResult result =
        transfer::SendReplyPacket(board, transfer::ReplyPacketPathFor(board), WithPassword());

    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(ReadFile(root() / "VERT.REP"), replies);
    EXPECT_FALSE(fs::exists(packets() / "VERT.REP"));
    EXPECT_EQ(result.path.parent_path(), packets() / "sent");
    // The sent copy is named with eight digits, a hyphen and six digits after the packet name, so
    // later packets of the same board can lie beside it.
    EXPECT_TRUE(std::regex_match(result.path.filename().string(), std::regex(R"(VERT-\d{8}-\d{6}\.REP)")))
        << result.path;
    EXPECT_EQ(ReadFile(result.path), replies);
}

TEST_F(TransferTest, HttpsWithAVerifiedCertificateGetsAndSends) {
    const std::string packet = PacketBytes(70000);
    home_.Write("board/VERT.QWK", packet);
    home_.Write("data/zyvqwk/packets/VERT.REP", ZipLike(900, 'r'));
    // Starting the TLS server also makes the certificate files, among them the ca.pem that BoardOn
    // names as the board's authority. Without that authority the transfer ends in
    // CertificateRefused.
    auto server = Https();
    transfer::Board board = BoardOn(*server, "https");

    transfer::TransferResult got = transfer::GetPacket(board, WithPassword());
    ASSERT_TRUE(got.ok()) << got.message;
    EXPECT_EQ(ReadFile(packets() / "VERT.QWK"), packet);
    transfer::TransferResult sent = transfer::SendReplyPacket(board, packets() / "VERT.REP", WithPassword());
    ASSERT_TRUE(sent.ok()) << sent.message;
    EXPECT_EQ(ReadFile(root() / "VERT.REP"), ZipLike(900, 'r'));
}

// Each failure leaves the packet directory exactly as it was and says why,
// naming the board, in one line without the password.
TEST_F(TransferTest, AFailedGetChangesNothingAndSaysWhy) {
    struct Case {
        const char* what;
        const char* scheme;
        // An empty string is not the same as nullptr: it puts a file of no bytes on the board. The
        // word "zip" stands for ZipLike(size), and other text would be served literally.
        const char* served;  // nullptr: no packet on the board
        std::size_t size;
        std::vector<std::string> serverOptions;
        const char* password;
        bool trustCertificate;
        Outcome outcome;
        // Text the message must contain. An empty reason matches whatever the message says, since
        // find("") returns 0; those rows check the outcome and the form of the message.
        const char* reason;
    };
    const Case cases[] = {
        {"wrong password", "ftp", "zip", 1000, {}, "wrong", true, Outcome::LoginDenied, "refused the user name or password"},
        {"wrong password https", "https", "zip", 1000, {}, "wrong", true, Outcome::LoginDenied, "refused the user name or password"},
        {"no packet waiting", "ftp", nullptr, 0, {}, "secret", true, Outcome::Failed, "no packet is waiting"},
        {"no packet waiting https", "https", nullptr, 0, {}, "secret", true, Outcome::Failed, "no packet is waiting"},
        {"an empty answer", "ftp", "", 0, {}, "secret", true, Outcome::Failed, "empty answer"},
        {"dropped half way", "ftp", "zip", 2000000, {"--drop-after", "300000"}, "secret", true, Outcome::Failed, ""},
        {"dropped half way https", "https", "zip", 2000000, {"--drop-after", "300000"}, "secret", true, Outcome::Failed, ""},
        {"no progress", "ftp", "zip", 2000000, {"--stall-after", "4"}, "secret", true, Outcome::Failed, "nothing arrived for 1 seconds"},
        {"certificate that does not verify", "https", "zip", 1000, {}, "secret", false, Outcome::CertificateRefused, "certificate is not signed by a certificate authority this computer trusts"},
    };
    const std::string old = ZipLike(64, 'o');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The board's directory is emptied for each row, otherwise the "no packet waiting" rows
        // would be served the packet of the row before.
        fs::remove_all(root());
        fs::create_directories(root());
        // The null test comes first because building a std::string from nullptr is undefined.
        if (c.served) home_.Write("board/VERT.QWK", std::string(c.served) == "zip" ? ZipLike(c.size) : c.served);
        fs::remove_all(packets());
        home_.Write("data/zyvqwk/packets/VERT.QWK", old);
        auto server = std::string(c.scheme) == "ftp" ? Ftp(c.serverOptions) : Https(c.serverOptions);
        transfer::TransferOptions options = WithPassword(c.password);
        // One second keeps the stalled row short, and it is the number its expected reason quotes:
        // "nothing arrived for 1 seconds".
        options.stallSeconds = 1;
        transfer::Board board = BoardOn(*server, c.scheme);
        // Without the test's authority the server's certificate has no known signer, so the same
        // server that passes elsewhere is refused here.
        if (!c.trustCertificate) board.caFile.clear();

        transfer::TransferResult result = transfer::GetPacket(board, options);

        EXPECT_EQ(result.outcome, c.outcome) << result.message;
        // rfind with position 0 can match only at the start, so this is a "begins with" test.
        EXPECT_EQ(result.message.rfind("Getting mail from Vert failed: ", 0), 0u) << result.message;
        EXPECT_NE(result.message.find(c.reason), std::string::npos) << result.message;
        EXPECT_EQ(result.message.find('\n'), std::string::npos);
        EXPECT_EQ(result.message.find("secret"), std::string::npos);
        // One untouched file means that no partial download was left and that the old packet was
        // not renamed to VERT.QW0.
        EXPECT_EQ(Contents(packets()), (std::map<std::string, std::string>{{"VERT.QWK", Summary(old)}}));
    }
}

// An answer that does not open as a packet never takes the place of
// VERT.QWK: it is kept aside under a name of its own, and the error says why.
TEST_F(TransferTest, AnAnswerThatIsNoPacketIsKeptAsideAndThePacketsStay) {
    packetbuilder::PacketBuilder noMessages("VERT");
    // This archive opens as a ZIP but lacks the messages, which separates "cannot be unpacked"
    // from "unpacked, yet no packet".
    noMessages.Conference(0, "Main").Without("MESSAGES.DAT");
    ASSERT_TRUE(noMessages.WriteQwk(home_ / "no-messages.qwk").ok());
    struct Case {
        const char* what;
        const char* scheme;
        std::string served;
        const char* reason;
    };
    // The empty ZIP is an end record alone: 4 signature bytes and 18 zeros, so its message must
    // say "(22 bytes)".
    const Case cases[] = {
        {"PK and junk", "ftp", ZipLike(5000), "unpack"},
        {"a ZIP without MESSAGES.DAT", "ftp", ReadFile(home_ / "no-messages.qwk"), "holds no MESSAGES.DAT"},
        {"an empty ZIP", "ftp", std::string("PK\x05\x06", 4) + std::string(18, '\0'), "unpack"},
        {"an error page", "https", "<html>No mail today</html>", "unpack"},
    };
    // Different seeds give the two packets different digests, so a swap of VERT.QWK and VERT.QW0
    // would show.
    const std::string current = PacketBytes(3000, 'c');
    const std::string previous = PacketBytes(3000, 'p');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the rejected file of the row before; the count of one extra file below
        // relies on it.
        fs::remove_all(packets());
        home_.Write("data/zyvqwk/packets/VERT.QWK", current);
        home_.Write("data/zyvqwk/packets/VERT.QW0", previous);
        home_.Write("board/VERT.QWK", c.served);
        auto server = std::string(c.scheme) == "ftp" ? Ftp() : Https();

        transfer::TransferResult result = transfer::GetPacket(BoardOn(*server, c.scheme), WithPassword());

        EXPECT_EQ(result.outcome, Outcome::Failed);
        std::map<std::string, std::string> files = Contents(packets());
        // operator[] adds an empty entry for a file that is gone, so a lost packet shows up as a
        // failed comparison. Erasing both names then leaves just what the download added.
        EXPECT_EQ(files["VERT.QWK"], Summary(current));
        EXPECT_EQ(files["VERT.QW0"], Summary(previous));
        files.erase("VERT.QWK");
        files.erase("VERT.QW0");
        // This has to be an ASSERT, since the next line reads the first entry of the map.
        ASSERT_EQ(files.size(), 1u) << result.message;
        const std::string aside = files.begin()->first;
        EXPECT_TRUE(std::regex_match(aside, std::regex(R"(VERT-\d{8}-\d{6}\.rejected)"))) << aside;
        EXPECT_EQ(files.begin()->second, Summary(c.served));
        EXPECT_EQ(result.message.rfind("Getting mail from Vert failed: the board's answer (" +
                                           std::to_string(c.served.size()) + " bytes) is not a packet (",
                                       0),
                  0u)
            << result.message;
        EXPECT_NE(result.message.find(c.reason), std::string::npos) << result.message;
        EXPECT_NE(result.message.find("; it is kept as " + (packets() / aside).string()), std::string::npos) << result.message;
        // The message may name the final file but not the temporary name the download was written
        // under.
        EXPECT_EQ(result.message.find(".part-"), std::string::npos) << result.message;
    }
}

// A download stops at the largest size, whether the server announces its
// size or sends without end, and leaves nothing behind.
TEST_F(TransferTest, ADownloadStopsAtTheLargestSize) {
    // The filler does not compress, so the packet stays near 3 MB and well above the 1 MB limit.
    // Filler that compressed well could slip under it.
    home_.Write("board/VERT.QWK", PacketBytes(3 << 20));
    const std::string old = ZipLike(64, 'o');
    struct Case {
        const char* what;
        const char* scheme;
        std::vector<std::string> serverOptions;
        bool fromSettings;
    };
    const Case cases[] = {
        {"announced", "ftp", {}, false},
        {"announced, the setting", "ftp", {}, true},
        {"endless", "https", {"--endless"}, false},
        {"endless, the setting", "https", {"--endless"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(packets());
        home_.Write("data/zyvqwk/packets/VERT.QWK", old);
        auto server = std::string(c.scheme) == "ftp" ? Ftp(c.serverOptions) : Https(c.serverOptions);
        transfer::TransferOptions options = WithPassword();
        // The setting counts megabytes and the option counts bytes: 1 and 1 << 20 (1048576) are
        // the same limit. Rows that use the option set the setting to 2560, so they pass only if
        // the option wins. It is written in each row because settings last from one row to the
        // next.
        settings::Write(settings::LargestDownload, c.fromSettings ? 1 : 2560);
        if (!c.fromSettings) options.largestDownload = 1 << 20;

        transfer::TransferResult result = transfer::GetPacket(BoardOn(*server, c.scheme), options);

        EXPECT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.message, "Getting mail from Vert failed: the board's answer is larger than 1 MB, the largest "
                                  "download (\"Largest Download\" in [Boards] of zyvqwk.ini); nothing was kept");
        EXPECT_EQ(Contents(packets()), (std::map<std::string, std::string>{{"VERT.QWK", Summary(old)}}));
    }
}

TEST_F(TransferTest, CancelEndsTheTransferAndChangesNothing) {
    home_.Write("board/VERT.QWK", ZipLike(1000000));
    // The throttle keeps the download running long enough for the flag to be noticed before the
    // last byte arrives.
    auto server = Ftp({"--throttle", "200000"});
    std::atomic<bool> cancel{false};
    transfer::TransferOptions options = WithPassword();
    // The options hold a pointer to the flag, so the flag must outlive the call.
    options.cancel = &cancel;
    options.progress = [&](const transfer::Progress& p) {
        // Waiting for the first bytes makes this a cancel in the middle of a transfer and not one
        // before it starts.
        if (p.bytes > 0) cancel = true;
    };

    transfer::TransferResult result = transfer::GetPacket(BoardOn(*server, "ftp"), options);

    EXPECT_EQ(result.outcome, Outcome::Cancelled) << result.message;
    EXPECT_EQ(result.message, "Getting mail from Vert failed: cancelled");
    // Contents gives an empty map for a directory that does not exist, so this holds whether or
    // not the download created it.
    EXPECT_TRUE(Contents(packets()).empty());
}

TEST_F(TransferTest, AFullDiskKeepsTheOldPacket) {
    const fs::path small = home_ / "small";
    fs::create_directories(small);
    // The 256 KB file system is too small for the 1000000 byte packet. Mounting needs privileges,
    // so an ordinary user's run skips the test.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << std::strerror(errno)
                     << "); the full-disk case needs root";
    // A local object unmounts on each way out of the test, a failed ASSERT included, and does so
    // before the fixture removes its directory. MNT_DETACH works even while something still has
    // the mount in use.
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{small};
    // Packets now go to the small file system instead of packets(). The old packet is written only
    // after the mount, which would otherwise hide it.
    settings::Write(settings::QwkPackets, small.string());
    home_.Write("small/VERT.QWK", ZipLike(64, 'o'));
    home_.Write("board/VERT.QWK", ZipLike(1000000));
    struct Case {
        const char* what;
        const char* scheme;
        std::vector<std::string> serverOptions;
        std::string reason;
    };
    // A size the server announces is checked before a byte is written.
    const Case cases[] = {
        {"announced", "ftp", {}, "the packet (1 MB) does not fit in " + small.string() + " ("},
        {"not announced", "https", {"--endless"}, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto server = std::string(c.scheme) == "ftp" ? Ftp(c.serverOptions) : Https(c.serverOptions);

        transfer::TransferResult result = transfer::GetPacket(BoardOn(*server, c.scheme), WithPassword());

        EXPECT_EQ(result.outcome, Outcome::Failed);
        EXPECT_NE(result.message.find(c.reason), std::string::npos) << result.message;
        // In the endless row bytes are written until the disk is full, so this also shows that the
        // partial file is removed again.
        EXPECT_EQ(Contents(small), (std::map<std::string, std::string>{{"VERT.QWK", Summary(ZipLike(64, 'o'))}}));
    }
}

TEST_F(TransferTest, AFailedSendKeepsTheReplyPacketWhereItWas) {
    auto server = Ftp();
    transfer::Board board = BoardOn(*server, "ftp");
    const fs::path rep = packets() / "VERT.REP";

    // Runs before the reply packet is written, because this case needs the file to be absent.
    transfer::TransferResult none = transfer::SendReplyPacket(board, rep, WithPassword());
    EXPECT_NE(none.message.find("there is no reply packet " + rep.string()), std::string::npos) << none.message;

    home_.Write("data/zyvqwk/packets/VERT.REP", ZipLike(500));
    transfer::TransferResult refused = transfer::SendReplyPacket(board, rep, WithPassword("wrong"));
    EXPECT_EQ(refused.outcome, Outcome::LoginDenied) << refused.message;
    EXPECT_EQ(refused.message.rfind("Sending replies to Vert failed: ", 0), 0u) << refused.message;
    // Contents lists subdirectories as "<dir>", so a "sent" directory made too early would fail
    // this comparison as well.
    EXPECT_EQ(Contents(packets()), (std::map<std::string, std::string>{{"VERT.REP", Summary(ZipLike(500))}}));
    EXPECT_FALSE(fs::exists(root() / "VERT.REP"));
}

TEST_F(TransferTest, WithoutAPasswordTheNetrcEntryIsUsed) {
    home_.Write("board/VERT.QWK", PacketBytes(2000));
    auto server = Ftp();
    transfer::Board board = BoardOn(*server, "ftp");
    transfer::PasswordKeeper keeper(nullptr);
    int asked = 0;
    auto ask = [&](const transfer::Board&) -> std::optional<std::string> {
        ++asked;
        return std::nullopt;
    };
    // With no ~/.netrc yet the keeper falls back to asking. The callback gives nothing, so there
    // is no choice, and asked is now 1.
    EXPECT_FALSE(keeper.PasswordFor(board, board.packetUrl, ask)) << "nothing found and nothing given";

    // The first entry is for another host and must be passed over. Mode 0600 matters, since a file
    // open to others is refused.
    home_.Write("home/.netrc", "machine example.org login x password y\nmachine 127.0.0.1 login sysop password secret\n", 0600);
    std::optional<transfer::PasswordChoice> choice = keeper.PasswordFor(board, board.packetUrl, ask);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->source, transfer::PasswordSource::Netrc);
    // The choice says where the password is but does not carry it. The options are therefore left
    // without one, and the login is looked up in ~/.netrc during the transfer.
    EXPECT_FALSE(choice->password);
    transfer::TransferOptions options;
    options.password = choice->password;
    transfer::TransferResult result = transfer::GetPacket(board, options);
    EXPECT_TRUE(result.ok()) << result.message;
    // Still 1: once the entry was found, the second look-up did not ask.
    EXPECT_EQ(asked, 1);
}

// As ftp does: a ~/.netrc that others may read or change gives no password,
// not even to libcurl's own look-up, and the reason says how to mend it.
TEST_F(TransferTest, ANetrcOthersMayReadIsNotUsed) {
    home_.Write("board/VERT.QWK", PacketBytes(2000));
    auto server = Ftp();
    transfer::Board board = BoardOn(*server, "ftp");
    board.user.clear();  // the login would come from ~/.netrc too
    transfer::PasswordKeeper keeper(nullptr);
    // The modes cover reading by group and others, reading by the group alone, and writing by
    // others without reading. The trace prints them in decimal, so 0640 appears as 416.
    for (int mode : {0644, 0640, 0602}) {
        SCOPED_TRACE(mode);
        home_.Write("home/.netrc", "machine 127.0.0.1 login sysop password secret\n", mode);
        EXPECT_NE(transfer::NetrcRefusal().find("chmod 600 ~/.netrc"), std::string::npos) << transfer::NetrcRefusal();
        EXPECT_FALSE(transfer::NetrcHasEntry(board, board.packetUrl));
        EXPECT_EQ(transfer::GetPacket(board, {}).outcome, Outcome::LoginDenied) << "logged in as anonymous, refused";
    }
    // The content is the same as in the loop, so the mode alone decides between refusal and login.
    home_.Write("home/.netrc", "machine 127.0.0.1 login sysop password secret\n", 0600);
    EXPECT_EQ(transfer::NetrcRefusal(), "");
    EXPECT_TRUE(transfer::GetPacket(board, {}).ok());
}

TEST_F(TransferTest, AnAskedPasswordIsKeptInMemoryUntilTheBoardRefusesIt) {
    // No server is started here; the addresses only serve the keeper's look-ups and nothing
    // connects to them.
    transfer::Board board{"Vert", "VERT", "ftp://127.0.0.1:1/VERT.QWK", "", "sysop", true};
    transfer::PasswordKeeper keeper(nullptr);
    std::vector<std::string> answers{"first", "second"};
    auto ask = [&](const transfer::Board&) -> std::optional<std::string> {
        // Answers are used up in order, so the value returned tells how often the keeper has
        // asked.
        std::string answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    auto first = keeper.PasswordFor(board, board.packetUrl, ask);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->source, transfer::PasswordSource::Asked);
    // Accepting the password is what puts it in memory. The next look-up must then give "first"
    // again; a new question would have given "second".
    keeper.Accepted(board, *first);
    auto again = keeper.PasswordFor(board, board.packetUrl, ask);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->source, transfer::PasswordSource::Memory);
    EXPECT_EQ(again->password, "first");
    // Refusing drops the remembered password, so the look-up after it asks again and gets
    // "second".
    EXPECT_EQ(keeper.Refused(board, *again), "") << "a password typed is simply asked again";
    EXPECT_EQ(keeper.PasswordFor(board, board.packetUrl, ask)->password, "second");

    transfer::Board anonymous{"Open", "OPEN", "ftp://127.0.0.1:1/OPEN.QWK", "", "", false};
    // Both answers are spent by now, and the callback would read from an empty vector, so the
    // keeper has to decide without asking.
    EXPECT_EQ(keeper.PasswordFor(anonymous, anonymous.packetUrl, ask)->source, transfer::PasswordSource::NotNeeded);
}

// An option libcurl refuses stops the transfer before it starts, naming it.
TEST(CurlEasyTest, ARefusedOptionFailsThePerformNamingIt) {
    transfer::CurlEasy easy;
    ASSERT_TRUE(easy);
    easy.Set(CURLOPT_URL, "ftp://127.0.0.1:1/VERT.QWK");
    // 99 is not a level libcurl knows for this option, so setting it fails. Set returns nothing to
    // check here; the failure comes out in Perform.
    easy.Set(CURLOPT_USE_SSL, 99L);
    // A valid option set afterwards must not wipe out the earlier refusal.
    easy.Set(CURLOPT_NOSIGNAL, 1L);
    const CURLcode code = easy.Perform();
    // This is the code of the refused option. Had the transfer been tried, the result would have
    // been a connection error instead.
    EXPECT_EQ(code, CURLE_BAD_FUNCTION_ARGUMENT);
    EXPECT_EQ(easy.Reason(code).rfind("libcurl refused the option USE_SSL", 0), 0u) << easy.Reason(code);
}

}  // namespace
}  // namespace transfer_testing
