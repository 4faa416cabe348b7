// Times what the user waits for when opening a packet from the command line:
// from starting the real program (under the offscreen platform) to its area
// list on screen, for generated packets of 1,000 and 100,000 messages and one
// of a real board's size (1,880 messages and a 758 KB NEWFILES.DAT the
// program has not seen, so that its bulletins open), next to `unzip -o -qq`
// of the same packet and, when it is installed, MultiMail (`mm`, in a
// pseudo-terminal until its area list is drawn), and the peak resident sizes
// of both once the area list is shown. Given two generated sizes or more,
// the memory each message adds is worked out from the smallest to each
// larger one, for both programs. With --archive the same launches run once
// with an empty data home and once with a data home holding an archive of
// 1,000,000 messages, turn about, and both figures are printed.
//
//   zyvqwk-launch-bench [--quick | --real | --messages N,N,...] [--archive [DIR]] [--archive-size N] [--help]
//
// Settings and temporary files live in a directory of its own under the
// system temporary directory; nothing of the user's is touched.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "app/TQWKApp.h"
#include "bench/BenchPackets.h"
#include "bench/BenchSupport.h"
#include "app/MainFrame.h"
#include "app/MdiClientWindow.h"
#include "browse/MdiWindows.h"
#include "browse/TMsgAreaWindow.h"
#include "app/AppSessionHost.h"
#include "session/QwkSession.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "Usage: zyvqwk-launch-bench [--quick | --real | --messages N,N,...] [--archive [DIR]] [--archive-size N]\n"
    "\n"
    "Starts the program (offscreen) on generated packets of 1,000 and 100,000\n"
    "messages and of a real board's size (1,880 messages, a 758 KB NEWFILES.DAT\n"
    "whose bulletins open) and prints the median time from its start to its area\n"
    "list on screen beside `unzip -o -qq` of the same packet and MultiMail (mm,\n"
    "when installed: to its area list drawn in a pseudo-terminal), and the\n"
    "peak resident sizes of both once the area list is shown, and the memory each\n"
    "message adds beyond the smallest packet.\n"
    "\n"
    "  --quick           only the packet of 1,000 messages\n"
    "  --real            only the packet of a real board's size\n"
    "  --messages L      the packets of the sizes listed (comma-separated)\n"
    "  --archive [DIR]   each launch also with an archive of 1,000,000 messages in\n"
    "                    its data home, made once into DIR (by default\n"
    "                    ~/.cache/zyvqwk-bench/archive-SIZE; it takes minutes)\n"
    "  --archive-size N  an archive of N messages instead\n"
    "  --help            show this text\n";

constexpr char kChildSwitch[] = "--launch-child";
constexpr int kRuns = 5;

std::int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The peak resident size of this process's own memory (VmHWM), in
// megabytes: unlike the rusage figure it holds nothing of the process that
// started it.
double HighWaterMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

// The program as its entry runs it, the packet on its command line; prints
// the seconds since `startNs` and the peak resident size once the area list
// is there, and ends without closing anything.
int LaunchChild(int argc, char** argv) {
    const std::int64_t startNs = std::atoll(argv[2]);
    // Qt's notes about the offscreen platform would cover the table.
    if (std::FILE* quiet = std::freopen("/dev/null", "w", stderr); quiet == nullptr) return 1;
    std::string packetPath = argv[3];
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    TQWKApp app;
    app.SetSession(MakeQwkSession(app));
    app.CommandLinePacket = packetPath;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [startNs, &app] {
        const TMsgAreaWindow* areas = app.MainWindow() != nullptr ? FindWindow<TMsgAreaWindow>(app.MainWindow()->Client()) : nullptr;
        if (areas == nullptr || !areas->isVisible()) return;
        // The area list painted now; what the program put off until after
        // it (timers: the bulletins) is left for later.
        QCoreApplication::sendPostedEvents();
        app.MainWindow()->repaint();
        std::printf("%.6f %.3f\n", static_cast<double>(MonotonicNanoseconds() - startNs) / 1e9,
                    HighWaterMegabytes());
        std::fflush(stdout);
        std::_Exit(0);
    });
    watch.start(1);
    (void)argc;
    return app.Run() == 0 ? 3 : 1;  // the program ended without an area list
}

struct Figures {
    double seconds = 0;
    double peakMegabytes = 0;
};

