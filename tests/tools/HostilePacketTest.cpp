// zyvqwk-dump on packets built to hurt: damaged QWK files, hostile names,
// ZIP entries that reach out of the unpack directory or link to the user's
// files, archives that are no archives. For each: the dump ends by itself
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
#include "tools/packetbuilder/ReplyPacketBuilder.h"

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
using packet_testing::Which;
using packetbuilder::JoinLines;
using packetbuilder::LongToMbf;
using packetbuilder::MessageSpec;
using packetbuilder::PacketBuilder;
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

// Every entry under `root` with its kind, size, time of change and, for
// files, contents; `skip` names the top-level entries left out.
std::map<std::string, std::string> Snapshot(const fs::path& root, const std::vector<std::string>& skip) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        if (std::find(skip.begin(), skip.end(), relative.begin()->string()) != skip.end()) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        const fs::file_status status = fs::symlink_status(it->path());
        std::string what = std::to_string(static_cast<int>(status.type()));
        if (fs::is_regular_file(status)) {
            what += " " + ReadFile(it->path());
            what += " " + std::to_string(fs::last_write_time(it->path()).time_since_epoch().count());
        } else if (fs::is_symlink(status)) {
            what += " -> " + fs::read_symlink(it->path()).string();
        }
        entries[relative.string()] = what;
    }
    return entries;
}

// Runs the real zip in `directory` on the given names, as they stand.
void Zip(const fs::path& directory, const std::vector<std::string>& names, const fs::path& archive,
         bool symlinks = false) {
    std::vector<std::string> argv = {Which("zip"), "-q", "-X"};
    if (symlinks) argv.push_back("--symlinks");
    argv.push_back(archive.string());
    argv.insert(argv.end(), names.begin(), names.end());
    std::string why;
    auto zip = platform::ChildProcess::Start(argv, directory, &why);
    ASSERT_TRUE(zip) << why;
    zip->WaitForEnd();
    ASSERT_TRUE(zip->Succeeded()) << "zip failed on " << archive;
}

std::string Entry(std::array<std::uint8_t, 4> mbf) { return std::string(mbf.begin(), mbf.end()) + '\x01'; }

std::string Cut(std::string text, std::size_t size) {
    text.resize(std::min(text.size(), size));
    return text;
}

PacketBuilder ThreeMessages(std::string bbsId = "HOSTILE") {
    PacketBuilder builder(std::move(bbsId));
    builder.Conference(1, "Main")
        .Message({.text = "one"})
        .Message({.text = std::string(200, 'b')})
        .Message({.text = "three"});
    return builder;
}

class HostilePacketTest : public tool_testing::DumpTest {
protected:
    HostilePacketTest() {
        home_.Write("outside/SENTINEL", "sentinel");
        // What a CONTROL.DAT linked out of the packet would show.
        PacketBuilder secret("SECRETID");
        secret.User("SECRET USER").Conference(1, "Secret conference").Message({.text = "secret text"});
        EXPECT_TRUE(secret.WriteFiles(home_ / "outside").ok());
    }

    fs::path stage() const { return home_ / "stage"; }
    fs::path packets() const { return home_ / "packets"; }
    fs::path outside() const { return home_ / "outside"; }

    // The packet builder's files in the staging directory, for zip runs of our own.
    void Stage(const PacketBuilder& builder) { ASSERT_TRUE(builder.WriteFiles(stage()).ok()); }

    fs::path Raw(const std::string& name, const std::string& bytes) {
        fs::create_directories(packets());
        return home_.Write("packets/" + name, bytes);
    }
};

struct Case {
    const char* what;
    std::function<fs::path()> make;  // builds the packet, gives its path
    int status;
    std::string reason;  // with status 1: part of the one line on standard error
    std::function<void(const Json&)> check = nullptr;  // with status 0: the document
    std::vector<std::string> options = {};
    std::string keptInside;  // an entry in a directory of the packet, where it must end up (see below)
};

int MessagesIn(const Json& document, int area) { return static_cast<int>(document["areas"][area]["count"]); }

