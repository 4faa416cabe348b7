#pragma once
// A scratch home (HOME and the XDG directories) with a board "Vert" whose
// server root is a directory of the test's own, and helpers to fill it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "platform/TestDirectory.h"
#include "testkit/BoardServer.h"
#include "testkit/packetbuilder/PacketBuilder.h"
#include "testkit/scratch/ScratchHome.h"
#include "transfer/Boards.h"
#include "transfer/Transfer.h"

namespace transfer_testing {

namespace fs = std::filesystem;
using testing_support::BoardServer;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TestDirectory;

// Bytes that begin like a ZIP archive, `size` long: a reply packet as the
// board takes it, or an answer that is no packet.
inline std::string ZipLike(std::size_t size, char fill = 'q') {
    std::string bytes = "PK\x03\x04";
    bytes.resize(size, fill);
    return bytes;
}

// A packet (ZIP) of about `size` bytes that opens: CONTROL.DAT, MESSAGES.DAT
// with one message, and a file of bytes that do not compress, from `seed`.
inline std::string PacketBytes(std::size_t size, char seed = 'q') {
    std::string filler(size, '\0');
    std::uint32_t state = static_cast<unsigned char>(seed) * 2654435761u + 1;
    for (char& c : filler) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 23);
    }
    const scratch::ScratchDirectory scratch("zyvqwk-packet");
    const fs::path packet = scratch.path() / "VERT.QWK";
    packetbuilder::PacketBuilder builder("VERT");
    builder.Conference(0, "Main").Message({.text = std::string("Seed ") + seed}).File("FILLER.DAT", filler);
    EXPECT_TRUE(builder.WriteQwk(packet).ok());
    return ReadFile(packet);
}

class TransferTest : public ::testing::Test {
protected:
    TransferTest() {
        fs::create_directories(root());
        fs::create_directories(home_ / "home");
        // The unpack directories (and what a start removes of them) stay in
        // the test's own directory, never the system's temporary one.
        fs::create_directories(home_ / "tmp");
        settings::Write(settings::Tmp, (home_ / "tmp").string());
    }

    fs::path root() const { return home_ / "board"; }
    fs::path packets() const { return home_ / "data/zyvqwk/packets"; }

    // The FTP server with user "sysop", password "secret" and `extra` options.
    std::unique_ptr<BoardServer> Ftp(std::vector<std::string> extra = {}) { return Server("ftp", extra); }
    // FTP with explicit TLS, and the web QWK board over TLS, with the test's certificate.
    std::unique_ptr<BoardServer> Ftps(std::vector<std::string> extra = {}) { return Server("ftps", extra); }
    std::unique_ptr<BoardServer> Https(std::vector<std::string> extra = {}) { return Server("https", extra); }
    // `kind` as board_server.py takes it; TLS servers get a certificate for
    // 127.0.0.1 signed by the test's own authority, ca.pem (`extra` may name
    // another with --cert and --key).
    std::unique_ptr<BoardServer> Server(const std::string& kind, const std::vector<std::string>& extra) {
        std::vector<std::string> args{kind, root().string(), "--user", "sysop", "--password", "secret"};
        if (kind == "ftps" || kind == "https") {
            if (!fs::exists(home_ / "board.pem")) {
                EXPECT_TRUE(testing_support::MakeSignedCertificate(home_.path(), "board", "IP:127.0.0.1,DNS:localhost"));
            }
            args.insert(args.end(), {"--cert", (home_ / "board.pem").string(), "--key", (home_ / "board-key.pem").string()});
        }
        return Started(args, extra);
    }
    // Where a server started with LogTo() writes its commands, and what it wrote.
    std::vector<std::string> LogTo() const { return {"--log", (home_ / "server.log").string()}; }
    std::string ServerLog() const { return fs::exists(home_ / "server.log") ? ReadFile(home_ / "server.log") : ""; }
    static std::unique_ptr<BoardServer> Started(std::vector<std::string> args, const std::vector<std::string>& extra) {
        args.insert(args.end(), extra.begin(), extra.end());
        auto server = std::make_unique<BoardServer>(args);
        EXPECT_GT(server->port(), 0) << "the test server did not start: " << testing_support::SystemPython() << " "
                                     << testing_support::BoardServerScript();
        return server;
    }

    // The board "Vert" on `server`, trusting the test's certificate authority. A
    // plain ftp:// board of the plain FTP server has Encryption None unless
    // `encryption` says otherwise.
    transfer::Board BoardOn(const BoardServer& server, const std::string& scheme,
                            transfer::Encryption encryption = transfer::Encryption::None) const {
        transfer::Board board("Vert", "VERT", server.Url(scheme, "VERT.QWK"), server.Url(scheme, "VERT.REP"), "sysop");
        board.encryption = encryption;
        board.caFile = (home_ / "ca.pem").string();
        return board;
    }

    static transfer::TransferOptions WithPassword(const std::string& password = "secret") {
        transfer::TransferOptions options;
        options.password = password;
        return options;
    }

    // Every file directly in `directory`, with its size and a digest of its bytes.
    static std::map<std::string, std::string> Contents(const fs::path& directory) {
        std::map<std::string, std::string> files;
        if (!fs::exists(directory)) return files;
        for (const auto& entry : fs::directory_iterator(directory))
            files[entry.path().filename().string()] = entry.is_regular_file() ? Summary(ReadFile(entry.path())) : "<dir>";
        return files;
    }
    static std::string Summary(const std::string& bytes) {
        return std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string>{}(bytes));
    }

    TestDirectory home_;
    ScopedEnv homeVar_{"HOME", (home_ / "home").string()};
    ScopedEnv config_{"XDG_CONFIG_HOME", (home_ / "config").string()};
    ScopedEnv data_{"XDG_DATA_HOME", (home_ / "data").string()};
};

}  // namespace transfer_testing