// The real board's packet: its messages, and the size of its NEWFILES.DAT.
constexpr int kRealMessages = 1880;
constexpr std::size_t kRealNewFiles = 758 * 1024;
constexpr int kRealRow = 0;  // its place among the sizes

packetbuilder::PacketBuilder RealSizeBoard() {
    packetbuilder::PacketBuilder board = bench::GenerateBoard(kRealMessages, 40);
    std::string listing;
    for (int i = 0; listing.size() < kRealNewFiles; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "FILE%04d.ZIP %8d 01-%02d-24  A file for the board, number %d of the week\r\n",
                      i, 1000 + i * 37, 1 + i % 28, i);
        listing += line;
    }
    listing.resize(kRealNewFiles);
    board.File("NEWFILES.DAT", listing);
    return board;
}

// The peak resident size of process `pid` (VmHWM), in megabytes; 0 when it cannot be read.
double HighWaterMegabytesOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

// MultiMail on `packet` in a pseudo-terminal of 132 x 50 columns: the
// seconds from its start until the help line of its area list is drawn, and
// its peak resident size then; seconds -1 when it is not installed or never
// gets there. Its questions about a new .mmailrc (the first run in `home`)
// are answered "n".
Figures MultiMailRun(const fs::path& packet, const fs::path& home) {
    if (::access("/usr/bin/mm", X_OK) != 0) return {-1, 0};
    fs::create_directories(home);
    winsize size{};
    size.ws_row = 50;
    size.ws_col = 132;
    const std::int64_t start = MonotonicNanoseconds();
    int fd = -1;
    const pid_t pid = ::forkpty(&fd, nullptr, nullptr, &size);
    if (pid < 0) return {-1, 0};
    if (pid == 0) {
        ::setenv("TERM", "xterm", 1);
        ::setenv("HOME", home.c_str(), 1);
        ::execl("/usr/bin/mm", "mm", packet.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    std::string screen;
    Figures figures{-1, 0};
    char buffer[65536];
    while (MonotonicNanoseconds() - start < 20'000'000'000) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 200) <= 0) continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        screen.append(buffer, static_cast<std::size_t>(got));
        if (const std::size_t question = screen.find("(y/n)"); question != std::string::npos) {
            if (::write(fd, "n", 1) != 1) break;
            screen.erase(0, question + 5);
        }
        if (screen.find("select area") != std::string::npos) {
            figures.seconds = static_cast<double>(MonotonicNanoseconds() - start) / 1e9;
            figures.peakMegabytes = HighWaterMegabytesOf(pid);
            break;
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(fd);
    // Killed, it leaves its work directory behind.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(home / "mmail", error)) {
        if (entry.path().filename().string().rfind("work", 0) == 0) fs::remove_all(entry.path(), error);
    }
    return figures;
}

bool Launch(const fs::path& packet, const fs::path& work, Figures& figures) {
    const fs::path output = work / "launch.out";
    const bench::MeasuredRun run =
        bench::RunMeasured({"/proc/self/exe", kChildSwitch, std::to_string(MonotonicNanoseconds()), packet.string()},
                           output.c_str());
    std::ifstream in(output);
    if (run.status != 0 || !(in >> figures.seconds >> figures.peakMegabytes)) {
        std::fprintf(stderr, "the program did not show its area list (status %d)\n", run.status);
        return false;
    }
    return true;
}

// The data home of an archive of `messages` messages in `cache`: packets of
// 100,000 messages of boards ARCHIVE0, ARCHIVE1 ... imported by
// zyvqwk-archive, once; the "made" file says it was finished.
std::optional<fs::path> ArchiveHome(const fs::path& cache, int messages) {
    const fs::path data = cache / "data";
    const fs::path made = cache / "made";
    if (fs::exists(made) && fs::exists(data / "zyvqwk" / "archive.sqlite")) return data;
    fs::remove_all(cache);
    fs::create_directories(data);
    const std::string saved = std::getenv("XDG_DATA_HOME") != nullptr ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    constexpr int kPerPacket = 100000;
    bool ok = true;
    for (int k = 0, left = messages; ok && left > 0; ++k, left -= kPerPacket) {
        const fs::path packet = cache / ("ARCHIVE" + std::to_string(k) + ".QWK");
        std::fprintf(stderr, "making the archive: packet %d of %d\n", k + 1, (messages + kPerPacket - 1) / kPerPacket);
        ok = bench::GenerateBoard(std::min(left, kPerPacket), 50, false, "ARCHIVE" + std::to_string(k))
                 .WriteQwk(packet)
                 .ok() &&
             bench::RunMeasured({ZYVQWK_ARCHIVE, "import", packet.string()}).status == 0;
        fs::remove(packet);
    }
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    if (!ok) {
        std::fprintf(stderr, "cannot make the archive in %s\n", cache.c_str());
        return std::nullopt;
    }
    std::ofstream(made) << messages << "\n";
    return data;
}

// `archiveData`: the data home of the archive, empty for launches without one.
int Run(const fs::path& work, const std::vector<int>& sizes, const fs::path& archiveData) {
    const bool compare = !archiveData.empty();
    const std::string emptyData = std::getenv("XDG_DATA_HOME") != nullptr ? std::getenv("XDG_DATA_HOME") : "";
    if (compare) {
        std::printf("%10s %9s %15s %15s %8s %12s %12s\n", "messages", "unzip s", "launch->list s", "with archive s",
                    "ratio", "peak RSS MB", "with arch MB");
    } else {
        std::printf("%14s %9s %15s %8s %9s %8s %12s %9s\n", "messages", "unzip s", "launch->list s", "ratio", "mm s",
                    "/mm", "peak RSS MB", "mm MB");
    }
    const fs::path mmHome = work / "mm-home";
    // Of each generated packet: its messages, the program's peak and MultiMail's (0: not run).
    struct Peaks {
        int messages;
        double program, multiMail;
    };
    std::vector<Peaks> peaks;
    for (const int messages : sizes) {
        const bool real = messages == kRealRow;
        const fs::path packet = work / "BENCH.QWK";
        if (!(real ? RealSizeBoard() : bench::GenerateBoard(messages, 50)).WriteQwk(packet)) {
            std::fprintf(stderr, "cannot write the packet\n");
            return 1;
        }
        std::vector<double> unzip, launch, peak, archived, archivedPeak, mm, mmPeak;
        for (int i = 0; i < kRuns; ++i) {
            // Bulletins the program has not seen from this board: they open.
            fs::remove_all(settings::DataDirectory() / "bulletins");
            const fs::path unpacked = work / "unzipped";
            unzip.push_back(bench::RunMeasured({settings::Read(settings::Pkunzip), "-o", "-qq", packet.string(), "-d",
                                                unpacked.string()})
                                .seconds);
            fs::remove_all(unpacked);
            // Without an archive and with one, turn about.
            for (const bool withArchive : compare ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
                ::setenv("XDG_DATA_HOME", withArchive ? archiveData.c_str() : emptyData.c_str(), 1);
                Figures figures;
                if (!Launch(packet, work, figures)) return 1;
                (withArchive ? archived : launch).push_back(figures.seconds);
                (withArchive ? archivedPeak : peak).push_back(figures.peakMegabytes);
                // The program was ended without its closing steps: its unpacked copy stays.
                for (const auto& entry : fs::directory_iterator(work / "tmp")) fs::remove_all(entry.path());
            }
            if (!compare) {
                if (i == 0) static_cast<void>(MultiMailRun(packet, mmHome));  // its first run sets it up
                if (const Figures run = MultiMailRun(packet, mmHome); run.seconds > 0) {
                    mm.push_back(run.seconds);
                    mmPeak.push_back(run.peakMegabytes);
                }
            }
        }
        ::setenv("XDG_DATA_HOME", emptyData.c_str(), 1);
        const double u = bench::Median(unzip), l = bench::Median(launch);
        if (compare) {
            const double a = bench::Median(archived);
            std::printf("%10d %9.3f %15.3f %15.3f %8.2f %12.1f %12.1f\n", messages, u, l, a, a / l,
                        bench::Median(peak), bench::Median(archivedPeak));
        } else {
            const std::string label = real ? std::to_string(kRealMessages) + " +NEWFILES" : std::to_string(messages);
            if (mm.empty()) {
                std::printf("%14s %9.3f %15.3f %8.2f %9s %8s %12.1f %9s\n", label.c_str(), u, l, l / u, "-", "-",
                            bench::Median(peak), "-");
            } else {
                const double m = bench::Median(mm);
                std::printf("%14s %9.3f %15.3f %8.2f %9.3f %8.2f %12.1f %9.1f\n", label.c_str(), u, l, l / u, m, l / m,
                            bench::Median(peak), bench::Median(mmPeak));
            }
            if (!real) peaks.push_back({messages, bench::Median(peak), mm.empty() ? 0 : bench::Median(mmPeak)});
        }
        std::fflush(stdout);
    }
    std::printf("medians of %d runs; launch->list: from starting the program to its area list on screen;\n"
                "mm: MultiMail from its start to its area list drawn in a pseudo-terminal (-: not installed).\n",
                kRuns);
    if (compare) std::printf("ratio: with the archive against without it.\n");
    // The memory a message adds: the growth of the peak from the smallest packet, per message more.
    std::sort(peaks.begin(), peaks.end(), [](const Peaks& a, const Peaks& b) { return a.messages < b.messages; });
    for (std::size_t i = 1; i < peaks.size(); ++i) {
        const double more = peaks[i].messages - peaks[0].messages;
        if (more <= 0) continue;
        auto perMessage = [more](double from, double to) { return (to - from) * 1024 * 1024 / more; };
        std::printf("GUI memory per message, %d to %d messages: %.0f B (goal: at most 70 B)", peaks[0].messages,
                    peaks[i].messages, perMessage(peaks[0].program, peaks[i].program));
        if (peaks[0].multiMail > 0 && peaks[i].multiMail > 0) {
            std::printf(", MultiMail %.0f B", perMessage(peaks[0].multiMail, peaks[i].multiMail));
        }
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (int code = 0; bench::RunsMeasuredChild(argc, argv, code)) return code;
    if (argc == 4 && std::strcmp(argv[1], kChildSwitch) == 0) return LaunchChild(argc, argv);
    if (bench::AnswersHelp(argc, argv, kUsage)) return 0;
    // The archive's options, after the others.
    std::optional<fs::path> archiveCache;
    int archiveSize = 1'000'000;
    for (int i = 1; i < argc;) {
        if (std::strcmp(argv[i], "--archive") == 0) {
            const bool named = i + 1 < argc && argv[i + 1][0] != '-';
            archiveCache = named ? fs::path(argv[i + 1]) : fs::path();
            std::copy(argv + i + (named ? 2 : 1), argv + argc, argv + i);
            argc -= named ? 2 : 1;
        } else if (std::strcmp(argv[i], "--archive-size") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            archiveSize = std::atoi(argv[i + 1]);
            std::copy(argv + i + 2, argv + argc, argv + i);
            argc -= 2;
        } else {
            ++i;
        }
    }
    const bool quick = argc == 2 && std::strcmp(argv[1], "--quick") == 0;
    const bool real = argc == 2 && std::strcmp(argv[1], "--real") == 0;
    const bool listed = argc == 3 && std::strcmp(argv[1], "--messages") == 0;
    std::vector<int> sizes = quick  ? std::vector<int>{1000}
                             : real ? std::vector<int>{kRealRow}
                                    : std::vector<int>{1000, 100000, kRealRow};
    bool understood = argc == 1 || quick || real;
    if (listed) {
        sizes.clear();
        for (const char* at = argv[2];;) {
            char* end = nullptr;
            const long n = std::strtol(at, &end, 10);
            if (end == at || n < 1 || n > 1'000'000 || (*end != ',' && *end != '\0')) break;
            sizes.push_back(static_cast<int>(n));
            if (*end == '\0') {
                understood = true;
                break;
            }
            at = end + 1;
        }
    }
    if (!understood) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (archiveCache && archiveCache->empty()) {
        const char* cache = std::getenv("XDG_CACHE_HOME");
        const char* home = std::getenv("HOME");
        const fs::path base = cache != nullptr && *cache != '\0' ? fs::path(cache)
                                                                  : fs::path(home != nullptr ? home : "/tmp") / ".cache";
        archiveCache = base / "zyvqwk-bench" / ("archive-" + std::to_string(archiveSize));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const bench::ScratchHome home("zyvqwk-launch-bench");
    if (!home.Made()) return 1;
    settings::Write(settings::Pkzip, ::access("/usr/bin/zip", X_OK) == 0 ? "/usr/bin/zip" : "zip");
    fs::path archiveData;
    if (archiveCache) {
        const std::optional<fs::path> made = ArchiveHome(*archiveCache, archiveSize);
        if (!made) return 1;
        archiveData = *made;
    }
    return Run(home.path(), sizes, archiveData);
}
