// The archive at size: zyvqwk-archive import of a generated packet beside
// `unzip -o -qq` of the same packet, then, with PACKETS such packets of other
// boards archived, a search for a rare word beside `grep -c` over those
// packets' unpacked MESSAGES.DAT files, and the look-ups of the windows: the
// archived original of a reply, and the whole thread of a message of the
// first packet across the packet and the archive.
//
//   zyvqwk-archive-bench [--messages N] [--packets K] [--keep DIR]
//
// Settings, the archive and the packets live in a directory of its own under
// the system temporary directory (or DIR); nothing of the user's is touched.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "archive/WholeThread.h"
#include "bench/BenchPackets.h"
#include "bench/BenchSupport.h"
#include "packet/MessageData.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] =
    "Usage: zyvqwk-archive-bench [--messages N] [--packets K] [--keep DIR]\n"
    "\n"
    "Generates K packets of N messages (default 100,000 and 10) of boards BENCH0,\n"
    "BENCH1 ..., times `unzip -o -qq` of the first and `zyvqwk-archive import` of it\n"
    "into an empty archive, imports the rest, then times a search for a rare word in\n"
    "the archive (the median of 5) beside `grep -c` of it over the K unpacked\n"
    "MESSAGES.DAT files.\n"
    "\n"
    "  --keep DIR  keep the packets (and what they unpack to) in DIR and use those\n"
    "              already there\n";

