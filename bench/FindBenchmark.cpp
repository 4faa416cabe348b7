// Times the finding on a generated packet of 100,000 messages in 50
// conferences (about 190 MB of texts): the search of every text for a word
// (warm file cache), the read marks of every message loaded and stored, and
// the threads of a 50,000-message area.
//
//   zyvqwk-find-bench [--quick]     (--quick: 10,000 messages)
//
// Settings, data and temporary files live in a directory of its own under
// the system temporary directory; nothing of the user's is touched.
#include <cstdio>
#include <cstring>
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

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (argc > 1 && !quick) {
        std::printf("usage: zyvqwk-find-bench [--quick]\n");
        return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    const int messages = quick ? 10000 : 100000;
    const bench::ScratchHome home("zyvqwk-find-bench");
    if (!home.Made()) return 1;
    const fs::path qwk = home.path() / "BENCH.QWK";
    {
        const auto start = Clock::now();
        const platform::Status written = Generate(messages, 50).WriteQwk(qwk);
        if (!written) {
            std::fprintf(stderr, "cannot write the packet: %s\n", written.message().c_str());
            return 1;
        }
        std::fprintf(stderr, "(%d messages generated and zipped in %.1f s)\n", messages,
                     Seconds(Clock::now() - start));
    }
    packet::MessageData model(qwk.string());
    if (!bench::LoadPacket(model)) return 1;
    std::uintmax_t textBytes = 0;
    for (int area = 0; area < model.Areas().PersonalArea(); ++area) {
        for (const packet::MessageHeader* r = model.Areas().GetArea(area)->First; r != nullptr; r = r->Next) {
            textBytes += model.PeekText(r).size();
        }
    }
    std::printf("packet: %d messages, %.1f MB of texts\n", messages, static_cast<double>(textBytes) / 1e6);

    for (const char* word : {"zyvqwk", "Modem", "sysop door"}) {
        std::size_t hits = 0;
        const double seconds = Time(3, [&] { hits = find::Search(model, {.text = word}).hits.size(); });
        std::printf("search every area for \"%s\" (without regard to case): %.3f s, %zu hits\n", word, seconds, hits);
    }
    {
        std::size_t hits = 0;
        const double seconds =
            Time(3, [&] { hits = find::Search(model, {.text = "modem", .matchCase = true}).hits.size(); });
        std::printf("search every area for \"modem\" (match case): %.3f s, %zu hits\n", seconds, hits);
    }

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
    return 0;
}
