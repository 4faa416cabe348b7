// Times the finding on generated packets in 50 conferences (about 1,900
// bytes of text a message): the search of every text for a word beside
// `grep -ci` (and `rg -ci` when installed) over the same unpacked
// MESSAGES.DAT, warm file cache, at each size; then, on the first size, the
// read marks of every message loaded and stored, and the threads of an area
// of half as many messages.
//
//   zyvqwk-find-bench [--quick] [--keep DIR] [MESSAGES]...
//
// MESSAGES: 100000 1000000 when none is given (--quick: 10000). --keep DIR
// keeps the generated packets there as FIND-MESSAGES.QWK and takes one
// already there. Settings, data and temporary files live in a directory of
// its own under the system temporary directory; nothing of the user's is
// touched.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchPackets.h"
#include "bench/BenchSupport.h"
#include "find/ReadMarks.h"
#include "find/Search.h"
#include "find/Threads.h"
#include "packet/QwkFormat.h"
#include "testkit/packetbuilder/PacketBuilder.h"

#if defined(ZYVQWK_FIND_BENCH_GUI)
#include <malloc.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdlib>

#include "browse/MessageListView.h"
#include "browse/SearchResultsWindow.h"
#include "model/PacketModel.h"
#endif

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Median;
using bench::Seconds;

// `messages` in `conferences` equal conferences; about a third of them
// answer an earlier message of their conference.
packetbuilder::PacketBuilder Generate(int messages, int conferences) {
    std::mt19937 random(42);
    packetbuilder::PacketBuilder builder("BENCH");
    builder.User("JOHN DOE");
    const int perConference = messages / conferences;
    int number = 1;
    for (int c = 1; c <= conferences; ++c) {
        builder.Conference(static_cast<std::int16_t>(c), "Conference " + std::to_string(c));
        const int first = number;
        for (int i = 0; i < perConference; ++i, ++number) {
            const bool answers = number > first && random() % 3 == 0;
            char date[16];
            std::snprintf(date, sizeof date, "%02d-%02d-24", 1 + i % 12, 1 + i % 28);
            builder.Message({.number = number,
                             .from = "Sender " + std::to_string(random() % 500),
                             .subject = "Subject " + std::to_string(random() % 2000),
                             .date = date,
                             .reference = answers ? first + static_cast<int>(random() % (number - first)) : 0,
                             .text = bench::MessageText(random)});
        }
    }
    return builder;
}

template <typename F>
double Time(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        times.push_back(Seconds(Clock::now() - start));
    }
    return Median(times);
}

struct Options {
    std::vector<int> sizes;
    fs::path keep;
};

bool Parse(int argc, char** argv, Options& options) {
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick") {
            quick = true;
        } else if (arg == "--keep" && i + 1 < argc) {
            options.keep = argv[++i];
        } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
            options.sizes.push_back(std::stoi(arg));
        } else {
            return false;
        }
    }
    if (options.sizes.empty()) options.sizes = quick ? std::vector<int>{10000} : std::vector<int>{100000, 1000000};
    return true;
}

constexpr char kUsage[] = "usage: zyvqwk-find-bench [--quick] [--keep DIR] [MESSAGES]...\n";

// A program's time over the file, median of three after a first run that
// warms the cache; its standard output goes to a file, as grep stops at the
// first match when nobody reads it.
double ToolSeconds(const std::vector<std::string>& argv, const fs::path& output) {
    if (bench::RunMeasured(argv, output.c_str()).status < 0) return -1;
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) times.push_back(bench::RunMeasured(argv, output.c_str()).seconds);
    return Median(times);
}

bool Readable(const char* path) { return ::access(path, X_OK) == 0; }

