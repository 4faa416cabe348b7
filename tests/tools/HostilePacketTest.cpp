// zyvqwk-dump on the packets built to hurt (HostilePackets.h). For each: the dump ends by itself
// within its allowance (status 0 or 1, never a signal), stays within a
// memory bound, touches nothing outside the temporary and reply directories,
// reads nothing through a link, and says in one line what went wrong when
// the user must learn of it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/DumpFixture.h"
#include "tools/HostilePackets.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZYVQWK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZYVQWK_ASAN 1
#endif
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using hostile_packets::HostilePacket;
using hostile_packets::HostilePackets;
using hostile_packets::Snapshot;
using testing_support::ReadFile;

// The address space the dump may take; the sanitizers' shadow memory cannot
// live within such a limit, so there only the resident size is bounded.
constexpr rlim_t kAddressSpace = 1024ull << 20;
#ifdef ZYVQWK_ASAN
constexpr long kMostResidentKiB = 1024 << 10;
#else
constexpr long kMostResidentKiB = 64 << 10;
#endif
// Beyond the dump's own allowance of 20 seconds for the unpacker.
constexpr auto kMostTime = std::chrono::seconds(45);

struct Outcome {
    int status = -1;  // the exit status; -1 when it did not exit
    int signal = 0;
    bool killed = false;  // still running at kMostTime
    long maxResidentKiB = 0;
    std::string out;
    std::string err;
};

// The dump in a child of its own: its address space limited, its end awaited
// with wait4 (for the largest resident size) up to kMostTime.
Outcome RunBounded(const std::vector<std::string>& args, const fs::path& scratch) {
    const std::string outPath = (scratch / "dump-stdout").string();
    const std::string errPath = (scratch / "dump-stderr").string();
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) _exit(126);
#ifndef ZYVQWK_ASAN
        const rlimit limit{kAddressSpace, kAddressSpace};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
#endif
        ::execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    Outcome outcome;
    if (pid < 0) {
        ADD_FAILURE() << "cannot fork";
        return outcome;
    }
    const auto deadline = std::chrono::steady_clock::now() + kMostTime;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) {
            ADD_FAILURE() << "wait4 failed";
            return outcome;
        }
        if (std::chrono::steady_clock::now() >= deadline && !outcome.killed) {
            outcome.killed = true;
            ::kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    outcome.maxResidentKiB = usage.ru_maxrss;
    outcome.out = ReadFile(outPath);
    outcome.err = ReadFile(errPath);
    return outcome;
}

// Run with the real unzip and zip, and with the built-in archiver (both
// archiver settings empty).
class HostilePacketTest : public tool_testing::DumpTest, public ::testing::WithParamInterface<bool> {
protected:
    HostilePacketTest() {
        if (builtin()) {
            settings::Write(settings::Pkunzip, "");
            settings::Write(settings::Pkzip, "");
        }
    }
    static bool builtin() { return GetParam(); }

    fs::path packets() const { return hostile_.packets(); }
    fs::path outside() const { return hostile_.outside(); }

    HostilePackets hostile_{home_.path()};
};

// What the dump must do with each packet.
struct Expected {
    int status;
    std::string reason;  // with status 1: part of the one line on standard error
    std::function<void(const Json&)> check = nullptr;  // with status 0: the document
    std::vector<std::string> options = {};
};

int MessagesIn(const Json& document, int area) { return static_cast<int>(document["areas"][area]["count"]); }

