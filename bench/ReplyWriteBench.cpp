// Writing the reply message file: 5,000 replies of 60 lines each through
// WriteReplyFile, next to a plain write of the same number of bytes (once
// without and once with fsync, which the reply writer does before its
// rename). Prints the best of several runs; the aim is within 3 times the
// plain write.
//
//   zyvqwk_reply_write_bench [replies] [runs]
//
// Runs in a directory of its own under the system temporary directory, with
// its own settings (XDG_CONFIG_HOME), and removes it at the end.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "packet/MessageData.h"
#include "platform/Settings.h"
#include "testkit/packetbuilder/PacketBuilder.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Seconds;

// One reply of `lines` lines of 64 characters, joined by the QWK separator.
std::string ReplyText(int lines, int seed) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        if (i > 0) text.push_back(packet::qwk::kLineSeparator);
        for (int c = 0; c < 64; ++c) text.push_back(static_cast<char>(' ' + (seed + i * 7 + c) % 95));
    }
    return text;
}

bool PlainWrite(const fs::path& path, const std::string& bytes, bool sync) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool ok = done == bytes.size() && (!sync || ::fsync(fd) == 0);
    return ::close(fd) == 0 && ok;
}

}  // namespace

constexpr char kUsage[] =
    "Usage: zyvqwk_reply_write_bench [REPLIES [RUNS]]\n"
    "\n"
    "Writes REPLIES replies (default 5,000) of 60 lines each into the reply message\n"
    "file through the program's reply writer, RUNS times (default 5), and prints the\n"
    "best time beside a plain write of the same number of bytes, without and with\n"
    "fsync. The aim is within 3 times the plain write.\n"
    "\n"
    "  --help    show this text\n";

// A count from the command line: a whole number from 1 on, or `fallback` when not given.
bool Count(int argc, char** argv, int index, int fallback, int& count) {
    if (argc <= index) {
        count = fallback;
        return true;
    }
    char* end = nullptr;
    const long value = std::strtol(argv[index], &end, 10);
    count = static_cast<int>(value);
    return end != argv[index] && *end == '\0' && value >= 1 && value <= 10'000'000;
}

int main(int argc, char** argv) {
    if (bench::AnswersHelp(argc, argv, kUsage)) return 0;
    int replies = 0, runs = 0;
    if (argc > 3 || !Count(argc, argv, 1, 5000, replies) || !Count(argc, argv, 2, 5, runs)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const int lines = 60;

    const bench::ScratchHome scratch("zyvqwk-bench");
    if (!scratch.Made()) return 1;
    const fs::path& home = scratch.path();
    fs::create_directories(home / "packets");

    int result = 0;
    {
        const fs::path packet = home / "packets" / "MYBBS.QWK";
        if (const auto s = packetbuilder::PacketBuilder("MYBBS").Conference(1, "Main").WriteQwk(packet); !s) {
            std::fprintf(stderr, "%s\n", s.message().c_str());
            return 1;
        }
        packet::MessageData model(packet.string());
        if (!bench::LoadPacket(model)) return 1;
        for (int i = 0; i < replies; ++i) {
            model.Replies().AddReply(0, i % 2 == 1, i, "Jane Roe", "John Doe", "Re: benchmark " + std::to_string(i),
                           ReplyText(lines, i));
        }

        double best = 1e9;
        double plain = 1e9;
        double plainSync = 1e9;
        std::uintmax_t size = 0;
        for (int run = 0; run < runs && result == 0; ++run) {
            const Clock::time_point start = Clock::now();
            const packet::WriteReplyResult written = model.Replies().WriteReplyFile();
            best = std::min(best, Seconds(Clock::now() - start));
            if (written.written != 1) {
                std::fprintf(stderr, "WriteReplyFile: %s\n", written.status.message().c_str());
                result = 1;
                break;
            }
            size = fs::file_size(written.path);
            const std::string bytes(size, 'x');
            for (const bool sync : {false, true}) {
                const Clock::time_point t = Clock::now();
                if (!PlainWrite(home / "packets" / "PLAIN.DAT", bytes, sync)) result = 1;
                (sync ? plainSync : plain) = std::min(sync ? plainSync : plain, Seconds(Clock::now() - t));
            }
        }
        if (result == 0) {
            std::printf("%d replies of %d lines, %ju bytes, best of %d runs\n", replies, lines, size, runs);
            std::printf("  WriteReplyFile          %8.1f ms\n", best * 1e3);
            std::printf("  plain write             %8.1f ms   ratio %.2f\n", plain * 1e3, best / plain);
            std::printf("  plain write and fsync   %8.1f ms   ratio %.2f\n", plainSync * 1e3, best / plainSync);
        }
    }
    return result;
}