#if defined(ZYVQWK_FIND_BENCH_GUI)
// In use on the heap, large blocks (mapped apart) included.
std::size_t HeapBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The heap the results window of a search holds for each hit once shown,
// the hits as a read window steps through them included.
double ResultBytesPerHit(model::PacketModel& packets, const find::SearchQuery& query, std::size_t& hits) {
    QMdiArea client;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // what an earlier packet left
    const std::size_t before = HeapBytes();
    SearchResultsWindow* window = nullptr;
    {
        const find::SearchResult result = find::Search(*packets.Packet(), query);
        hits = result.hits.size();
        window = new SearchResultsWindow(QFont(), &client, packets, query, result);
    }
    window->resize(800, 600);
    window->show();
    QApplication::processEvents();
    window->Hits();
    const std::size_t after = HeapBytes();
    delete window;
    return hits == 0 ? 0 : static_cast<double>(after - before) / static_cast<double>(hits);
}

// A search whose window shows its first hits and fills as it goes on: the
// time to the first hits and to the last, and the lines then.
void FillingWindow(model::PacketModel& packets, const find::SearchQuery& query, double& first, double& filled,
                   int& lines) {
    QMdiArea client;
    client.resize(1000, 700);
    client.show();
    const auto start = Clock::now();
    auto searcher = std::make_unique<find::Searcher>(*packets.Packet(), query);
    find::SearchResult found;
    bool more = true;
    while (more && found.hits.empty()) more = searcher->Step(64, found.hits);
    auto* window = new SearchResultsWindow(QFont(), &client, packets, query, found);
    client.addSubWindow(window)->show();
    QApplication::processEvents();
    first = Seconds(Clock::now() - start);
    if (more) window->Continue(std::move(searcher));
    while (window->Searching()) QApplication::processEvents();
    filled = Seconds(Clock::now() - start);
    lines = window->Results()->Count();
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (int code = 0; bench::RunsMeasuredChild(argc, argv, code)) return code;
    if (bench::AnswersHelp(argc, argv, kUsage)) return 0;
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
#if defined(ZYVQWK_FIND_BENCH_GUI)
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    std::vector<std::string> perHit;
#endif
    const bench::ScratchHome home("zyvqwk-find-bench");
    if (!home.Made()) return 1;
    const fs::path store = options.keep.empty() ? home.path() / "packets" : options.keep;
    fs::create_directories(store);
    const bool rg = Readable("/usr/bin/rg");
    const fs::path toolOutput = home.path() / "tool-output";

    std::printf("%-9s %-12s %-16s %8s %9s %9s %7s %9s %7s\n", "messages", "MESSAGES.DAT", "word", "hits", "zyvqwk s",
                "grep s", "÷grep", rg ? "rg s" : "", rg ? "÷rg" : "");
    for (std::size_t size = 0; size < options.sizes.size(); ++size) {
        const int messages = options.sizes[size];
        const fs::path qwk = store / ("FIND-" + std::to_string(messages) + ".QWK");
        if (!fs::exists(qwk)) {
            const auto start = Clock::now();
            const platform::Status written = Generate(messages, 50).WriteQwk(qwk);
            if (!written) {
                std::fprintf(stderr, "cannot write the packet: %s\n", written.message().c_str());
                return 1;
            }
            std::fprintf(stderr, "(%d messages generated and zipped in %.1f s)\n", messages,
                         Seconds(Clock::now() - start));
        }
        auto owned = std::make_unique<packet::MessageData>(qwk.string());
        packet::MessageData& model = *owned;
        if (!bench::LoadPacket(model)) return 1;
        const fs::path unpacked = model.CopyTempDir() / "MESSAGES.DAT";
        const double megabytes = static_cast<double>(fs::file_size(unpacked)) / 1e6;

        struct Word {
            const char* text;
            bool matchCase;
        };
        for (const Word word :
             {Word{"zyvqwk", false}, Word{"Modem", false}, Word{"sysop door", false}, Word{"modem", true}}) {
            std::size_t hits = 0;
            const find::SearchQuery query{.text = word.text, .matchCase = word.matchCase};
            find::Search(model, query);  // the file's pages mapped once before timing
            const double seconds = Time(3, [&] { hits = find::Search(model, query).hits.size(); });
            const std::string flags = word.matchCase ? "-c" : "-ci";
            const double grep = ToolSeconds({"/usr/bin/grep", flags, word.text, unpacked.string()}, toolOutput);
            const double ripgrep =
                rg ? ToolSeconds({"/usr/bin/rg", flags, word.text, unpacked.string()}, toolOutput) : 0;
            char label[64];
            std::snprintf(label, sizeof label, "\"%s\"%s", word.text, word.matchCase ? " case" : "");
            std::printf("%-9d %9.0f MB %-16s %8zu %9.3f %9.3f %6.2fx", messages, megabytes, label, hits, seconds, grep,
                        seconds / grep);
            if (rg) std::printf(" %9.3f %6.2fx", ripgrep, seconds / ripgrep);
            std::printf("\n");
            std::fflush(stdout);
        }
        if (size == 0) {
            // Every message read, then stored and loaded back.
            for (int area = 0; area < model.Areas().RepliesArea(); ++area) {
                for (packet::MessageHeader* r = model.Areas().GetArea(area)->First; r != nullptr; r = r->Next) {
                    r->Read = (r->Number % 7 != 0) ? 1 : 0;  // gaps, so that the file holds many ranges
                }
            }
            const fs::path marksFile = find::ReadMarks::FileFor(model.GetBbsId());
            const double store = Time(5, [&] {
                find::ReadMarks marks;
                marks.TakeFrom(model);
                if (!marks.Store(marksFile)) std::fprintf(stderr, "cannot store the read marks\n");
            });
            std::size_t loadedMarks = 0;
            const double load = Time(5, [&] {
                const find::ReadMarks marks = find::ReadMarks::Load(marksFile);
                marks.GiveTo(model);
                loadedMarks = marks.Count();
            });
            std::printf("read marks of %d messages: store %.1f ms, load %.1f ms (%zu marks, file %.0f kB)\n", messages,
                        store * 1e3, load * 1e3, loadedMarks, static_cast<double>(fs::file_size(marksFile)) / 1e3);

            // One area of half the packet's messages, threaded.
            const fs::path bigQwk = home.path() / "BIG.QWK";
            if (const platform::Status written = Generate(messages / 2, 1).WriteQwk(bigQwk); !written) return 1;
            packet::MessageData area(bigQwk.string());
            if (!bench::LoadPacket(area)) return 1;
            std::size_t lines = 0;
            const double threads = Time(5, [&] { lines = find::ThreadArea(area, 0).threads.Lines().size(); });
            std::printf("threads of a %d-message area: %.1f ms (%zu lines)\n", messages / 2, threads * 1e3, lines);
        }
#if defined(ZYVQWK_FIND_BENCH_GUI)
        {
            model::PacketModel packets;
            packets.Hold(std::move(owned));
            std::size_t hits = 0;
            const double bytes = ResultBytesPerHit(packets, {.text = "sysop door"}, hits);
            char line[160];
            std::snprintf(line, sizeof line, "results window of %zu hits (\"sysop door\", %d messages): %.0f B a hit",
                          hits, messages, bytes);
            perHit.push_back(line);
            double first = 0;
            double filled = 0;
            int lines = 0;
            FillingWindow(packets, {.text = "sysop door"}, first, filled, lines);
            std::snprintf(line, sizeof line,
                          "  the same filling its window: first hits shown after %.0f ms, %d lines after %.2f s",
                          first * 1e3, lines, filled);
            perHit.push_back(line);
            packets.Close();
        }
#endif
    }
    std::printf(
        "search: every area, without regard to case unless \"case\"; grep and rg count lines "
        "(-ci, or -c with case) in the unpacked MESSAGES.DAT; medians of 3, warm cache.\n");
#if defined(ZYVQWK_FIND_BENCH_GUI)
    for (const std::string& line : perHit) std::printf("%s\n", line.c_str());
#endif
    return 0;
}