struct Options {
    int messages = 100000;
    int packets = 10;
    fs::path keep;
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--messages" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            options.messages = std::atoi(argv[++i]);
        } else if (arg == "--packets" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            options.packets = std::atoi(argv[++i]);
        } else if (arg == "--keep" && i + 1 < argc) {
            options.keep = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (int code = 0; bench::RunsMeasuredChild(argc, argv, code)) return code;
    if (bench::AnswersHelp(argc, argv, kUsage)) return 0;
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    scratch::ScratchDirectory home("zyvqwk-archive-bench-");
    if (!home.Made()) return 1;
    // The built-in unpacker, as a first start has it.
    scratch::UseAsHome(home.path());
    const fs::path store = options.keep.empty() ? home.path() / "packets" : options.keep;
    fs::create_directories(store);

    std::vector<fs::path> packets;
    std::vector<fs::path> unpacked;
    for (int k = 0; k < options.packets; ++k) {
        const std::string board = "BENCH" + std::to_string(k);
        const fs::path packet = store / (board + "-" + std::to_string(options.messages) + ".QWK");
        if (!fs::exists(packet)) {
            if (!bench::GenerateBoard(options.messages, 50, false, board).WriteQwk(packet)) {
                std::fprintf(stderr, "cannot write %s\n", packet.c_str());
                return 1;
            }
        }
        const fs::path directory = store / (board + "-" + std::to_string(options.messages) + ".unpacked");
        if (!fs::exists(directory / "MESSAGES.DAT")) {
            fs::create_directories(directory);
            if (bench::RunMeasured({"/usr/bin/unzip", "-o", "-qq", packet.string(), "-d", directory.string()}).status !=
                0) {
                std::fprintf(stderr, "unzip failed on %s\n", packet.c_str());
                return 1;
            }
        }
        packets.push_back(packet);
        unpacked.push_back(directory / "MESSAGES.DAT");
    }
    const double megabytes = static_cast<double>(fs::file_size(unpacked.front())) / 1e6;

    // Warm the page cache for both, then time each.
    const fs::path scratchUnzip = home.path() / "unzip";
    fs::create_directories(scratchUnzip);
    const std::vector<std::string> unzip = {"/usr/bin/unzip", "-o", "-qq", packets.front().string(), "-d",
                                            scratchUnzip.string()};
    bench::RunMeasured(unzip);
    const bench::MeasuredRun unzipped = bench::RunMeasured(unzip);
    fs::remove_all(scratchUnzip);
    const bench::MeasuredRun imported = bench::RunMeasured({ZYVQWK_ARCHIVE, "import", packets.front().string()});
    if (imported.status != 0) {
        std::fprintf(stderr, "zyvqwk-archive import failed\n");
        return 1;
    }
    std::printf("import of %d messages (MESSAGES.DAT %.0f MB): unzip %.3f s, zyvqwk-archive import %.3f s "
                "(%.2fx unzip), peak %.1f MB\n",
                options.messages, megabytes, unzipped.seconds, imported.seconds, imported.seconds / unzipped.seconds,
                imported.peakMegabytes);

    for (std::size_t k = 1; k < packets.size(); ++k) {
        if (bench::RunMeasured({ZYVQWK_ARCHIVE, "import", packets[k].string()}).status != 0) {
            std::fprintf(stderr, "zyvqwk-archive import failed on %s\n", packets[k].c_str());
            return 1;
        }
    }
    const auto archiveSize = fs::file_size(archive::DefaultPath());

    // A subject number: about one message in 2,000 carries it.
    const std::string rare = "1234";
    std::vector<std::string> grep = {"/usr/bin/grep", "-c", rare};
    for (const fs::path& file : unpacked) grep.push_back(file.string());
    // Not to /dev/null: grep stops at the first match when nobody reads it.
    const std::string grepOutput = (home.path() / "grep-count").string();
    bench::RunMeasured(grep, grepOutput.c_str());
    std::vector<double> grepTimes;
    std::vector<double> searchTimes;
    for (int run = 0; run < 5; ++run) {
        grepTimes.push_back(bench::RunMeasured(grep, grepOutput.c_str()).seconds);
        searchTimes.push_back(bench::RunMeasured({ZYVQWK_ARCHIVE, "search", rare}).seconds);
    }
    archive::Archive archive;
    if (!archive.Open(archive::DefaultPath())) return 1;
    const auto totals = archive.Count();
    const auto start = bench::Clock::now();
    const auto found = archive.Search(rare, "");
    const double query = bench::Seconds(bench::Clock::now() - start);
    if (!totals || !found) return 1;
    const double grepTime = bench::Median(grepTimes);
    const double searchTime = bench::Median(searchTimes);
    std::printf("search of %lld archived messages (archive %.0f MB) for \"%s\": grep -c over %zu MESSAGES.DAT "
                "%.3f s, zyvqwk-archive search %.3f s (%.3fx grep), the query alone %.1f ms, %zu found\n",
                static_cast<long long>(totals->messages), static_cast<double>(archiveSize) / 1e6, rare.c_str(),
                unpacked.size(), grepTime, searchTime, searchTime / grepTime, query * 1000, found->size());

    // The read window's look-up of an original that is not in its packet:
    // a reply of a later packet to the first packet's last message.
    packet::MessageData first(packets.front().string());
    if (!bench::LoadPacket(first)) return 1;
    const packet::AreaRecord* area = first.Areas().GetArea(0);
    const packet::MessageHeader* last = area != nullptr ? area->First : nullptr;
    while (last != nullptr && last->Next != nullptr) last = last->Next;
    if (last == nullptr) return 1;
    const find::ThreadItem reply{last->Conference, 99999999, last->Number, "", "", 0};
    std::vector<double> originalTimes;
    for (int run = 0; run < 101; ++run) {
        const auto at = bench::Clock::now();
        const auto original = archive.Original("BENCH0", reply);
        originalTimes.push_back(bench::Seconds(bench::Clock::now() - at));
        if (!original || original->id == 0) return 1;
    }
    // Whole Thread of that message: each generated conference is one chain
    // of replies, so its thread is the whole conference, every message of it
    // in the packet and in the archive.
    std::vector<double> threadTimes;
    std::size_t lines = 0;
    for (int run = 0; run < 5; ++run) {
        const auto at = bench::Clock::now();
        const auto thread = archive::WholeThread(&archive, first, *last);
        threadTimes.push_back(bench::Seconds(bench::Clock::now() - at));
        if (!thread) return 1;
        lines = thread->size();
    }
    std::printf("look-ups with %lld archived messages: the original of a reply %.3f ms (median of 101); Whole Thread "
                "of a message of a %d-message packet: %zu messages in %.1f ms (median of 5)\n",
                static_cast<long long>(totals->messages), bench::Median(originalTimes) * 1000, options.messages, lines,
                bench::Median(threadTimes) * 1000);
    return 0;
}
