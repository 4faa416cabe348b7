#pragma once
// What the benchmarks share: a home of their own under the system temporary
// directory, timing, and a packet read as the program reads it.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "packet/MessageData.h"
#include "platform/Settings.h"
#include "testkit/scratch/ScratchHome.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// True, with `usage` printed, when the command line asks for --help (or -h).
inline bool AnswersHelp(int argc, char** argv, std::string_view usage) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fwrite(usage.data(), 1, usage.size(), stdout);
            return true;
        }
    }
    return false;
}

// A program run to its end with its standard output sent to `output`
// (/dev/null by default): its wall time, its peak resident size and its
// exit status (-1 when it could not be started or did not exit).
struct MeasuredRun {
    double seconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

namespace detail {

inline MeasuredRun SpawnAndWait(char* const* args, const char* output) {
    MeasuredRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int started = ::posix_spawn(&pid, args[0], &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return run;
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) return run;
    }
    run.seconds = Seconds(Clock::now() - start);
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

constexpr char kMeasureSwitch[] = "--measure-child";

}  // namespace detail

// The kernel counts the resident size of the process a program is started
// from into the program's peak, so a large benchmark would inflate every
// figure. The program is therefore started from a fresh, small copy of the
// benchmark (this switch), which reports its figures back in a file. Call
// first thing in main; true when this process was such a copy.
inline bool RunsMeasuredChild(int argc, char** argv, int& exitCode) {
    if (argc < 5 || std::strcmp(argv[1], detail::kMeasureSwitch) != 0) return false;
    const MeasuredRun run = detail::SpawnAndWait(argv + 4, argv[3]);
    std::FILE* report = std::fopen(argv[2], "w");
    exitCode = report != nullptr && std::fprintf(report, "%.6f %.3f %d\n", run.seconds, run.peakMegabytes, run.status) > 0
                   ? 0
                   : 1;
    if (report != nullptr && std::fclose(report) != 0) exitCode = 1;
    return true;
}

inline MeasuredRun RunMeasured(const std::vector<std::string>& argv, const char* output = "/dev/null") {
    char reportName[] = "/tmp/zyvqwk-bench-run-XXXXXX";
    const int fd = ::mkstemp(reportName);
    if (fd < 0) return {};
    ::close(fd);
    std::vector<std::string> all = {"/proc/self/exe", detail::kMeasureSwitch, reportName, output};
    all.insert(all.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (const std::string& arg : all) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    MeasuredRun run;
    if (detail::SpawnAndWait(args.data(), "/dev/null").status == 0) {
        if (std::FILE* report = std::fopen(reportName, "r")) {
            if (std::fscanf(report, "%lf %lf %d", &run.seconds, &run.peakMegabytes, &run.status) != 3) run = {};
            std::fclose(report);
        }
    }
    ::unlink(reportName);
    return run;
}

// The peak resident size of this process so far, in megabytes.
inline double OwnPeakMegabytes() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The middle value; of an even number of values, the upper middle one.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A home of its own under the system temporary directory, with the real unzip.
using scratch::ScratchHome;

// Waits for the packet's unpacker, then reads the control file, the message
// file and the attachments. False, with the reason on stderr, when the
// packet could not be unpacked or read.
inline bool LoadPacket(packet::MessageData& model) {
    if (!model.Unpacking().StartStatus() || model.Unpacking().Child() == nullptr) {
        std::fprintf(stderr, "cannot unpack: %s\n", model.Unpacking().StartStatus().message().c_str());
        return false;
    }
    model.Unpacking().Child()->WaitForEnd();
    platform::Status read = model.ReadControlFile();
    if (read) read = model.ReadMessageFile();
    if (!read) {
        std::fprintf(stderr, "cannot read the packet: %s\n", read.message().c_str());
        return false;
    }
    model.FindAttachments();
    return true;
}

}  // namespace bench
