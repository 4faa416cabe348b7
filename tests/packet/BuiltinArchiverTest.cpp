// The built-in archiver: what it refuses to write, how it ends, and that its
// reply packets are ones the real unzip accepts.
#include "packet/BuiltinArchiver.h"

#include <poll.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packet/PacketTestSupport.h"
#include "platform/TestDirectory.h"

namespace packet {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TestDirectory;

// Writes ZIP archives with ordinary, misplaced and damaged entries and checks what the built-in
// archiver puts on disk, what it reports and how its runs end. The tests hand Entry lists to
// WriteArchive, unpack archive() into into() and compare the outcome with the files found there.
// Both paths lie under home_, so files from one run are still there for the next run of the same
// test. The expected exit status is 0 for success, 2 when an entry or packet file fails and 3 when
// the archive cannot be read at all.
struct Entry {
    std::string name;
    std::string bytes;
    mode_t type = S_IFREG;  // stored as a Unix file type
};

// Writes the entries with libzip as they stand: names with paths, links and
// all, which no well-behaved zip would store.
void WriteArchive(const fs::path& path, const std::vector<Entry>& entries) {
    int error = 0;
    // ZIP_TRUNCATE drops an existing archive, which lets a test write the same path once per case
    // without keeping old entries.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed ASSERT leaves only this helper; the calling test goes on with whatever is on disk.
    ASSERT_NE(archive, nullptr) << error;
    for (const Entry& entry : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so the entries must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(archive);
        // The Unix mode belongs in the upper 16 bits of the attributes. A link gives 0xA000 |
        // 0x01A4 = 0xA1A4, stored as 0xA1A40000.
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, (entry.type | 0644u) << 16);
    }
    // A failed zip_close leaves the archive handle valid, so its error text can still be read; a
    // successful one frees it.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

std::vector<std::string> Names(const fs::path& directory) {
    std::vector<std::string> names;
    // The walk is recursive so that unwanted folders and nested files show up as well. Its order
    // is unspecified, hence the sort.
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        names.push_back(fs::relative(entry.path(), directory).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class BuiltinArchiverTest : public ::testing::Test {
protected:
    fs::path archive() const { return home_ / "PACKET.QWK"; }
    fs::path into() const {
        // Creating a directory that exists is no error, so into() may be called before and after
        // unpacking.
        fs::create_directories(home_ / "into");
        return home_ / "into";
    }
    TestDirectory home_;
};

TEST_F(BuiltinArchiverTest, OnlyPlainFilesOfTheTopLevelAreWritten) {
    // 4 MiB of zeros packs to a few KiB: far beyond 200 times the archive.
    const std::string bomb(4 << 20, '\0');
    struct Case {
        Entry entry;
        std::string reason;  // empty: written
    } cases[] = {
        {{"CONTROL.DAT", "control"}, ""},
        {{"messages.dat", "messages"}, ""},
        {{"001.NDX", "index"}, ""},
        {{"sub/", "", S_IFDIR}, "it is a directory"},
        {{"sub/001.NDX", "nested"}, "it has a path"},
        {{"../ESCAPE", "out"}, "it has a path"},
        {{"/tmp/ABSOLUTE", "out"}, "it has a path"},
        {{"DOS\\PATH.TXT", "out"}, "it has a path"},
        {{"..", "out"}, "it has a path"},
        {{"LINK.ATT", "/etc/passwd", S_IFLNK}, "it is a link"},
        {{"FIFO", "", S_IFIFO}, "it is not a plain file"},
        {{"HUGE.ATT", bomb}, "it is larger than"},
    };
    std::vector<Entry> entries;
    for (const Case& c : cases) entries.push_back(c.entry);
    WriteArchive(archive(), entries);

    const UnpackOutcome outcome = UnpackArchive(archive(), into());
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.report;
    // Nine entries are skipped, yet the run succeeds with an empty report: the skips show only in
    // outcome.skipped.
    EXPECT_EQ(outcome.report, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.name);
        const auto skipped = std::find_if(outcome.skipped.begin(), outcome.skipped.end(),
                                          [&](const SkippedEntry& s) { return s.name == c.entry.name; });
        if (c.reason.empty()) {
            EXPECT_EQ(skipped, outcome.skipped.end());
            EXPECT_EQ(ReadFile(into() / c.entry.name), c.entry.bytes);
        } else {
            ASSERT_NE(skipped, outcome.skipped.end());
            // Only the start is compared, because the reason for an oversized entry goes on after
            // these words.
            EXPECT_TRUE(skipped->reason.starts_with(c.reason)) << skipped->reason;
        }
    }
    // The complete listing also catches a refused entry that was written under a shortened name,
    // such as PATH.TXT, or a folder left behind.
    EXPECT_EQ(Names(into()), (std::vector<std::string>{"001.NDX", "CONTROL.DAT", "messages.dat"}));
    // Seen from into(), ../ESCAPE would land directly in home_, where Names does not look.
    EXPECT_FALSE(fs::exists(home_ / "ESCAPE"));
}

TEST_F(BuiltinArchiverTest, ARefusedPacketFileIsNamedAndFailsTheRun) {
    // A refused entry counts as a packet file by the last part of its name, in either case:
    // QWK/messages.dat fails the run. With several, the report joins them by "; " in archive
    // order.
    struct Case {
        std::vector<Entry> entries;
        std::string report;  // empty: the run succeeds
    } cases[] = {
        {{{"CONTROL.DAT", "/etc/passwd", S_IFLNK}, {"MESSAGES.DAT", "m"}},
         "CONTROL.DAT was not unpacked: it is a link"},
        {{{"QWK/CONTROL.DAT", "c"}, {"QWK/messages.dat", "m"}},
         "QWK/CONTROL.DAT was not unpacked: it has a path; QWK/messages.dat was not unpacked: it has a path"},
        // A stray copy in a folder does no harm beside the real one.
        {{{"CONTROL.DAT", "c"}, {"MESSAGES.DAT", "m"}, {"OLD/control.dat", "c"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        WriteArchive(archive(), c.entries);
        const UnpackOutcome outcome = UnpackArchive(archive(), into());
        EXPECT_EQ(outcome.exitStatus, c.report.empty() ? 0 : 2);
        EXPECT_EQ(outcome.report, c.report);
    }
}

// Letters that do not pack well, so that the packed data is long.
std::string Noise(std::size_t size) {
    std::string text(size, ' ');
    std::uint32_t state = 12345;
    // The unsigned state wraps at 32 bits and starts from a fixed value, so each run gets the same
    // text. The first step gives 3554416254, and 3554416254 % 26 = 12 is the letter m.
    for (char& c : text) c = static_cast<char>('a' + (state = state * 1103515245 + 12345) % 26);
    return text;
}

TEST_F(BuiltinArchiverTest, DamagedArchivesFail) {
    WriteArchive(archive(), {{"CONTROL.DAT", Noise(5000)}, {"MESSAGES.DAT", Noise(5000)}});
    const std::string whole = ReadFile(archive());
    struct Case {
        std::string what;
        std::string bytes;
        // Half a file lacks the ZIP directory, which stands at the end, so nothing can be opened
        // and the status is 3. With the directory intact and one entry's data wrong, the status is
        // 2.
        int status;
    } cases[] = {
        {"empty", "", 3},
        {"not a ZIP", std::string(300, 'x'), 3},
        {"cut short", whole.substr(0, whole.size() / 2), 3},
        // The first entry's packed data flipped: its check sum no longer agrees.
        {"damaged data", [&] {
             std::string bytes = whole;
             // Byte 500 lies well past the first entry's local header, 30 bytes plus the 11 of its
             // name, and so inside the packed data. XOR with 0x55 flips four bits, so the byte is
             // sure to change.
             bytes[500] = static_cast<char>(bytes[500] ^ 0x55);
             return bytes;
         }(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home_.Write("BAD.QWK", c.bytes);
        const UnpackOutcome outcome = UnpackArchive(home_ / "BAD.QWK", into());
        EXPECT_EQ(outcome.exitStatus, c.status) << outcome.report;
        EXPECT_NE(outcome.report.find("BAD.QWK"), std::string::npos) << outcome.report;
    }
    EXPECT_FALSE(fs::exists(into() / "CONTROL.DAT")) << "a damaged entry leaves no file";
}

TEST_F(BuiltinArchiverTest, ALinkWhereAFileGoesIsNeverFollowed) {
    home_.Write("target", "untouched");
    // The link already stands at the entry's own name, so simply opening that name for writing
    // would overwrite the target.
    fs::create_symlink(home_ / "target", into() / "MYBBS.MSG");
    WriteArchive(archive(), {{"MYBBS.MSG", "replies"}});
    const UnpackOutcome outcome = UnpackArchive(archive(), into());
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(ReadFile(home_ / "target"), "untouched");
}

TEST_F(BuiltinArchiverTest, RunsEndLikeAChildAndPackWhatUnzipReads) {
    home_.Write("rep/MYBBS.MSG", std::string(3000, 'r'));
    const fs::path rep = home_ / "rep/MYBBS.REP";
    // Something that is no ZIP already has the packet's name, so packing has to replace it rather
    // than add to it.
    home_.Write("rep/MYBBS.REP", "an earlier reply packet");
    auto packer = StartBuiltinPack(rep, home_ / "rep/MYBBS.MSG");
    packer->WaitForEnd();
    ASSERT_TRUE(packer->Succeeded()) << packer->FailureReason();

    // The real unzip finds the file whole, at the top level.
    const fs::path out = home_ / "out";
    fs::create_directories(out);
    // The option -t makes unzip read every entry and compare check sums without writing any file.
    auto unzip = platform::ChildProcess::Start({packet_testing::Which("unzip"), "-t", "-q", rep.string()}, out);
    ASSERT_TRUE(unzip);
    unzip->WaitForEnd();
    EXPECT_TRUE(unzip->Succeeded());

    auto unpacker = StartBuiltinUnpack(rep, out);
    // The end shows on its descriptor, as a child's does.
    pollfd end{unpacker->EndDescriptor(), POLLIN, 0};
    // poll ignores a negative descriptor and would just wait out its ten seconds, so that case is
    // caught first.
    ASSERT_GE(end.fd, 0);
    // A result of 1 means the descriptor became ready; 0 would mean that the time ran out before
    // the run ended.
    EXPECT_EQ(::poll(&end, 1, 10'000), 1);
    unpacker->WaitForEnd();
    EXPECT_EQ(unpacker->ExitStatus(), 0);
    EXPECT_TRUE(unpacker->HasEnded());
    EXPECT_EQ(ReadFile(out / "MYBBS.MSG"), std::string(3000, 'r'));

    // A missing archive still yields a run object; the failure shows only after WaitForEnd, as
    // status and reason.
    auto failing = StartBuiltinUnpack(home_ / "missing.QWK", out);
    failing->WaitForEnd();
    EXPECT_EQ(failing->ExitStatus(), 3);
    EXPECT_NE(failing->FailureReason().find("missing.QWK"), std::string::npos) << failing->FailureReason();

    // The folder "none" does not exist, so the reply packet has nowhere to go.
    auto noDirectory = StartBuiltinPack(home_ / "none/MYBBS.REP", home_ / "rep/MYBBS.MSG");
    noDirectory->WaitForEnd();
    EXPECT_FALSE(noDirectory->Succeeded());
    EXPECT_FALSE(noDirectory->FailureReason().empty());
}

TEST(EntrySizeLimitTest, TwoHundredTimesTheArchiveUpToOneGiB) {
    EXPECT_EQ(EntrySizeLimit(0), 0u);
    EXPECT_EQ(EntrySizeLimit(1000), 200'000u);
    // The cap takes over between these two sizes: 5 MiB times 200 is 1000 MiB, still below 1024
    // MiB, while 6 MiB would give 1200 MiB.
    EXPECT_EQ(EntrySizeLimit(5u << 20), 1000u << 20);
    EXPECT_EQ(EntrySizeLimit(6u << 20), 1u << 30);
    EXPECT_EQ(EntrySizeLimit(~0ull), 1u << 30);
}

}  // namespace
}  // namespace packet