TEST_F(HostilePacketTest, HostilePacketsEndWellAndStayInsideTheirDirectories) {
    const std::vector<Case> cases = {
        {"an index pointing past the end",
         [this] {
             return Write(ThreeMessages().File("001.NDX", Entry(LongToMbf(2)) + Entry(LongToMbf(9)) +
                                                                Entry(LongToMbf(16'000'000))));
         },
         0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 1); }},
        {"block counts 0, -1 and 999999",
         [this] {
             PacketBuilder builder("HOSTILE");
             builder.Conference(1, "Main")
                 .Message({.text = "zero", .blockCount = "0"})
                 .Message({.text = "minus one", .blockCount = "-1"})
                 .Message({.text = "huge", .blockCount = "999999"});
             return Write(builder);
         },
         0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 3); }},
        {"block counts 999999 and 0 without index files",
         [this] {
             PacketBuilder builder("HOSTILE");
             builder.IndexFiles(false).Conference(1, "Main")
                 .Message({.text = "huge", .blockCount = "999999"})
                 .Message({.text = "zero", .blockCount = "0"});
             return Write(builder);
         },
         0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 1); }},
        {"an MBF exponent of 255",
         [this] {
             return Write(ThreeMessages().File("001.NDX", Entry({0xFF, 0xFF, 0xFF, 0xFF}) + Entry(LongToMbf(2))));
         },
         0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 1); }},
        {"32,767 conferences announced, the file ending early",
         [this] {
             PacketBuilder builder = ThreeMessages();
             builder.Conference(2, "Second");
             builder.Patch("CONTROL.DAT", [](std::string& c) { c.replace(c.rfind("1\r\n1\r\nMain"), 1, "32766"); });
             return Write(builder);
         },
         0, "", [](const Json& d) { EXPECT_EQ(d["areas"].size(), 4u); }},
        {"1 MiB lines in the control file and in a message",
         [this] {
             PacketBuilder builder("HOSTILE");
             builder.User(std::string(1 << 20, 'u')).Conference(1, std::string(1 << 20, 'n'));
             builder.Message({.text = std::string(1 << 20, 'm')});
             return Write(builder);
         },
         0, "",
         [](const Json& d) {
             EXPECT_EQ(d["user"].get<std::string>().size(), 49u);
             EXPECT_EQ(d["areas"][0]["name"].get<std::string>().size(), 255u);
             EXPECT_EQ(d["areas"][0]["messages"][0]["lines"][0].get<std::string>().size(), 511u * 128);
         }},
        {"the BBS identifier ../../x, replies loaded and packed again",
         [this] {
             const fs::path packet = Write(ThreeMessages("../../x"));
             packetbuilder::ReplyPacketBuilder old("______x");
             old.Reply(1, {.to = "SYSOP", .from = "JOHN DOE", .text = "old reply"});
             EXPECT_TRUE(old.WriteRep(packets() / "______x.REP").ok());
             return packet;
         },
         0, "",
         [this](const Json& d) {
             EXPECT_EQ(d["bbsid"], "../../x");
             EXPECT_EQ(MessagesIn(d, 2), 1) << "the old reply";
             // The reply packet made again, in the reply directory; its message file deleted.
             std::vector<std::string> names;
             for (const auto& entry : fs::directory_iterator(packets())) names.push_back(entry.path().filename());
             std::sort(names.begin(), names.end());
             EXPECT_EQ(names, (std::vector<std::string>{"TESTBBS.QWK", "______x.REP"}));
         },
         {"--replies", "--repack"}},
        {"names with control bytes",
         [this] {
             PacketBuilder builder("\x1B[2J");
             builder.User("\x1B]0;title\x07").Conference(1, "\x1B[31mred\r\x08\x7F");
             builder.Message({.to = "\x01\x02\x03", .from = "\x1B[0m", .subject = "\r\n\t\f\v", .text = "\x1B[5m"});
             return Write(builder);
         },
         0, "",
         [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 1); }},
        {"ZIP entries holding ../",
         [this] {
             Stage(ThreeMessages());
             home_.Write("stage/outside/SENTINEL", "overwritten");
             fs::create_directories(stage() / "a/b");
             // From stage/a/b inside the unpack directory, ../../outside is home/outside.
             const fs::path packet = packets() / "DOTDOT.QWK";
             fs::create_directories(packets());
             Zip(stage() / "a/b",
                 {"../../CONTROL.DAT", "../../MESSAGES.DAT", "../../001.NDX", "../../outside/SENTINEL"}, packet);
             return packet;
         },
         0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 3); }, {}, "outside/SENTINEL"},
        {"ZIP entries holding absolute paths",
         [this] {
             // zip strips a leading "/", so the entry is stored as X/... and then
             // made absolute in the archive's bytes (local and central header).
             Stage(ThreeMessages());
             const std::string target = (outside() / "SENTINEL").string();
             home_.Write("stage/X" + target, "overwritten");
             const fs::path packet = packets() / "ABSOLUTE.QWK";
             fs::create_directories(packets());
             Zip(stage(), {"CONTROL.DAT", "MESSAGES.DAT", "001.NDX", "X" + target}, packet);
             std::string bytes = ReadFile(packet);
             const std::string stored = "X" + target;
             int replaced = 0;
             for (std::size_t at; (at = bytes.find(stored)) != std::string::npos; ++replaced) bytes[at] = '/';
             EXPECT_EQ(replaced, 2);
             return Raw("ABSOLUTE.QWK", bytes);
         },
         0, "", [](const Json& d) { EXPECT_EQ(MessagesIn(d, 0), 3); }, {},
         fs::relative(outside() / "SENTINEL", "/").string()},
        {"CONTROL.DAT as a symbolic link to a file outside",
         [this] {
             Stage(ThreeMessages());
             fs::remove(stage() / "CONTROL.DAT");
             fs::create_symlink(outside() / "CONTROL.DAT", stage() / "CONTROL.DAT");
             const fs::path packet = packets() / "LINK.QWK";
             fs::create_directories(packets());
             Zip(stage(), {"CONTROL.DAT", "MESSAGES.DAT", "001.NDX"}, packet, true);
             return packet;
         },
         1, "without CONTROL.DAT and MESSAGES.DAT"},
        {"a packet that is not a ZIP",
         [this] { return Raw("NOTZIP.QWK", ThreeMessages().MessagesDat()); }, 1,
         "without CONTROL.DAT and MESSAGES.DAT"},
        {"a ZIP cut short",
         [this] {
             const fs::path packet = Write(ThreeMessages(), "CUT.QWK");
             return Raw("CUT.QWK", Cut(ReadFile(packet), 300));
         },
         1, "without CONTROL.DAT and MESSAGES.DAT"},
        {"an empty file", [this] { return Raw("EMPTY.QWK", ""); }, 1,
         "without CONTROL.DAT and MESSAGES.DAT"},
    };

    // Nothing may change anywhere but in "tmp" (emptied again) and in the
    // reply directory, which is the packets' own; the dump's output files
    // and the staging area are the test's.
    const std::vector<std::string> ours = {"tmp", "packets", "stage", "dump-stdout", "dump-stderr"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(stage());
        fs::remove_all(packets());
        const fs::path packet = c.make();
        const auto before = Snapshot(home_.path(), ours);
        const auto packetsBefore = Snapshot(packets(), {});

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

        EXPECT_EQ(Snapshot(home_.path(), ours), before);
        EXPECT_EQ(ReadFile(outside() / "SENTINEL"), "sentinel");
        for (const char* name : {"x.MSG", "x.REP", "X.MSG", "X.REP"}) {
            EXPECT_FALSE(fs::exists(home_.path().parent_path() / name)) << name;
        }
        if (c.options.empty()) {
            EXPECT_EQ(Snapshot(packets(), {}), packetsBefore) << "the reply directory is left alone";
        }
        // The clean-up deletes the unpacked files and removes the directory;
        // what the unpacker put in subdirectories stays, and the directory
        // with it. Such an entry must have landed inside the directory.
        if (!c.keptInside.empty()) {
            const fs::path unpacked = tmp() / "ZQWKAA.AAA";
            EXPECT_EQ(ReadFile(unpacked / c.keptInside), "overwritten");
            for (const auto& entry : fs::directory_iterator(unpacked)) {
                EXPECT_TRUE(entry.is_directory()) << entry.path();
            }
            fs::remove_all(tmp());
            fs::create_directories(tmp());
        }
        EXPECT_TRUE(fs::is_empty(tmp()));
    }
}

}  // namespace