TEST_P(HostilePacketTest, HostilePacketsEndWellAndStayInsideTheirDirectories) {
    std::map<std::string, Expected> expected = {
        // A wrong index has its conference read from a scan of the message file.
        {"an index pointing past the end", {0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 3); }}},
        {"block counts 0, -1 and 999999", {0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 3); }}},
        {"block counts 999999 and 0 without index files",
         {0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 1); }}},
        {"an MBF exponent of 255", {0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 3); }}},
        {"32,767 conferences announced, the file ending early",
         {0, "", [](const Json& d) { EXPECT_EQ(d["areas"].size(), 4u); }}},
        {"1 MiB lines in the control file and in a message",
         {0, "",
          [](const Json& d) {
              EXPECT_EQ(d["user"].get<std::string>().size(), 49u);
              EXPECT_EQ(d["areas"][0]["name"].get<std::string>().size(), 255u);
              // The message is read whole, as far as the file goes.
              EXPECT_EQ(d["areas"][0]["messages"][0]["lines"][0].get<std::string>().size(), 1u << 20);
          }}},
        // The replies loaded and packed again.
        {"the BBS identifier ../../x, with an old reply packet",
         {0, "",
          [this](const Json& d) {
              EXPECT_EQ(d["bbsid"], "../../x");
              EXPECT_EQ(MessagesIn(d, 2), 1) << "the old reply";
              // The reply packet made again, in the reply directory; its message file deleted.
              std::vector<std::string> names;
              for (const auto& entry : fs::directory_iterator(packets())) names.push_back(entry.path().filename());
              std::sort(names.begin(), names.end());
              EXPECT_EQ(names, (std::vector<std::string>{"TESTBBS.QWK", "______x.REP"}));
          },
          {"--replies", "--repack"}}},
        {"names with control bytes", {0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 1); }}},
        {"ZIP entries holding ../", {0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 3); }}},
        {"ZIP entries holding absolute paths", {0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 3); }}},
        {"CONTROL.DAT as a symbolic link to a file outside", {1, "holds no CONTROL.DAT and MESSAGES.DAT"}},
        {"a packet that is not a ZIP", {1, "ended with exit status 9: not a ZIP archive"}},
        {"a ZIP cut short", {1, "ended with exit status 9: not a ZIP archive"}},
        {"an empty file", {1, "ended with exit status 9: not a ZIP archive"}},
        {"ZIP with a bomb beside the packet files", {0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 3); }}},
    };
    for (const char* kind : {"7Z", "TGZ", "TBZ"}) {
        for (const char* what : {" members holding ../", " with CONTROL.DAT a link to a file outside",
                                 " with a bomb beside the packet files"}) {
            expected[kind + std::string(what)] = {1, "ended with exit status 9: not a ZIP archive"};
        }
    }

    if (builtin()) {
        // The built-in unpacker writes only the top level's plain files and names the packet files it refused.
        expected["ZIP entries holding ../"] = {1, "CONTROL.DAT was not unpacked: it has a path"};
        expected["CONTROL.DAT as a symbolic link to a file outside"] = {1, "CONTROL.DAT was not unpacked: it is a link"};
        // Lines of one letter pack more than 200 to 1: taken for a bomb.
        expected["1 MiB lines in the control file and in a message"] = {
            1, "CONTROL.DAT was not unpacked: it unpacks to more than 200 times the archive's size (too compressed to "
               "trust)"};
        expected["a packet that is not a ZIP"] = {1, "built-in unpacker"};
        expected["a ZIP cut short"] = {1, "built-in unpacker"};
        expected["an empty file"] = {1, "built-in unpacker"};
        // The other archives are read alike; only inflating a bomb in a stream reaches what lies behind it.
        for (const char* kind : {"7Z", "TGZ", "TBZ"}) {
            expected[kind + std::string(" members holding ../")] = {1, "CONTROL.DAT was not unpacked: it has a path"};
            expected[kind + std::string(" with CONTROL.DAT a link to a file outside")] = {
                1, "CONTROL.DAT was not unpacked: it is a link"};
            expected[kind + std::string(" with a bomb beside the packet files")] = {
                1, "ended with exit status 2: the archive unpacks to more than"};
        }
    }

    // Nothing may change anywhere but in "tmp" (emptied again) and in the
    // reply directory, which is the packets' own; the dump's output files
    // and the staging area are the test's.
    const std::vector<std::string> ours = {"tmp", "packets", "stage", "dump-stdout", "dump-stderr", "data"};
    hostile_.OpenEach(expected, ours, [&](const HostilePacket&, const Expected& c, const fs::path& packet,
                                          const std::map<std::string, std::string>& packetsBefore) {
        std::vector<std::string> args = {ZYVQWK_DUMP};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(packet.string());
        const Outcome run = RunBounded(args, home_.path());

        EXPECT_FALSE(run.killed) << "still running after " << kMostTime.count() << " s";
        EXPECT_EQ(run.signal, 0) << run.err;
        EXPECT_LT(run.maxResidentKiB, kMostResidentKiB);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 0) {
            EXPECT_EQ(run.err, "");
            const Json document = Json::parse(run.out, nullptr, false);
            ASSERT_FALSE(document.is_discarded()) << run.out.substr(0, 200);
            if (c.check) c.check(document);
            // Control bytes of the packet never reach the terminal as they are
            // (the JSON text escapes them; DEL does nothing there).
            const auto control = std::find_if(run.out.begin(), run.out.end(), [](char byte) {
                return byte != '\n' && static_cast<unsigned char>(byte) < 0x20;
            });
            EXPECT_EQ(control, run.out.end()) << "control byte at " << (control - run.out.begin());
        } else {
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(run.err.starts_with("zyvqwk-dump: ")) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.out.find("SECRET"), std::string::npos) << "a file outside was read";
        EXPECT_EQ(run.err.find("SECRET"), std::string::npos) << "a file outside was read";

        if (c.options.empty()) {
            EXPECT_EQ(Snapshot(packets(), {}), packetsBefore) << "the reply directory is left alone";
        }
        // The clean-up removes the whole unpack tree, folders included.
        EXPECT_TRUE(fs::is_empty(tmp()));
    });
}

INSTANTIATE_TEST_SUITE_P(Archivers, HostilePacketTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "BuiltIn" : "UnzipAndZip";
                         });

}  // namespace
