// Get Mail's download against the `curl` command-line program: the same
// packet (200 MB by default) from the same local FTP server (pyftpdlib, the
// one the transfer tests use), each timed a few times; the median speeds and
// their ratio are printed. The password comes from a .netrc in a scratch
// home for both.
#include <sys/stat.h>

#include <fstream>
#include <iostream>

#include "bench/BenchPackets.h"
#include "bench/BenchSupport.h"
#include "testkit/BoardServer.h"
#include "transfer/Transfer.h"

namespace {

constexpr char kUsage[] =
    "Usage: zyvqwk-mail-bench [MEGABYTES [RUNS]]\n"
    "Downloads a packet of MEGABYTES (default 200) from a local FTP server RUNS\n"
    "times (default 3) with Get Mail's transfer and with the curl program, and\n"
    "prints the median speeds and their ratio.\n";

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
    const std::filesystem::path root = home.path() / "board";
    std::filesystem::create_directories(root);
    if (platform::Status made = bench::WriteLargePacket(root / "BENCH.QWK", megabytes); !made) {
        std::cerr << made.message() << '\n';
        return 1;
    }
    {
        std::ofstream netrc(home.path() / ".netrc");
        netrc << "machine 127.0.0.1 login sysop password secret\n";
    }
    ::chmod((home.path() / ".netrc").c_str(), 0600);
    testing_support::BoardServer server({"ftp", root.string(), "--user", "sysop", "--password", "secret",
                                         "--lifetime", "3600"});
    if (server.port() == 0) {
        std::cerr << "the FTP server did not start\n";
        return 1;
    }
    transfer::Board board{"Bench", "BENCH", server.Url("ftp", "BENCH.QWK"), "", "sysop", false};
    board.encryption = transfer::Encryption::None;  // the plain FTP server
    const double bytes = static_cast<double>(std::filesystem::file_size(root / "BENCH.QWK"));
    const std::string curlOut = (home.path() / "curl.QWK").string();

    std::vector<double> ours, theirs;
    for (int run = 0; run < runs; ++run) {
        const auto start = bench::Clock::now();
        transfer::TransferResult result = transfer::GetPacket(board, {});
        ours.push_back(bench::Seconds(bench::Clock::now() - start));
        if (!result.ok()) {
            std::cerr << result.message << '\n';
            return 1;
        }
        bench::MeasuredRun curl = bench::RunMeasured(
            {"/usr/bin/curl", "-s", "--netrc", "-o", curlOut, board.packetUrl});
        if (curl.status != 0) {
            std::cerr << "curl failed (" << curl.status << ")\n";
            return 1;
        }
        theirs.push_back(curl.seconds);
    }
    const double oursSpeed = bytes / bench::Median(ours) / (1 << 20);
    const double curlSpeed = bytes / bench::Median(theirs) / (1 << 20);
    std::printf("packet: %ld MB, %d runs each (median)\n", megabytes, runs);
    std::printf("Get Mail transfer: %.2f s, %.1f MB/s\n", bench::Median(ours), oursSpeed);
    std::printf("curl program:      %.2f s, %.1f MB/s\n", bench::Median(theirs), curlSpeed);
    std::printf("ratio: %.0f %% of curl's speed (goal: at least 90 %%)\n", 100 * oursSpeed / curlSpeed);
    return 0;
}
