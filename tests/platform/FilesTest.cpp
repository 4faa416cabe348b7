/*
 * Checks the file helpers against real directories: replacing a file atomically, finding a name
 * regardless of case, removing a tree and wording errors. Each file system test builds its own
 * TestDirectory, calls one helper, then inspects both the result and what else is left on disk.
 * That second look is what reveals stray temporary files and damage done through links.
 */
#include "platform/Files.h"

#include <signal.h>
#include <sys/resource.h>

#include "TestDirectory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedFileSizeLimit;
using testing_support::TestDirectory;

// Directory iteration has no defined order, so the names are sorted before comparison. Hidden
// entries are listed too, which lets a forgotten temporary file show up.
std::vector<std::string> Names(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteFileAtomically, ReplacesTheFileKeepingItsMode) {
    TestDirectory dir;
    fs::path file = dir.Write("MYBBS.MSG", "old", 0640);
    ASSERT_TRUE(WriteFileAtomically(file, std::string(100000, 'x')).ok());
    EXPECT_EQ(ReadFile(file), std::string(100000, 'x'));
    // The mode 0640 set above must survive, although the contents arrive in a newly renamed file.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"MYBBS.MSG"});
}

TEST(WriteFileAtomically, FailuresNameThePathAndLeaveNoTrace) {
    TestDirectory dir;
    dir.Write("plain", "");
    dir.Write("target/inside", "kept");
    struct Case {
        fs::path path;
        std::string message;
    } cases[] = {
        {dir / "missing/a.txt", "cannot create " + (dir / "missing/a.txt").string() +
                                    ": No such file or directory"},
        {dir / "plain/a.txt", "cannot create " + (dir / "plain/a.txt").string() +
                                  ": Not a directory"},
        // Writing succeeds, the rename onto a directory fails.
        {dir / "target", "cannot replace " + (dir / "target").string() + ": Is a directory"},
    };
    for (const Case& c : cases) {
        Status status = WriteFileAtomically(c.path, "new");
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(status.message(), c.message);
    }
    // Only the two original entries may remain: the rename onto a directory fails after the
    // temporary file was written, so that file has to be removed again.
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"plain", "target"}));
    EXPECT_EQ(ReadFile(dir / "target/inside"), "kept");
}

TEST(WriteFileAtomically, AFailedWriteKeepsTheOldFile) {
    // A file size limit makes the write itself fail part way, as a full disk would.
    TestDirectory dir;
    fs::path file = dir.Write("address.zyv", "old contents");
    Status status;
    {
        // The limit of 4096 bytes lies below the 10000 to be written, so the write stops part way.
        // The scope lifts the limit again before the checks run.
        ScopedFileSizeLimit limit(4096);
        status = WriteFileAtomically(file, std::string(10000, 'x'));
    }

    EXPECT_EQ(status.message(), "cannot write " + file.string() + ": File too large");
    EXPECT_EQ(ReadFile(file), "old contents");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"address.zyv"});
}

TEST(FindNoCase, ExactNameWinsOverCaseVariants) {
    TestDirectory dir;
    for (const char* name : {"control.dat", "MESSAGES.DAT", "messages.dat", "Messages.Dat"})
        dir.Write(name, "");
    EXPECT_EQ(FindNoCase(dir.path(), "CONTROL.DAT"), dir / "control.dat");
    EXPECT_EQ(FindNoCase(dir.path(), "messages.dat"), dir / "messages.dat");
    EXPECT_EQ(FindNoCase(dir.path(), "MESSAGES.DAT"), dir / "MESSAGES.DAT");
    // With no exact match the smallest name in byte order wins. Capitals sort before small
    // letters, so MESSAGES.DAT comes before Messages.Dat and messages.dat, and the answer does not
    // depend on directory order.
    EXPECT_EQ(FindNoCase(dir.path(), "mESSAGES.dAT"), dir / "MESSAGES.DAT");  // the least variant
    EXPECT_EQ(FindNoCase(dir.path(), "PERSONAL.NDX"), std::nullopt);
    // A directory that does not exist gives the same empty result as a name that is not found.
    EXPECT_EQ(FindNoCase(dir / "nowhere", "CONTROL.DAT"), std::nullopt);
}

TEST(RemoveTree, RemovesTheWholeTreeButNeverFollowsLinks) {
    TestDirectory dir;
    fs::path outsideFile = dir.Write("outside/keep.txt", "precious");
    fs::path unpack = dir / "ZQWKAA.AAA";
    dir.Write("ZQWKAA.AAA/CONTROL.DAT", "x");
    dir.Write("ZQWKAA.AAA/.hidden", "x");
    fs::create_symlink(outsideFile, unpack / "link-to-file");
    fs::create_symlink(dir / "outside", unpack / "link-to-dir");
    // A dangling link seems absent to a check that follows links, yet it must be unlinked or the
    // directory could not be removed.
    fs::create_symlink(dir / "gone", unpack / "dangling");

    RemoveTree(unpack);
    // exists on the path alone would follow a link, so the entry itself is examined.
    EXPECT_FALSE(fs::exists(fs::symlink_status(unpack)));
    EXPECT_EQ(ReadFile(outsideFile), "precious");

    // Folders go with their files, however deep; a link inside one too.
    dir.Write("ZQWKAB.AAA/sub/deeper/inner", "x");
    dir.Write("ZQWKAB.AAA/sub/.hidden", "x");
    dir.Write("ZQWKAB.AAA/file", "x");
    fs::create_symlink(dir / "outside", dir / "ZQWKAB.AAA/sub/deeper/link-to-dir");
    RemoveTree(dir / "ZQWKAB.AAA");
    EXPECT_FALSE(fs::exists(dir / "ZQWKAB.AAA"));
    EXPECT_EQ(ReadFile(outsideFile), "precious");

    // A link planted in place of the directory is not followed.
    fs::create_symlink(dir / "outside", dir / "ZQWKAC.AAA");
    RemoveTree(dir / "ZQWKAC.AAA");
    EXPECT_EQ(ReadFile(outsideFile), "precious");
}

TEST(DescribeError, NamesWhatPathAndReason) {
    EXPECT_EQ(DescribeError("cannot create", "/x/MYBBS.MSG", EACCES),
              "cannot create /x/MYBBS.MSG: Permission denied");
}

}  // namespace
}  // namespace platform
