// http:// and https:// boards speak the web QWK protocol, against a server
// of the test's own that answers as Synchronet's web server does
// (board_server.py http|https): basic authentication on the first request,
// the packet acknowledged by a POST of its length, the reply packet POSTed.
#include <random>
#include <tuple>

#include "transfer/TransferFixture.h"

namespace transfer_testing {
namespace {

using transfer::Encryption;
using transfer::Outcome;
using transfer::Phase;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A reply packet of every byte value, line ends and NULs among them.
std::string BinaryBytes(std::size_t size) {
    // The seed is fixed and the standard defines the output of mt19937, so each run sends the same
    // bytes and a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes = "PK\x03\x04\r\n\0\x1a";
    while (bytes.size() < size) bytes += static_cast<char>(random() & 0xFF);
    return bytes;
}

// Runs one GetPacket for each scheme against a live server, then compares three views of it: the
// stored file, the server's log and the board's own directory.
TEST_F(TransferTest, AWebBoardsPacketIsStoredThenAcknowledgedByItsLength) {
    for (const char* scheme : {"http", "https"}) {
        SCOPED_TRACE(scheme);
        // The log is compared as a whole further down, so neither it nor the stored packet may
        // carry over from the turn before.
        fs::remove(home_ / "server.log");
        fs::remove_all(packets());
        const std::string packet = PacketBytes(300000, 'w');
        home_.Write("board/VERT.QWK", packet);
        auto server = Server(scheme, LogTo());
        // Over http the board has to be set to None: with Required, GetPacket refuses before the
        // password goes out, as a row of the refusal test below shows.
        transfer::Board board = BoardOn(*server, scheme, std::string(scheme) == "http" ? Encryption::None : Encryption::Required);
        std::vector<Phase> phases;
        transfer::TransferOptions options = WithPassword();
        options.progress = [&](const transfer::Progress& p) {
            // Progress may be reported many times within one phase; only a change is recorded. A
            // return to an earlier phase would be recorded too, and would then break the sorted
            // check.
            if (phases.empty() || phases.back() != p.phase) phases.push_back(p.phase);
        };

        transfer::TransferResult result = transfer::GetPacket(board, options);

        ASSERT_TRUE(result.ok()) << result.message;
        EXPECT_EQ(result.warning, "");
        EXPECT_EQ(ReadFile(packets() / "VERT.QWK"), packet);
        const std::string length = std::to_string(packet.size());
        // The exact text fixes the order of the requests, that the first one already carries the
        // credentials, and that the length acknowledged is the length stored. An extra request
        // that the server logs would fail here as well.
        EXPECT_EQ(ServerLog(), "GET /VERT.QWK credentials\nPOST /VERT.QWK?received=" + length + " credentials\nreceived " + length + "\n");
        EXPECT_FALSE(fs::exists(root() / "VERT.QWK")) << "the board let go of the packet it was told arrived";
        ASSERT_FALSE(phases.empty());
        // Phases compare by their enumerator values, so this holds only while the enum lists them
        // in the order a transfer passes through them.
        EXPECT_TRUE(std::is_sorted(phases.begin(), phases.end()));
        EXPECT_EQ(phases.back(), Phase::Acknowledging);
    }
}

// SendReplyPacket is given the packet's path and, on success, reports in result.path where the
// local copy went. The test follows the bytes to both ends: the board's directory and that copy.
TEST_F(TransferTest, AWebBoardGetsTheReplyPacketByteForByte) {
    const std::string replies = BinaryBytes(70000);
    home_.Write("data/zyvqwk/packets/VERT.REP", replies);
    auto server = Https(LogTo());
    transfer::Board board = BoardOn(*server, "https");

    transfer::TransferResult result = transfer::SendReplyPacket(board, packets() / "VERT.REP", WithPassword());

    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(ReadFile(root() / "VERT.REP"), replies);
    EXPECT_EQ(ServerLog(), "POST /VERT.REP credentials\nstored VERT.REP application/octet-stream\n");
    // The sent packet is moved, not deleted: the same bytes are at the new path and the old name
    // is free for the next reply packet.
    EXPECT_EQ(ReadFile(result.path), replies);
    EXPECT_FALSE(fs::exists(packets() / "VERT.REP"));
}

// Each failure keeps the packet directory, and the board's packet, as they
// were; the reason names the status line.
TEST_F(TransferTest, AWebBoardsRefusalKeepsTheOldPacket) {
    // One row sets up the board, the login and the encryption rule, and then names the outcome, a
    // part of the message and the whole server log expected.
    struct Case {
        const char* what;
        const char* scheme;
        // Whether the board has a packet before the call. The same flag is expected of the board
        // afterwards, since a failed transfer must not use the packet up.
        bool served;
        std::vector<std::string> options;
        const char* password;
        Encryption encryption;
        // Copied to clearPasswordAgreed. It matters in the http rows with IfOffered: without it
        // the result is NotEncrypted, with it the password is sent.
        bool agreed;
        Outcome outcome;
        const char* reason;
        // An empty log does not prove that no request was made: the 503 row gets an answer from
        // the server and still expects nothing here.
        const char* log;  // what the server saw
    };
    const Case cases[] = {
        {"wrong password", "https", true, {}, "wrong", Encryption::Required, false, Outcome::LoginDenied,
         "refused the user name or password (HTTP/1.1 401 Unauthorized)", "GET /VERT.QWK credentials\n"},
        {"no packet", "https", false, {}, "secret", Encryption::Required, false, Outcome::Failed,
         "no packet is waiting at https://127.0.0.1:", "GET /VERT.QWK credentials\n"},
        {"redirect to another scheme", "https", true, {"--redirect", "http://127.0.0.1:9/VERT.QWK"}, "secret",
         Encryption::Required, false, Outcome::Failed, "sent the request on to http://127.0.0.1:9/VERT.QWK, another scheme", ""},
        {"board busy", "https", true, {"--status", "503"}, "secret", Encryption::Required, false, Outcome::Failed,
         "the board answered \"HTTP/1.1 503 Service Unavailable\"", ""},
        {"http:// with TLS required", "http", true, {}, "secret", Encryption::Required, false, Outcome::Failed,
         "http:// sends the password unencrypted and the board's Encryption is \"required\"", ""},
        {"http:// not agreed yet", "http", true, {}, "secret", Encryption::IfOffered, false, Outcome::NotEncrypted,
         "http:// offers no TLS", ""},
        {"http:// agreed, wrong password", "http", true, {}, "WRONG", Encryption::IfOffered, true, Outcome::LoginDenied,
         "(HTTP/1.1 401 Unauthorized)", "GET /VERT.QWK credentials\n"},
    };
    const std::string old = ZipLike(64, 'o');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(home_ / "server.log");
        // Clears the board, so that the row without a packet does not find the one served to the
        // row before it.
        fs::remove_all(root());
        if (c.served) home_.Write("board/VERT.QWK", ZipLike(1000));
        fs::remove_all(packets());
        // An older packet of the same name lies in the way, so a transfer that replaced it too
        // early would be noticed.
        home_.Write("data/zyvqwk/packets/VERT.QWK", old);
        std::vector<std::string> options = LogTo();
        options.insert(options.end(), c.options.begin(), c.options.end());
        auto server = Server(c.scheme, options);
        transfer::Board board = BoardOn(*server, c.scheme, c.encryption);
        board.clearPasswordAgreed = c.agreed;

        transfer::TransferResult result = transfer::GetPacket(board, WithPassword(c.password));

        EXPECT_EQ(result.outcome, c.outcome) << result.message;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the text.
        EXPECT_EQ(result.message.rfind("Getting mail from Vert failed: ", 0), 0u) << result.message;
        EXPECT_TRUE(Has(result.message, c.reason)) << result.message;
        EXPECT_EQ(ServerLog(), c.log);
        // Compares the whole directory and not just the one file, so a partial or temporary file
        // left behind fails the test too.
        EXPECT_EQ(Contents(packets()), (std::map<std::string, std::string>{{"VERT.QWK", Summary(old)}}));
        EXPECT_EQ(fs::exists(root() / "VERT.QWK"), c.served);
    }
}

// The packet is stored whatever becomes of the acknowledgement; the user
// is told that the board may send the same messages again.
TEST_F(TransferTest, AnAcknowledgementTheBoardRefusesKeepsThePacketAndSaysSo) {
    const std::string packet = PacketBytes(5000);
    home_.Write("board/VERT.QWK", packet);
    auto server = Https({"--refuse-received"});

    transfer::TransferResult result = transfer::GetPacket(BoardOn(*server, "https"), WithPassword());

    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(ReadFile(packets() / "VERT.QWK"), packet);
    EXPECT_TRUE(Has(result.warning, "did not take its acknowledgement")) << result.warning;
    EXPECT_TRUE(Has(result.warning, "500")) << result.warning;
    // The board never accepted the acknowledgement and still holds the packet, which is why its
    // messages may come a second time.
    EXPECT_TRUE(fs::exists(root() / "VERT.QWK"));
}

TEST_F(TransferTest, AWebBoardThatRefusesTheReplyPacketKeepsItWhereItWas) {
    // Written once, before the loop. The second turn sends the same file, so it also depends on
    // the first refusal having left it in place.
    home_.Write("data/zyvqwk/packets/VERT.REP", ZipLike(900, 'r'));
    // Both tuples need one type to share a braced list. Deduction turns the string literals into
    // const char* whatever their length, so the two rows agree.
    for (const auto& [options, password, outcome, reason] :
         {std::tuple{std::vector<std::string>{"--status", "500"}, "secret", Outcome::Failed,
                     "the board answered \"HTTP/1.1 500 Internal Server Error\""},
          std::tuple{std::vector<std::string>{}, "wrong", Outcome::LoginDenied, "(HTTP/1.1 401 Unauthorized)"}}) {
        SCOPED_TRACE(reason);
        auto server = Https(options);
        transfer::TransferResult result =
            transfer::SendReplyPacket(BoardOn(*server, "https"), packets() / "VERT.REP", WithPassword(password));
        EXPECT_EQ(result.outcome, outcome) << result.message;
        EXPECT_TRUE(Has(result.message, reason)) << result.message;
        EXPECT_EQ(Contents(packets()), (std::map<std::string, std::string>{{"VERT.REP", Summary(ZipLike(900, 'r'))}}));
        EXPECT_FALSE(fs::exists(root() / "VERT.REP"));
    }
}

}  // namespace
}  // namespace transfer_testing
