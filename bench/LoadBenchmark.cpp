// Times the loading of large generated packets (ReadControlFile,
// ReadMessageFile, FindAttachments) beside a warm sequential read of the same
// MESSAGES.DAT, and measures the heap the loaded model holds; then, as whole
// programs beside unzip of the same packet, the peak resident size of an
// open without windows and the time and peak resident size of zyvqwk-dump.
//
//   zyvqwk-load-bench [--quick]
//
// Settings and temporary files live in a directory of its own under the
// system temporary directory; nothing of the user's is touched.
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchPackets.h"
#include "bench/BenchSupport.h"
#include "packet/BuiltinArchiver.h"
#include "packet/MessageData.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Settings.h"
#include "testkit/packetbuilder/PacketBuilder.h"

// --- Heap accounting: every allocation with its allocator overhead. ---
namespace {
// Sum over all live blocks from operator new, each taken as its usable size plus one pointer.
// Atomic because allocations may come from several threads, and constant-initialized, so
// allocations made by static constructors are counted correctly too.
std::atomic<long long> liveBytes{0};
// Highest liveBytes since it was last set. Run lowers it to the current level before each timed
// load, so the peak read afterwards belongs to that load alone.
std::atomic<long long> peakBytes{0};

// Works from the block's usable size, not the requested one, so rounding by the allocator counts
// as heap used; the extra pointer stands for its per-block header. With 64-bit glibc, a request
// for 20 bytes has 24 usable and counts as 32.
void Count(void* p) {
    // The atomic += returns the sum including this block, so each thread compares its own exact
    // total with the peak.
    const long long now = liveBytes += static_cast<long long>(malloc_usable_size(p) + sizeof(void*));
    long long peak = peakBytes.load();
    // A failed exchange reloads peak with the value another thread stored, so the loop ends as
    // soon as the stored peak is at least now.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}
// Must run before the block is freed, since malloc_usable_size needs a live block. It uses the
// same formula as Count, so each block takes away exactly what it added.
void Uncount(void* p) { liveBytes -= static_cast<long long>(malloc_usable_size(p) + sizeof(void*)); }
}  // namespace

// Replaces the global operator new for the whole program; the default array and nothrow forms end
// up here as well. Memory taken directly with malloc is not counted.
void* operator new(std::size_t size) {
    // malloc(0) may return null, which would look like exhaustion here, so an empty request takes
    // one byte.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    Count(p);
    return p;
}
void operator delete(void* p) noexcept {
    // Deleting null must do nothing; passed on to Uncount, it would still subtract the size of a
    // pointer.
    if (p == nullptr) return;
    Uncount(p);
    std::free(p);
}
// The size is ignored: the count comes from the allocator's own figure, as it did in operator new.
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Median;
using bench::Seconds;

// One generated packet: name is the row label in the tables, and the other fields go to
// GenerateBoard.
struct Shape {
    const char* name;
    int messages;
    int conferences;
    bool headers = false;  // a HEADERS.DAT section per message
};

// Reads the whole file front to back with 1 MB reads.
double SequentialRead(const fs::path& file) {
    // Allocated before the clock starts, so filling the 1,048,576 bytes with zeros is not timed.
    std::vector<char> buffer(1 << 20);
    const auto start = Clock::now();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    long long total = 0;
    // Stops at end of file (0) or on an error (-1). If the open failed, the first read returns -1
    // and total stays 0, which leads to the message below.
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += n;
    ::close(fd);
    const double seconds = Seconds(Clock::now() - start);
    if (total == 0) std::fprintf(stderr, "empty %s\n", file.c_str());
    return seconds;
}

// The unpackers on the packet, each into a fresh directory: the real
// "unzip -o -q" and the built-in one. Median of three runs each.
struct UnpackTimes {
    const char* name;
    double unzip;
    double builtin;
};
// Gathered during the runs and printed by main at the end, so the rows of the first table are not
// interrupted.
std::vector<UnpackTimes> unpackTimes;

void TimeUnpackers(const char* name, const fs::path& qwk, const fs::path& work) {
    const fs::path into = work / "unpack-bench";
    // Called before each clock start, so removing the previous run's files is not part of either
    // time. The error code keeps remove_all from throwing.
    auto fresh = [&] {
        std::error_code ignored;
        fs::remove_all(into, ignored);
        fs::create_directories(into);
    };
    std::vector<double> unzip, builtin;
    for (int i = 0; i < 3; ++i) {
        fresh();
        const auto start = Clock::now();
        auto child = platform::ChildProcess::Start({settings::Read(settings::Pkunzip), "-o", "-q", qwk.string()}, into);
        // Without a child there is nothing to compare, so the packet gets no row in the third
        // table.
        if (!child) return;
        child->WaitForEnd();
        unzip.push_back(Seconds(Clock::now() - start));
        fresh();
        const auto builtinStart = Clock::now();
        const packet::UnpackOutcome outcome = packet::UnpackArchive(qwk, into);
        builtin.push_back(Seconds(Clock::now() - builtinStart));
        if (outcome.exitStatus != 0) std::fprintf(stderr, "built-in unpacker: %s\n", outcome.report.c_str());
    }
    std::error_code ignored;
    fs::remove_all(into, ignored);
    unpackTimes.push_back({name, Median(unzip), Median(builtin)});
}

constexpr char kUsage[] =
    "Usage: zyvqwk-load-bench [--quick]\n"
    "\n"
    "Generates packets of 1,000 to 200,000 messages and prints, for each, the time\n"
    "of loading it (control file, message file and indexes, attachments) beside a\n"
    "warm sequential read of its MESSAGES.DAT, the heap the loaded model holds per\n"
    "record and the load's heap peak, the time of reading every text once, and the\n"
    "time and heap of taking every record's long fields (a packet with a HEADERS.DAT\n"
    "section per message is among them, compared with reading MESSAGES.DAT and\n"
    "HEADERS.DAT).\n"
    "A second table gives whole programs beside `unzip -o -qq` of the same packet:\n"
    "the peak resident size of opening it without windows, and zyvqwk-dump's time\n"
    "and peak resident size. A third gives the built-in unpacker beside\n"
    "`unzip -o -q`, each unpacking the packet into a fresh directory.\n"
    "\n"
    "  --quick   only the packets of 1,000 and 20,000 messages\n"
    "  --help    show this text\n";

// The programs' figures of one packet.
struct ProgramFigures {
    std::string name;
    bench::MeasuredRun unzip, open, dump;
};
// One entry for each packet whose Run reaches its end with sort key 0; main prints them as the
// second table.
std::vector<ProgramFigures> programFigures;

// The child run for the open's peak resident size: the packet opened as the
// program opens it, nothing else.
int OpenOnly(const char* packetPath) {
    // Runs in a process of its own, so the peak resident size does not include the packets
    // generated by the benchmark.
    packet::MessageData model(packetPath);
    return bench::LoadPacket(model) ? 0 : 1;
}

// True when a file of the packet was read; otherwise false, with the reason on stderr.
bool Read(const platform::Status& status) {
    if (!status) std::fprintf(stderr, "cannot read the packet: %s\n", status.message().c_str());
    return status.ok();
}

// Takes one packet through generating, unpacking, loading and measuring, and prints its row.
// Returns 1 as soon as a step fails, otherwise 0. Each call writes the same BENCH.QWK, so the
// calls must follow one another.
int Run(const Shape& shape, const fs::path& work, int sortKey) {
    // Written before the model is created, so that the load works with this run's sort key.
    settings::Write(settings::SortBy, sortKey);
    const fs::path qwk = work / "BENCH.QWK";
    {
        const auto start = Clock::now();
        const platform::Status written = bench::GenerateBoard(shape.messages, shape.conferences, shape.headers).WriteQwk(qwk);
        if (!written) {
            std::fprintf(stderr, "cannot write the packet: %s\n", written.message().c_str());
            return 1;
        }
        std::fprintf(stderr, "  (%s generated and zipped in %.1f s)\n", shape.name, Seconds(Clock::now() - start));
    }
    // The packet sorted by sender has the same dimensions as the plain one of 100,000 messages, so
    // unpacking it again would only repeat a row.
    if (sortKey == 0) TimeUnpackers(shape.name, qwk, work);
    packet::MessageData model(qwk.string());
    if (!model.Unpacking().StartStatus()) {
        std::fprintf(stderr, "cannot unpack: %s\n", model.Unpacking().StartStatus().message().c_str());
        return 1;
    }
    // The files can only be looked for once the child has ended; the start status is checked first
    // because Child() is used here without a test.
    model.Unpacking().Child()->WaitForEnd();
    const auto messagesFile = platform::FindNoCase(model.CopyTempDir(), "MESSAGES.DAT");
    if (!model.Unpacking().Child()->Succeeded() || !messagesFile) {
        std::fprintf(stderr, "the unpacker failed\n");
        return 1;
    }

    // The warm read covers every file the load reads whole: MESSAGES.DAT, and HEADERS.DAT when there is one.
    const auto headersFile = platform::FindNoCase(model.CopyTempDir(), "HEADERS.DAT");
    std::vector<double> sequential, load;
    for (int i = 0; i < 5; ++i) {
        sequential.push_back(SequentialRead(*messagesFile) + (headersFile ? SequentialRead(*headersFile) : 0.0));
    }
    long long heapBefore = 0, heapAfter = 0, heapPeak = 0;
    for (int i = 0; i < 5; ++i) {
        // Reading the control file again frees the lists of the run before.
        if (!Read(model.ReadControlFile())) return 1;
        // Taken with the control file already read, so what the control file alone occupies
        // belongs to the baseline and not to the bytes per record.
        heapBefore = liveBytes.load();
        peakBytes = heapBefore;
        const auto start = Clock::now();
        // The control file comes first, and a failure there skips the message file.
        if (!Read(model.ReadControlFile()) || !Read(model.ReadMessageFile())) return 1;
        model.FindAttachments();
        load.push_back(Seconds(Clock::now() - start));
        // The heap figures are overwritten in each pass, so those of the fifth are printed, while
        // the load time is the median of all five.
        heapAfter = liveBytes.load();
        heapPeak = peakBytes.load();
    }
    long long records = 0;
    // Stops before the replies area, as do the two loops below, so the divisor and the loops cover
    // the same areas.
    for (int i = 0; i < model.Areas().RepliesArea(); ++i) records += model.Areas().GetMessageCount(i);

    const auto textStart = Clock::now();
    long long textBytes = 0;
    for (int i = 0; i < model.Areas().RepliesArea(); ++i) {
        for (const packet::MessageHeader* r = model.Areas().GetArea(i)->First; r != nullptr; r = r->Next) {
            // Each record is visited once in list order; the sizes are summed so that the result
            // of every call is used.
            textBytes += static_cast<long long>(model.MessageText(r).size());
        }
    }
    const double textSeconds = Seconds(Clock::now() - textStart);

    // The long fields of every record, as the message lists ask for them, on a fresh load.
    if (!Read(model.ReadControlFile()) || !Read(model.ReadControlFile()) || !Read(model.ReadMessageFile())) return 1;
    model.FindAttachments();
    const long long heapLoaded = liveBytes.load();
    const auto fieldsStart = Clock::now();
    long long fieldBytes = 0;
    for (int i = 0; i < model.Areas().RepliesArea(); ++i) {
        for (const packet::MessageHeader* r = model.Areas().GetArea(i)->First; r != nullptr; r = r->Next) {
            fieldBytes += static_cast<long long>(model.LongSubject(r).size());
        }
    }
    const double fieldSeconds = Seconds(Clock::now() - fieldsStart);
    // Compared below with heapBefore of the last load pass, so B/r+long covers the loaded model
    // and the long fields together.
    const long long heapFields = liveBytes.load();
    (void)fieldBytes;

    const double seq = Median(sequential);
    const double loaded = Median(load);
    // Times are held in seconds and printed in milliseconds; MB means 1,000,000 bytes. A
    // sequential read of 0.004 s and a load of 0.010 s print as 4.00, 10.00 and ratio 2.50;
    // 8,000,000 bytes of growth over 20,000 records print as 400.0.
    std::printf("%-26s %8d %7lld %9.1f %9.2f %9.2f %6.2f %9.1f %9.1f %10.2f %10.2f %9.1f\n", shape.name,
                shape.messages, records,
                static_cast<double>(fs::file_size(*messagesFile) + (headersFile ? fs::file_size(*headersFile) : 0)) /
                    1e6,
                seq * 1e3, loaded * 1e3, loaded / seq, static_cast<double>(heapAfter - heapBefore) / records,
                static_cast<double>(heapPeak - heapBefore) / records, textSeconds * 1e3, fieldSeconds * 1e3,
                static_cast<double>(heapFields - heapBefore) / records);
    (void)heapLoaded;
    // Shows the finished row before the slower whole-program runs begin, even when the output goes
    // to a pipe.
    std::fflush(stdout);
    (void)textBytes;

    if (sortKey == 0) {
        ProgramFigures figures{shape.name, {}, {}, {}};
        const fs::path unpacked = work / "unzipped";
        figures.unzip = bench::RunMeasured({settings::Read(settings::Pkunzip), "-o", "-qq", qwk.string(), "-d",
                                            unpacked.string()});
        // The extracted copy served only to time unzip; removing it frees the disk space before
        // the next programs run.
        fs::remove_all(unpacked);
        // Starts this same executable again; main sees --open and hands the packet to OpenOnly.
        figures.open = bench::RunMeasured({"/proc/self/exe", "--open", qwk.string()});
        figures.dump = bench::RunMeasured({ZYVQWK_DUMP, qwk.string()});
        programFigures.push_back(figures);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before all other argument handling, because this executable also serves as the child
    // of its own measurements; code then carries the exit status.
    if (int code = 0; bench::RunsMeasuredChild(argc, argv, code)) return code;
    if (bench::AnswersHelp(argc, argv, kUsage)) return 0;
    // Answered before the scratch home and the tables are set up, so the measured process does
    // nothing but open the packet.
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0) return OpenOnly(argv[2]);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (argc > 2 || (argc == 2 && !quick)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Lives until main returns, since every run keeps its packet and unpacked files under its
    // path.
    const bench::ScratchHome home("zyvqwk-bench");
    if (!home.Made()) return 1;
    settings::Write(settings::Pkzip, ::access("/usr/bin/zip", X_OK) == 0 ? "/usr/bin/zip" : "zip");

    // The number after each shape is the sort key passed to Run; 0 also selects the packet for the
    // second and third tables.
    std::vector<std::pair<Shape, int>> runs = {{{"1,000 in 50", 1000, 50}, 0}, {{"20,000 in 50", 20000, 50}, 0},
                                                 {{"20,000 in 50, HEADERS.DAT", 20000, 50, true}, 0}};
    if (!quick) {
        runs.push_back({{"100,000 in 50", 100000, 50}, 0});
        runs.push_back({{"100,000 in 50, by sender", 100000, 50}, 1});
        runs.push_back({{"100,000 in 50, HEADERS.DAT", 100000, 50, true}, 0});
        runs.push_back({{"50,000 in 1", 50000, 1}, 0});
        runs.push_back({{"200,000 in 50", 200000, 50}, 0});
    }
    std::printf("%-26s %8s %7s %9s %9s %9s %6s %9s %9s %10s %10s %9s\n", "packet", "messages", "records", "MB",
                "seq ms", "load ms", "ratio", "B/record", "peak B/r", "texts ms", "fields ms", "B/r+long");
    int result = 0;
    // A failed packet does not stop the others, but the OR keeps its 1 for the exit status.
    for (const auto& [shape, sortKey] : runs) result |= Run(shape, home.path(), sortKey);
    std::printf("records: conference and Personal records loaded; MB and seq ms: MESSAGES.DAT and HEADERS.DAT;\n"
                "B/record: heap the loaded model holds; peak B/r: the load's heap peak; texts ms: reading every\n"
                "text once after the load; fields ms: the long subject of every record on a fresh load (HEADERS.DAT\n"
                "section, kludge lines); B/r+long: the heap per record once those are held.\n\n");
    std::printf("%-26s %9s %11s %9s %10s %9s\n", "packet", "unzip s", "open RSS MB", "dump s", "dump/unzip",
                "dump RSS MB");
    for (const ProgramFigures& f : programFigures) {
        // All three programs must exit with 0. Otherwise the row is still printed, with a mark,
        // and the benchmark exits with 1.
        const bool ran = f.unzip.status == 0 && f.open.status == 0 && f.dump.status == 0;
        std::printf("%-26s %9.3f %11.1f %9.3f %10.2f %9.1f%s\n", f.name.c_str(), f.unzip.seconds,
                    f.open.peakMegabytes, f.dump.seconds, f.dump.seconds / f.unzip.seconds, f.dump.peakMegabytes,
                    ran ? "" : "  (a program failed)");
        result |= ran ? 0 : 1;
    }
    std::printf("open RSS MB: peak resident size of a process that only opens the packet, without windows.\n");
    std::printf("\n%-26s %10s %12s %6s\n", "unpacking", "unzip ms", "built-in ms", "ratio");
    for (const UnpackTimes& t : unpackTimes) {
        // A ratio below 1 means the built-in unpacker was faster: 0.200 s for unzip and 0.120 s
        // built in print as 200.0, 120.0 and 0.60.
        std::printf("%-26s %10.1f %12.1f %6.2f\n", t.name, t.unzip * 1e3, t.builtin * 1e3, t.builtin / t.unzip);
    }
    std::printf("unzip ms: \"unzip -o -q\" as a child; built-in ms: the built-in unpacker (ratio: built-in / unzip).\n");
    return result;
}
