// `zyvqwk-mail get` against the `curl` command-line program: the same packet
// (200 MB by default) from the same local server, over explicit FTPS (AUTH
// TLS, pyftpdlib's TLS handler, beside `curl --ssl-reqd`) and over plain FTP,
// each program timed a few times from start to end; the median times and
// their ratio are printed. The password comes from a .netrc in a scratch home
// for both; both trust the server's certificate through the same file.
#include <sys/stat.h>

#include <fstream>
#include <iostream>

#include "bench/BenchPackets.h"
#include "bench/BenchSupport.h"
#include "testkit/BoardServer.h"
#include "transfer/Boards.h"

namespace {

constexpr char kUsage[] =
    "Usage: zyvqwk-mail-bench [MEGABYTES [RUNS]]\n"
    "Downloads a packet of MEGABYTES (default 200) from a local FTP server with\n"
    "explicit TLS, and from a plain one, RUNS times each (default 3) with\n"
    "zyvqwk-mail get and with the curl program, and prints the median times and\n"
    "their ratio.\n";

struct Figures {
    double ours = 0;
    double curl = 0;
};

// Both programs, `runs` times each, against one server.
bool Measure(const testing_support::BoardServer& server, bool tls, const std::filesystem::path& home, int runs,
             Figures& figures) {
    transfer::Board board("Bench", "BENCH", server.Url("ftp", "BENCH.QWK"), "", "sysop");
    board.encryption = tls ? transfer::Encryption::Required : transfer::Encryption::None;
    board.caFile = (home / "cert.pem").string();
    if (platform::Status saved = transfer::SaveBoards({board}); !saved) {
        std::cerr << saved.message() << '\n';
        return false;
    }
    std::vector<std::string> curl{"/usr/bin/curl", "-s", "--netrc", "-o", (home / "curl.QWK").string()};
    if (tls) curl.insert(curl.end(), {"--ssl-reqd", "--cacert", board.caFile});
    curl.push_back(board.packetUrl);
    // The server's first TLS connection sets up its context: not counted.
    if (bench::RunMeasured(curl).status != 0) {
        std::cerr << "curl failed\n";
        return false;
    }
    std::vector<double> ours, theirs;
    for (int run = 0; run < runs; ++run) {
        bench::MeasuredRun mail = bench::RunMeasured({ZYVQWK_MAIL, "get", "Bench"});
        if (mail.status != 0) {
            std::cerr << "zyvqwk-mail get failed (" << mail.status << ")\n";
            return false;
        }
        ours.push_back(mail.seconds);
        bench::MeasuredRun other = bench::RunMeasured(curl);
        if (other.status != 0) {
            std::cerr << "curl failed (" << other.status << ")\n";
            return false;
        }
        theirs.push_back(other.seconds);
    }
    figures.ours = bench::Median(ours);
    figures.curl = bench::Median(theirs);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    if (bench::RunsMeasuredChild(argc, argv, exitCode)) return exitCode;
    if (bench::AnswersHelp(argc, argv, kUsage)) return 0;
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 200;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    bench::ScratchHome home("zyvqwk-mail-bench");
    if (!home.Made() || megabytes <= 0 || runs <= 0) return 1;
    ::setenv("HOME", home.path().c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");  // no secret store: the password is in .netrc
    const std::filesystem::path root = home.path() / "board";
    std::filesystem::create_directories(root);
    if (platform::Status made = bench::WriteLargePacket(root / "BENCH.QWK", megabytes); !made) {
        std::cerr << made.message() << '\n';
        return 1;
    }
    const double bytes = static_cast<double>(std::filesystem::file_size(root / "BENCH.QWK"));
    {
        std::ofstream netrc(home.path() / ".netrc");
        netrc << "machine 127.0.0.1 login sysop password secret\n";
    }
    ::chmod((home.path() / ".netrc").c_str(), 0600);
    if (!testing_support::MakeTestCertificate(home.path())) {
        std::cerr << "openssl could not make the server's certificate\n";
        return 1;
    }

    std::printf("packet: %.1f MB, %d runs each (median), the whole program from start to end\n", bytes / (1 << 20), runs);
    for (const bool tls : {true, false}) {
        const std::vector<std::string> common{root.string(), "--user", "sysop", "--password", "secret",
                                              "--lifetime", "3600", "--cert", (home.path() / "cert.pem").string(),
                                              "--key", (home.path() / "key.pem").string()};
        std::vector<std::string> arguments{tls ? "ftps" : "ftp"};
        arguments.insert(arguments.end(), common.begin(), common.end());
        testing_support::BoardServer server(arguments);
        if (server.port() == 0) {
            std::cerr << "the FTP server did not start\n";
            return 1;
        }
        Figures figures;
        if (!Measure(server, tls, home.path(), runs, figures)) return 1;
        const char* what = tls ? "explicit FTPS" : "plain FTP";
        std::printf("%s: zyvqwk-mail get %.2f s (%.1f MB/s), curl%s %.2f s (%.1f MB/s): %.2fx curl's time%s\n", what,
                    figures.ours, bytes / figures.ours / (1 << 20), tls ? " --ssl-reqd" : "", figures.curl,
                    bytes / figures.curl / (1 << 20), figures.ours / figures.curl, tls ? " (goal: at most 1.1x)" : "");
    }
    return 0;
}
