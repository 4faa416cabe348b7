/*
 * Checks starting, polling, waiting for, killing and abandoning child processes, along with
 * splitting and joining command lines. The process tests write small shell scripts into a
 * temporary directory and run them through ChildProcess::Start. Scripts and tests signal each
 * other through files: a script leaves one to show how far it got, or loops until the test creates
 * one. This keeps the order of events fixed without relying on timing.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "TestDirectory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TestDirectory;

// Polls `done` for up to ten seconds.
template <typename Done>
bool Eventually(Done done) {
    // The condition is tested before the first sleep, so one that already holds costs no delay.
    // The limit is 1000 sleeps of 10 ms, and time spent inside the condition comes on top.
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class ProcessTest : public ::testing::Test {
protected:
    TestDirectory dir_;
    fs::path Script(std::string_view name, std::string_view body) {
        return dir_.Write("bin/" + std::string(name), "#!/bin/sh\n" + std::string(body), 0755);
    }
};

TEST_F(ProcessTest, ArgumentsArriveWholeInTheWorkingDirectory) {
    // The probe writes its directory, its standard streams, whether descriptor
    // $1 of ours reached it, and its other arguments, one per line.
    fs::path probe = Script("probe",
                            "streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                            "{ pwd\n"
                            "  echo \"$streams\"\n"
                            "  [ -e /proc/$$/fd/$1 ] && echo leaked || echo closed\n"
                            "  shift; for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
                            "} > probe.out\n"
                            "exit 3\n");
    // The blank in the directory name shows that the working directory is not split either.
    fs::create_directory(dir_ / "ZQWK AA.AAA");
    // Such a descriptor would normally survive exec, so the probe sees it unless Start keeps it
    // from the child.
    int open = ::open("/dev/zero", O_RDONLY);  // deliberately without O_CLOEXEC
    // Numbers 0 to 2 are the standard streams, which the child finds open on /dev/null, so the
    // leak check would mean nothing for them.
    ASSERT_GE(open, 3);
    const std::string nasty = "my \"packet\" 'x'; $(touch pwned) `touch pwned2` > y.QWK";
    fs::path before = fs::current_path();

    std::string error;
    auto child = ChildProcess::Start({probe.string(), std::to_string(open), "-o", "", nasty},
                                     dir_ / "ZQWK AA.AAA", &error);
    ::close(open);
    ASSERT_TRUE(child) << error;
    child->WaitForEnd();
    EXPECT_TRUE(child->HasEnded());
    EXPECT_EQ(child->ExitStatus(), 3);
    EXPECT_FALSE(child->Succeeded());
    // The expected lines are the directory, three streams on /dev/null, "closed", "-o", an empty
    // line for the empty argument, and the awkward name unchanged. The descriptor number is
    // shifted away before the arguments are printed.
    EXPECT_EQ(ReadFile(dir_ / "ZQWK AA.AAA/probe.out"),
              (dir_ / "ZQWK AA.AAA").string() + "\n/dev/null\n/dev/null\n/dev/null\nclosed\n-o\n\n" +
                  nasty + "\n");
    // Entering the child's directory must not move the parent process.
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_FALSE(fs::exists(dir_ / "ZQWK AA.AAA/pwned"));
    EXPECT_FALSE(fs::exists(dir_ / "ZQWK AA.AAA/pwned2"));
}

TEST_F(ProcessTest, ExitStatusOfExitAndSignal) {
    // Death by signal is reported as 128 plus the signal number, so signal 9 gives 137.
    const std::pair<const char*, int> cases[] = {{"exit 0", 0}, {"exit 9", 9}, {"kill -9 $$", 137}};
    for (auto [body, expected] : cases) {
        auto child = ChildProcess::Start({Script("run", body).string()}, dir_.path());
        ASSERT_TRUE(child) << body;
        child->WaitForEnd();
        EXPECT_EQ(child->ExitStatus(), expected) << body;
        EXPECT_EQ(child->Succeeded(), expected == 0) << body;
    }
}

TEST_F(ProcessTest, HasEndedPollsWithoutWaiting) {
    fs::path wait = Script("wait", "while [ ! -e go ]; do sleep 0.02; done\n");
    auto child = ChildProcess::Start({wait.string()}, dir_.path());
    ASSERT_TRUE(child);
    // The script cannot end before "go" exists, so this check does not depend on speed. While it
    // runs, the exit status stays empty.
    EXPECT_FALSE(child->HasEnded());
    EXPECT_EQ(child->ExitStatus(), std::nullopt);
    dir_.Write("go", "");
    EXPECT_TRUE(Eventually([&] { return child->HasEnded(); }));
    EXPECT_TRUE(child->Succeeded());
}

TEST_F(ProcessTest, KillEndsTheChildAndEverythingItStarted) {
    // The child starts a grandchild in the background, as a wrapper script would.
    fs::path parent = Script("parent", "sleep 300 &\necho $! > grandchild\nwait\n");
    auto child = ChildProcess::Start({parent.string()}, dir_.path());
    ASSERT_TRUE(child);
    // The shell creates the file before echo fills it, so waiting for existence alone could hand
    // stoi an empty string.
    ASSERT_TRUE(Eventually([&] { return fs::exists(dir_ / "grandchild") && !ReadFile(dir_ / "grandchild").empty(); }));
    const int grandchild = std::stoi(ReadFile(dir_ / "grandchild"));
    child->Kill();
    EXPECT_TRUE(child->HasEnded());
    EXPECT_EQ(child->ExitStatus(), 128 + SIGKILL);
    EXPECT_FALSE(child->Succeeded());
    // The grandchild went with the group: gone, or a zombie with no command line left.
    const fs::path proc = "/proc/" + std::to_string(grandchild);
    // A zombie still has its /proc entry but an empty cmdline, and it may linger until its new
    // parent reaps it, hence the polling.
    EXPECT_TRUE(Eventually([&] { return !fs::exists(proc) || ReadFile(proc / "cmdline").empty(); }));
    child->Kill();  // an ended child is left as it is
    EXPECT_EQ(child->ExitStatus(), 128 + SIGKILL);
}

TEST_F(ProcessTest, DestroyingNeitherKillsNorLeavesAZombie) {
    fs::path slow = Script("slow", "echo $$ > pid\nwhile [ ! -e go ]; do sleep 0.02; done\ntouch done\n");
    {
        auto child = ChildProcess::Start({slow.string()}, dir_.path());
        ASSERT_TRUE(child);
        // The script must be running before the scope closes, or destroying the object would not
        // be tested on a live child.
        ASSERT_TRUE(Eventually([&] { return fs::exists(dir_ / "pid"); }));
    }
    dir_.Write("go", "");
    // "done" appears only if the script outlived its ChildProcess object. The pid was written
    // before it, so it can be read in full afterwards.
    EXPECT_TRUE(Eventually([&] { return fs::exists(dir_ / "done"); }));
    std::string pid = ReadFile(dir_ / "pid");
    // echo ended the pid with a newline. Left in, it would make a /proc path that never exists,
    // and the zombie check would pass for nothing.
    pid.pop_back();
    // An ended process keeps its /proc entry until it is reaped, so the entry vanishing proves
    // that somebody collected it.
    EXPECT_TRUE(Eventually([&] { return !fs::exists("/proc/" + pid); })) << "zombie " << pid;
}

TEST_F(ProcessTest, ProgramPathIsRelativeToOurDirectoryNotTheChilds) {
    Script("mark", "touch marked\n");
    fs::create_directory(dir_ / "work");
    fs::path before = fs::current_path();
    fs::current_path(dir_.path());
    // "bin/mark" exists below the current directory but not below "work", so the start succeeds
    // only if the program path is resolved before the child changes directory.
    auto child = ChildProcess::Start({"bin/mark"}, "work");
    // The old directory is restored ahead of the assertion, which would otherwise return early and
    // leave later tests in the wrong place.
    fs::current_path(before);
    ASSERT_TRUE(child);
    child->WaitForEnd();
    EXPECT_TRUE(fs::exists(dir_ / "work/marked"));
}

TEST_F(ProcessTest, StartFailuresAreReported) {
    // Mode 0644 lacks the execute bit, which gives the "Permission denied" case below.
    fs::path plain = dir_.Write("bin/plain", "#!/bin/sh\n", 0644);
    fs::path ok = Script("ok", "exit 0\n");
    struct Case {
        std::vector<std::string> argv;
        fs::path directory;
        std::string message;
    } cases[] = {
        {{(dir_ / "bin/unzip").string(), "x.qwk"}, dir_.path(),
         "cannot run " + (dir_ / "bin/unzip").string() + ": No such file or directory"},
        {{plain.string()}, dir_.path(), "cannot run " + plain.string() + ": Permission denied"},
        {{"unzip"}, dir_.path(), "cannot run unzip: No such file or directory"},  // no PATH search
        {{ok.string()}, dir_ / "gone", "cannot enter " + (dir_ / "gone").string() +
                                           ": No such file or directory"},
        {{}, dir_.path(), "no program given"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Failures inside the child, such as a bad directory or a failed exec, must come back
        // through Start as a null result with a message, not as a child that exits early.
        EXPECT_EQ(ChildProcess::Start(c.argv, c.directory, &error), nullptr);
        EXPECT_EQ(error, c.message);
    }
}

TEST(CommandLine, SplitsAtBlanksAndJoinsWithOne) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(SplitArguments("-o -q"), (Pieces{"-o", "-q"}));
    EXPECT_EQ(SplitArguments("  -o \t -C  "), (Pieces{"-o", "-C"}));
    EXPECT_EQ(SplitArguments("   "), Pieces{});
    // Joining puts one blank between neighbours and quotes nothing. The empty element therefore
    // shows as two blanks, and the blank in the path cannot be told from a separator.
    EXPECT_EQ(JoinCommandLine({"/usr/bin/unzip", "", "/p/MY BBS.QWK"}),
              "/usr/bin/unzip  /p/MY BBS.QWK");
    EXPECT_EQ(JoinCommandLine({"/usr/bin/zip", "-j", "a.REP", "a.MSG"}),
              "/usr/bin/zip -j a.REP a.MSG");
}

}  // namespace
}  // namespace platform
