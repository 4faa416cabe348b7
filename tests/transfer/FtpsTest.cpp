// ftp:// boards with explicit TLS (AUTH TLS on the same port) against
// pyftpdlib's TLS handler, with a certificate authority made by the test;
// the server's log shows which commands came, and whether encrypted.
#include "transfer/TransferFixture.h"

namespace transfer_testing {
namespace {

using transfer::Encryption;
using transfer::Outcome;
using transfer::Phase;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What openssl itself says of a certificate file: `what` is
// "fingerprint" or "pin".
std::string OpensslSays(const fs::path& certificate, const std::string& what, const fs::path& scratch) {
    const std::string out = (scratch / "openssl.out").string();
    const std::string command =
        what == "fingerprint"
            ? "openssl x509 -in '" + certificate.string() + "' -noout -fingerprint -sha256 | cut -d= -f2"
            : "openssl x509 -in '" + certificate.string() +
                  "' -pubkey -noout | openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64";
    EXPECT_EQ(std::system((command + " > '" + out + "'").c_str()), 0);
    std::string said = ReadFile(out);
    while (!said.empty() && said.back() == '\n') said.pop_back();
    return said;
}

TEST_F(TransferTest, ExplicitTlsGetsAndSendsWithNoCommandInClearButAuth) {
    const std::string fresh = PacketBytes(400000, 'n');
    home_.Write("board/VERT.QWK", fresh);
    home_.Write("data/zyvqwk/packets/VERT.REP", ZipLike(3000, 'r'));
    auto server = Ftps(LogTo());
    const transfer::Board board = BoardOn(*server, "ftp", Encryption::Required);
    std::vector<Phase> phases;
    transfer::TransferOptions options = WithPassword();
    options.progress = [&](const transfer::Progress& p) {
        if (phases.empty() || phases.back() != p.phase) phases.push_back(p.phase);
    };

    transfer::TransferResult got = transfer::GetPacket(board, options);
    ASSERT_TRUE(got.ok()) << got.message;
    EXPECT_EQ(ReadFile(packets() / "VERT.QWK"), fresh);
    transfer::TransferResult sent = transfer::SendReplyPacket(board, packets() / "VERT.REP", WithPassword());
    ASSERT_TRUE(sent.ok()) << sent.message;
    EXPECT_EQ(ReadFile(root() / "VERT.REP"), ZipLike(3000, 'r'));

    const std::string log = ServerLog();
    EXPECT_TRUE(Has(log, "AUTH clear\n")) << log;
    EXPECT_TRUE(Has(log, "PASS tls\n")) << log;
    EXPECT_TRUE(Has(log, "RETR tls\n")) << log;
    EXPECT_TRUE(Has(log, "STOR tls\n")) << log;
    // Only the request for TLS comes before it.
    std::string clear = log;
    for (std::size_t at; (at = clear.find("AUTH clear\n")) != std::string::npos;) clear.erase(at, 11);
    EXPECT_FALSE(Has(clear, " clear")) << log;
    // The phases come in order and end with the transfer.
    ASSERT_FALSE(phases.empty());
    EXPECT_TRUE(std::is_sorted(phases.begin(), phases.end()));
    EXPECT_EQ(phases.back(), Phase::Transferring);
}

// A server without TLS, or with a certificate that does not check out, ends
// the transfer before the password is sent, saying which; the packet
// directory is as it was.
TEST_F(TransferTest, NoPasswordGoesToABoardWithoutTlsOrWithAWrongCertificate) {
    ASSERT_TRUE(testing_support::MakeSignedCertificate(home_.path(), "elsewhere", "DNS:elsewhere.example"));
    ASSERT_TRUE(testing_support::MakeTestCertificate(home_.path()));  // self-signed cert.pem
    struct Case {
        const char* what;
        const char* kind;
        std::vector<std::string> options;
        Encryption encryption;
        const char* caFile;  // nullptr: the test's authority; "": the system's
        Outcome outcome;
        const char* reason;
    };
    const Case cases[] = {
        {"plain server, TLS required", "ftp", {}, Encryption::Required, nullptr, Outcome::Failed,
         "offers no TLS (it refused AUTH TLS) and its Encryption is \"required\""},
        {"plain server, TLS if offered", "ftp", {}, Encryption::IfOffered, nullptr, Outcome::NotEncrypted,
         "offers no TLS (it refused AUTH TLS), so the password would travel unencrypted"},
        {"certificate for another host", "ftps",
         {"--cert", (home_ / "elsewhere.pem").string(), "--key", (home_ / "elsewhere-key.pem").string()},
         Encryption::Required, nullptr, Outcome::CertificateRefused, "certificate is not for the host name 127.0.0.1"},
        {"authority this computer does not know", "ftps", {}, Encryption::IfOffered, "", Outcome::CertificateRefused,
         "not signed by a certificate authority this computer trusts"},
        {"CA file missing", "ftps", {}, Encryption::Required, "/nonexistent/ca.pem", Outcome::Failed,
         "the board's CA File /nonexistent/ca.pem cannot be read"},
        {"self-signed", "ftps", {"--cert", (home_ / "cert.pem").string(), "--key", (home_ / "key.pem").string()},
         Encryption::Required, nullptr, Outcome::CertificateRefused, "self-signed certificate"},
    };
    const std::string old = ZipLike(64, 'o');
    home_.Write("board/VERT.QWK", ZipLike(5000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(home_ / "server.log");
        fs::remove_all(packets());
        home_.Write("data/zyvqwk/packets/VERT.QWK", old);
        std::vector<std::string> options = LogTo();
        options.insert(options.end(), c.options.begin(), c.options.end());
        auto server = Server(c.kind, options);
        transfer::Board board = BoardOn(*server, "ftp", c.encryption);
        if (c.caFile) board.caFile = c.caFile;

        transfer::TransferResult result = transfer::GetPacket(board, WithPassword());

        EXPECT_EQ(result.outcome, c.outcome) << result.message;
        EXPECT_EQ(result.message.rfind("Getting mail from Vert failed: ", 0), 0u) << result.message;
        EXPECT_TRUE(Has(result.message, c.reason)) << result.message;
        EXPECT_TRUE(Has(result.message, "nothing was sent")) << result.message;
        EXPECT_EQ(result.certificate.has_value(), c.outcome == Outcome::CertificateRefused);
        const std::string log = ServerLog();
        EXPECT_FALSE(Has(log, "USER") || Has(log, "PASS")) << log;
        EXPECT_TRUE(Has(log, "AUTH clear")) << log;
        EXPECT_EQ(Contents(packets()), (std::map<std::string, std::string>{{"VERT.QWK", Summary(old)}}));
    }
}

TEST_F(TransferTest, AgreedToSendInClearABoardWithoutTlsIsUsedAsBefore) {
    home_.Write("board/VERT.QWK", PacketBytes(5000));
    auto server = Ftp(LogTo());
    transfer::Board board = BoardOn(*server, "ftp", Encryption::IfOffered);
    board.clearPasswordAgreed = true;

    transfer::TransferResult result = transfer::GetPacket(board, WithPassword());

    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_TRUE(Has(ServerLog(), "PASS clear")) << ServerLog();
}

// The certificate refused is shown as openssl shows it; once trusted, its
// public key is pinned for the board, and another key is refused again.
TEST_F(TransferTest, ASelfSignedCertificateCanBeTrustedByItsPinnedKey) {
    ASSERT_TRUE(testing_support::MakeTestCertificate(home_.path()));
    const std::string packet = PacketBytes(5000);
    home_.Write("board/VERT.QWK", packet);
    auto server = Ftps({"--cert", (home_ / "cert.pem").string(), "--key", (home_ / "key.pem").string()});
    transfer::Board board = BoardOn(*server, "ftp", Encryption::Required);
    board.caFile.clear();

    transfer::TransferResult refused = transfer::GetPacket(board, WithPassword());
    ASSERT_EQ(refused.outcome, Outcome::CertificateRefused) << refused.message;
    ASSERT_TRUE(refused.certificate);
    const transfer::Certificate& shown = *refused.certificate;
    EXPECT_TRUE(shown.selfSigned);
    EXPECT_TRUE(Has(shown.subject, "127.0.0.1")) << shown.subject;
    EXPECT_EQ(shown.sha256, OpensslSays(home_ / "cert.pem", "fingerprint", home_.path()));
    EXPECT_EQ(shown.publicKeyPin, "sha256//" + OpensslSays(home_ / "cert.pem", "pin", home_.path()));
    const std::string described = transfer::DescribeCertificate(shown);
    EXPECT_TRUE(Has(described, shown.sha256) && Has(described, "self-signed")) << described;

    board.pinnedPublicKey = shown.publicKeyPin;
    transfer::TransferResult trusted = transfer::GetPacket(board, WithPassword());
    ASSERT_TRUE(trusted.ok()) << trusted.message;
    EXPECT_EQ(ReadFile(packets() / "VERT.QWK"), packet);

    board.pinnedPublicKey = "sha256//" + std::string(43, 'A') + "=";
    transfer::TransferResult changed = transfer::GetPacket(board, WithPassword());
    EXPECT_EQ(changed.outcome, Outcome::CertificateRefused) << changed.message;
    EXPECT_TRUE(Has(changed.message, "not the one trusted for this board")) << changed.message;
}

}  // namespace
}  // namespace transfer_testing
