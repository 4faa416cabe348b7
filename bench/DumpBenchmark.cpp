// Times zyvqwk-dump on large generated packets beside unzip of the same
// packet, with the peak resident size of each run.
//
//   zyvqwk-dump-bench [--headers] [--no-index] [--conferences N] [--builtin] [--keep DIR] [--dump PROGRAM]...
//                     [MESSAGES]...
//
// Settings and temporary files live in a directory of its own under the
// system temporary directory; nothing of the user's is touched.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchPackets.h"
#include "bench/BenchSupport.h"
#include "platform/Settings.h"

namespace {

namespace fs = std::filesystem;

// Measures a row of packet sizes and prints one table line per size and dump program. Parse turns
// the arguments into an Options, and main then works inside a scratch home, where the settings are
// written before any program is run. For each size it generates a packet or takes a kept one,
// times one unzip of it, then times every dump program on the same file. The exit status is 0 only
// when all those runs succeeded, 2 for arguments not understood.
constexpr char kUsage[] =
    "Usage: zyvqwk-dump-bench [--headers] [--no-index] [--conferences N] [--builtin]\n"
    "                         [--keep DIR] [--dump PROGRAM]... [MESSAGES]...\n"
    "\n"
    "Generates a packet of MESSAGES messages (20000 100000 200000 400000 when none\n"
    "is given) in 50 conferences, one in ten addressed to the user, and prints the\n"
    "time and peak resident size of `unzip -o -qq` of it and of zyvqwk-dump printing\n"
    "it (its document goes to /dev/null), and the dump's time over unzip's.\n"
    "\n"
    "  --headers     a HEADERS.DAT section per message\n"
    "  --no-index    no index files: the dump walks MESSAGES.DAT\n"
    "  --conferences N  in N conferences instead of 50\n"
    "  --builtin     the dump unpacks with the built-in unpacker (both archiver\n"
    "                settings empty) instead of unzip\n"
    "  --keep DIR    keep the packets in DIR as BENCH-MESSAGES.QWK (with -H for\n"
    "                --headers, -N for --no-index, -CN for N conferences) and use\n"
    "                one already there\n"
    "  --dump PROG   the dump program to run (more than once: each in turn);\n"
    "                the one built beside this benchmark without any\n"
    "  --help        show this text\n";

// The defaults describe a plain run; empty dumps and sizes mean none was given, and Parse fills
// them in.
struct Options {
    bool headers = false;
    bool index = true;
    bool builtin = false;
    int conferences = 50;
    // Empty means each packet is made in the scratch home and removed after its size is done.
    fs::path keep;
    std::vector<std::string> dumps;
    std::vector<int> sizes;
};

// Returns false at the first argument it cannot take, leaving options partly filled. An option
// whose value is missing, or a conference count of 0, matches no branch and ends there too.
bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headers") {
            options.headers = true;
        } else if (arg == "--no-index") {
            options.index = false;
        } else if (arg == "--builtin") {
            options.builtin = true;
        } else if (arg == "--keep" && i + 1 < argc) {
            options.keep = argv[++i];
        } else if (arg == "--conferences" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            options.conferences = std::atoi(argv[++i]);
        } else if (arg == "--dump" && i + 1 < argc) {
            options.dumps.emplace_back(argv[++i]);
        } else if (const int size = std::atoi(arg.c_str()); size > 0 && arg.find_first_not_of("0123456789") == std::string::npos) {
            // Only digits with a value above zero get here: "5000" is taken, while "0", "-5" and
            // "20k" are refused.
            options.sizes.push_back(size);
        } else {
            return false;
        }
    }
    // Filled in after the loop, so that programs or sizes given by the user replace the defaults
    // instead of adding to them.
    if (options.dumps.empty()) options.dumps.emplace_back(ZYVQWK_DUMP);
    if (options.sizes.empty()) options.sizes = {20000, 100000, 200000, 400000};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Asked before anything else: a true answer ends the process with code, before Parse could
    // refuse the arguments or a scratch home be made.
    if (int code = 0; bench::RunsMeasuredChild(argc, argv, code)) return code;
    if (bench::AnswersHelp(argc, argv, kUsage)) return 0;
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const bench::ScratchHome home("zyvqwk-dump-bench");
    if (!home.Made()) return 1;
    settings::Write(settings::Pkzip, ::access("/usr/bin/zip", X_OK) == 0 ? "/usr/bin/zip" : "zip");
    // Read before --builtin empties the setting, so that the comparison still has an unzip program
    // to run.
    const std::string unzipProgram = settings::Read(settings::Pkunzip);
    if (options.builtin) {
        settings::Write(settings::Pkunzip, "");
        settings::Write(settings::Pkzip, "");
    }

    std::printf("%-9s %-8s %9s %9s %9s %10s %9s  %s\n", "messages", "packet", "MB", "unzip s", "dump s",
                "dump/unzip", "RSS MB", "dump");
    int result = 0;
    for (const int size : options.sizes) {
        // Names what changes the packet, so that a kept one is reused only for the same choices:
        // 20000 messages with --headers and --conferences 10 give BENCH-20000-H-C10.QWK. The
        // unpacker is left out, as it does not alter the packet.
        const std::string suffix = std::string(options.headers ? "-H" : "") + (options.index ? "" : "-N") +
                                   (options.conferences == 50 ? "" : "-C" + std::to_string(options.conferences));
        const fs::path qwk = options.keep.empty() ? home.path() / "BENCH.QWK"
                                                  : options.keep / ("BENCH-" + std::to_string(size) + suffix + ".QWK");
        // A kept packet is taken on its name alone; its contents are not checked.
        if (options.keep.empty() || !fs::exists(qwk)) {
            const auto start = bench::Clock::now();
            packetbuilder::PacketBuilder board = bench::GenerateBoard(size, options.conferences, options.headers);
            board.IndexFiles(options.index);
            if (const platform::Status written = board.WriteQwk(qwk); !written) {
                std::fprintf(stderr, "cannot write the packet: %s\n", written.message().c_str());
                return 1;
            }
            std::fprintf(stderr, "  (%d messages generated and zipped in %.1f s)\n", size,
                         bench::Seconds(bench::Clock::now() - start));
        }
        const fs::path unpacked = home.path() / "unzipped";
        // Run once per size, so every dump program's ratio is against the same figure.
        const bench::MeasuredRun unzip =
            bench::RunMeasured({unzipProgram, "-o", "-qq", qwk.string(), "-d", unpacked.string()});
        // Each size thus unpacks into a fresh directory; the removal falls outside both timings.
        fs::remove_all(unpacked);
        for (const std::string& dump : options.dumps) {
            const bench::MeasuredRun run = bench::RunMeasured({dump, qwk.string()});
            std::printf("%-9d %-8s %9.1f %9.3f %9.3f %10.2f %9.1f  %s%s\n", size,
                        suffix.empty() ? "indexed" : suffix.c_str(), static_cast<double>(fs::file_size(qwk)) / 1e6,
                        unzip.seconds, run.seconds, run.seconds / unzip.seconds, run.peakMegabytes, dump.c_str(),
                        run.status == 0 && unzip.status == 0 ? "" : "  (a program failed)");
            std::fflush(stdout);
            // A failed run marks the exit status but the table goes on; a failed unzip marks every
            // row of its size.
            result |= run.status == 0 && unzip.status == 0 ? 0 : 1;
        }
        if (options.keep.empty()) fs::remove(qwk);
    }
    std::printf("MB: the packet; RSS MB: the dump's peak resident size; packet -H: with HEADERS.DAT, -N: without "
                "index files, -CN: in N conferences. The dump unpacks with %s.\n",
                options.builtin ? "the built-in unpacker" : "unzip");
    return result;
}
