#pragma once
// A scratch home (HOME and the XDG directories) with a board "Vert" whose
// server root is a directory of the test's own, and helpers to fill it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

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
    }

    fs::path root() const { return home_ / "board"; }
    fs::path packets() const { return home_ / "data/zyvqwk/packets"; }

    // The FTP server with user "sysop", password "secret" and `extra` options.
    std::unique_ptr<BoardServer> Ftp(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"ftp", root().string(), "--user", "sysop", "--password", "secret"};
        return Started(args, extra);
    }
    std::unique_ptr<BoardServer> Https(std::vector<std::string> extra = {}) {
        if (!fs::exists(home_ / "cert.pem")) {
            EXPECT_TRUE(testing_support::MakeTestCertificate(home_.path()));
        }
        std::vector<std::string> args{"https", root().string(), "--cert", (home_ / "cert.pem").string(),
                                      "--key", (home_ / "key.pem").string(), "--user", "sysop",
                                      "--password", "secret"};
        return Started(args, extra);
    }
    static std::unique_ptr<BoardServer> Started(std::vector<std::string> args, const std::vector<std::string>& extra) {
        args.insert(args.end(), extra.begin(), extra.end());
        auto server = std::make_unique<BoardServer>(args);
        EXPECT_GT(server->port(), 0) << "the test server did not start: " << testing_support::SystemPython() << " "
                                     << testing_support::BoardServerScript();
        return server;
    }

    transfer::Board BoardOn(const BoardServer& server, const std::string& scheme) const {
        transfer::Board board;
        board.name = "Vert";
        board.bbsId = "VERT";
        board.packetUrl = server.Url(scheme, "VERT.QWK");
        board.replyUrl = server.Url(scheme, "VERT.REP");
        board.user = "sysop";
        return board;
    }

    transfer::TransferOptions WithPassword(const std::string& password = "secret") const {
        transfer::TransferOptions options;
        options.password = password;
        options.caFile = (home_ / "cert.pem").string();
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
