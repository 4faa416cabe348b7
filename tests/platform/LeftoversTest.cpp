// What a killed run leaves is removed at the next start; what a live
// process holds, and every other name, stays. The holders are real
// processes: children of the test, alive or killed.
#include "platform/Leftovers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "platform/TestDirectory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::TestDirectory;

// A child process that takes hold of something as the program does, says so
// through a pipe, then waits to be killed.
class Holder {
public:
    explicit Holder(const std::function<void()>& hold) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            hold();
            char c = 1;
            (void)!::write(ready[1], &c, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
    }
    ~Holder() { Kill(); }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// A pid that no process has now: a child that has ended and been reaped.
pid_t DeadPid() {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

std::set<std::string> Names(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

std::string TmpName(const std::string& file, pid_t pid) {
    return "." + file + "." + std::to_string(pid) + ".3.1234567.tmp";
}

TEST(LeftoversTest, WhatNoLiveProcessHoldsGoesAndEverythingElseStays) {
    TestDirectory directory;
    const fs::path packets = directory / "packets";
    const fs::path tmp = directory / "tmp";
    fs::create_directories(packets);
    fs::create_directories(tmp);

    // Leftovers of runs that were killed while holding them.
    for (const char* name : {".VERT.QWK.part-aB3xY9", ".DOVE.QWK.part-000000"}) {
        Holder killed([&] {
            const int fd = ::open((packets / name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
            static HeldLock kept;
            kept = HoldAsOurs(fd, packets / name);
        });
    }
    Holder killedUnpacking([&] {
        ::mkdir((tmp / "ZQWKAA.AAA").c_str(), 0700);
        std::ofstream(tmp / "ZQWKAA.AAA/MESSAGES.DAT") << "messages";
        static HeldLock kept;
        kept = HoldDirectoryAsOurs(tmp / "ZQWKAA.AAA");
    });
    killedUnpacking.Kill();
    directory.Write("packets/VERT.REP.x7Kq2Z", std::string("PK\x03\x04", 4) + "half a reply packet");
    directory.Write("packets/VERT.REP.Zz0000", "");
    const std::string halfWritten = TmpName("VERT.MSG", DeadPid());
    directory.Write("packets/" + halfWritten, "half a reply file");

    // What live processes hold.
    Holder downloading([&] {
        const fs::path part = packets / ".VERT.QWK.part-LIVE01";
        const int fd = ::open(part.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        static HeldLock kept;
        kept = HoldAsOurs(fd, part);
    });
    Holder unpacking([&] {
        ::mkdir((tmp / "ZQWKAA.AAB").c_str(), 0700);
        static HeldLock kept;
        kept = HoldDirectoryAsOurs(tmp / "ZQWKAA.AAB");
    });
    directory.Write("tmp/" + TmpName("zyvqwk.ini", ::getpid()), "a live writer's");

    // Names that are not ours, or not of our kinds.
    const std::set<std::string> others = {"VERT.QWK", "VERT.QW0", "VERT.QWK.part-aB3xY9", ".VERT.QWK.partial",
                                          ".film.mkv.part-abcdef", "notes.tmp", ".notes.tmp", ".x.12.tmp",
                                          "VERT.REP", "VERT.REP.old", "VERT.REP.toolong7", "VERT.REP.notzip",
                                          "ZQWKAA.AAAA", "zqwkaa.aaa"};
    for (const std::string& name : others) directory.Write("packets/" + name, "the user's");
    // A finished archive by a packer's name: a copy the user keeps.
    directory.Write("packets/VERT.REP.backup", std::string("PK\x03\x04", 4) + "members" + std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    ::mkdir((packets / ".SUB.QWK.part-dir123").c_str(), 0700);  // a directory by a file's name
    fs::create_symlink(directory / "packets/VERT.QWK", tmp / "ZQWKZZ.ZZZ");
    fs::create_symlink(directory / "packets/VERT.QWK", packets / ".LINK.QWK.part-abcdef");
    directory.Write("tmp/ZQWKAB.AAA", "a file by a directory's name");

    std::vector<fs::path> removed = RemoveLeftovers({packets, tmp, packets});

    std::sort(removed.begin(), removed.end());
    std::vector<fs::path> expected = {packets / ".DOVE.QWK.part-000000", packets / ".VERT.QWK.part-aB3xY9",
                                      packets / halfWritten, packets / "VERT.REP.Zz0000", packets / "VERT.REP.x7Kq2Z",
                                      tmp / "ZQWKAA.AAA"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    std::set<std::string> stay = others;
    stay.insert({".VERT.QWK.part-LIVE01", ".SUB.QWK.part-dir123", ".LINK.QWK.part-abcdef", "VERT.REP.backup"});
    EXPECT_EQ(Names(packets), stay);
    EXPECT_EQ(Names(tmp), (std::set<std::string>{"ZQWKAA.AAB", "ZQWKZZ.ZZZ", "ZQWKAB.AAA", TmpName("zyvqwk.ini", ::getpid())}));

    // Once their holders are gone, theirs go too.
    downloading.Kill();
    unpacking.Kill();
    EXPECT_EQ(RemoveLeftovers({packets, tmp}),
              (std::vector<fs::path>{packets / ".VERT.QWK.part-LIVE01", tmp / "ZQWKAA.AAB"}));
}

TEST(LeftoversTest, APackerAtWorkKeepsTheArchivesBesideIt) {
    TestDirectory directory;
    directory.Write("VERT.REP.Ab12Cd", std::string("PK\x03\x04", 4) + "being written");
    Holder packing([&] {
        static HeldLock kept;
        kept = HoldWhilePacking(directory.path());
    });
    EXPECT_TRUE(RemoveLeftovers({directory.path()}).empty());
    EXPECT_TRUE(fs::exists(directory / "VERT.REP.Ab12Cd"));
    packing.Kill();
    EXPECT_EQ(RemoveLeftovers({directory.path()}), (std::vector<fs::path>{directory / "VERT.REP.Ab12Cd"}));
}

// The maker's side: a file or directory a cleaning start removed before it
// was held is never taken as held.
TEST(LeftoversTest, WhatWasRemovedBeforeItWasHeldIsNotHeld) {
    TestDirectory directory;
    const fs::path part = directory / ".VERT.QWK.part-abcdef";
    const int fd = ::open(part.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::unlink(part.c_str());
    EXPECT_FALSE(HoldAsOurs(fd, part).Held());
    std::ofstream(part) << "another file of that name";
    EXPECT_FALSE(HoldAsOurs(fd, part).Held());
    ::close(fd);

    ::mkdir((directory / "ZQWKAA.AAA").c_str(), 0700);
    HeldLock held = HoldDirectoryAsOurs(directory / "ZQWKAA.AAA");
    EXPECT_TRUE(held.Held());
    EXPECT_FALSE(HoldDirectoryAsOurs(directory / "ZQWKAA.AAA").Held()) << "held once";
    EXPECT_FALSE(HoldDirectoryAsOurs(directory / "ZQWKAA.AAB").Held()) << "no such directory";
}

}  // namespace
}  // namespace platform
