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
#include "support/TestArchives.h"

namespace packet {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TestDirectory;

// Unpacks archives holding paths, links, duplicates, bombs and damage, and checks which files are
// written, which are left out and why, and how the run ends. WriteArchive() stores ZIP entries
// through libzip and test_archives::Write() makes an archive of a given kind; UnpackArchive() then
// unpacks into into(). In these tests status 0 allows for entries left out, 2 means a refused
// packet file, damaged data, too large a total or too little space, and 3 an archive that cannot
// be read. The Start functions do the same work behind a child process's interface, and their
// results are read after WaitForEnd().
struct Entry {
    std::string name;
    std::string bytes;
    mode_t type = S_IFREG;  // stored as a Unix file type
};

// Writes the entries with libzip as they stand: names with paths, links and
// all, which no well-behaved zip would store.
void WriteArchive(const fs::path& path, const std::vector<Entry>& entries) {
    int error = 0;
    // ZIP_TRUNCATE starts afresh when the file exists. Tests write the same path several times in
    // a loop, and entries of the case before must not stay in it.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const Entry& entry : entries) {
        // The last argument, 0, leaves the bytes with the caller. libzip reads them when the
        // archive is closed, so entries must live until then; nothing is on disk before the close
        // either.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(archive);
        // For a Unix entry the file mode sits in the upper 16 bits of the attributes. S_IFLNK with
        // 0644 gives mode 0120644, which makes the entry a link whose bytes are its target.
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, (entry.type | 0644u) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// Lists folders as well as files, so a directory made by mistake shows up too. Sorted because
// directory order is not defined; the order is by byte, with capitals before small letters.
std::vector<std::string> Names(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        names.push_back(fs::relative(entry.path(), directory).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class BuiltinArchiverTest : public ::testing::Test {
protected:
    fs::path archive() const { return home_ / "PACKET.QWK"; }
    // Makes the directory on each call, so a test can put something in it before unpacking. It
    // lies directly under home_, which is where an entry named ../ESCAPE would land.
    fs::path into() const {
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
        // libarchive reads a ZIP's FIFO as a plain file: an empty one is made, nothing special.
        {{"FIFO", "", S_IFIFO}, ""},
        {{"HUGE.ATT", bomb}, "it unpacks to more than 200 times the archive's size (too compressed to trust)"},
    };
    // All cases share one archive, so a refused entry must not keep later ones from being written.
    // HUGE.ATT passes the limit as long as the archive stays under 20,972 bytes, since 4,194,304 /
    // 200 is about 20,971.5.
    std::vector<Entry> entries;
    for (const Case& c : cases) entries.push_back(c.entry);
    WriteArchive(archive(), entries);

    const UnpackOutcome outcome = UnpackArchive(archive(), into());
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.report;
    // Left out entries are listed in skipped; the report stays empty because none of them is a
    // file the packet needs.
    EXPECT_EQ(outcome.report, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.name);
        // libarchive reads a DOS folder's backslash as a slash.
        const auto skipped = std::find_if(outcome.skipped.begin(), outcome.skipped.end(), [&](const SkippedEntry& s) {
            return s.name == c.entry.name || (s.name == "DOS/PATH.TXT" && c.entry.name == "DOS\\PATH.TXT");
        });
        if (c.reason.empty()) {
            EXPECT_EQ(skipped, outcome.skipped.end());
            EXPECT_EQ(ReadFile(into() / c.entry.name), c.entry.bytes);
        } else {
            ASSERT_NE(skipped, outcome.skipped.end());
            EXPECT_TRUE(skipped->reason.starts_with(c.reason)) << skipped->reason;
        }
    }
    EXPECT_EQ(Names(into()), (std::vector<std::string>{"001.NDX", "CONTROL.DAT", "FIFO", "messages.dat"}));
    // symlink_status does not follow links, so a link to a plain file would not pass here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(into() / "FIFO")));
    EXPECT_FALSE(fs::exists(home_ / "ESCAPE"));
}

TEST_F(BuiltinArchiverTest, ARefusedPacketFileIsNamedAndFailsTheRun) {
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
    // The cases share a target directory that is not emptied between them, so only the status and
    // the report are compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        WriteArchive(archive(), c.entries);
        const UnpackOutcome outcome = UnpackArchive(archive(), into());
        EXPECT_EQ(outcome.exitStatus, c.report.empty() ? 0 : 2);
        // Several refused packet files are joined with "; " in the order of the archive.
        EXPECT_EQ(outcome.report, c.report);
    }
}

// Letters that do not pack well, so that the packed data is long.
std::string Noise(std::size_t size) {
    // A generator with a fixed seed, wrapping at 32 bits, gives the same letters on each run. One
    // of 26 letters carries about 4.7 bits, so 5000 of them still take some 2900 bytes when
    // packed.
    std::string text(size, ' ');
    std::uint32_t state = 12345;
    for (char& c : text) c = static_cast<char>('a' + (state = state * 1103515245 + 12345) % 26);
    return text;
}

TEST_F(BuiltinArchiverTest, DamagedArchivesFail) {
    WriteArchive(archive(), {{"CONTROL.DAT", Noise(5000)}, {"MESSAGES.DAT", Noise(5000)}});
    const std::string whole = ReadFile(archive());
    struct Case {
        std::string what;
        std::string bytes;
        int status;
    } cases[] = {
        {"empty", "", 3},
        {"not a ZIP", std::string(300, 'x'), 3},
        {"cut short", whole.substr(0, whole.size() / 2), 3},
        // The first entry's packed data flipped: its check sum no longer agrees.
        {"damaged data", [&] {
             std::string bytes = whole;
             // The local header has 30 bytes and the name 11, so byte 500 lies well inside the
             // packed data of CONTROL.DAT. The ZIP's directory stays whole: the archive opens, and
             // the failure is the entry's (2), not the archive's (3).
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
    // The link stands in the target directory before the run. Opening the name for writing in the
    // usual way would go through it and overwrite the target.
    fs::create_symlink(home_ / "target", into() / "MYBBS.MSG");
    WriteArchive(archive(), {{"MYBBS.MSG", "replies"}});
    const UnpackOutcome outcome = UnpackArchive(archive(), into());
    ASSERT_EQ(outcome.skipped.size(), 1u);
    EXPECT_TRUE(outcome.skipped[0].reason.starts_with("cannot create MYBBS.MSG")) << outcome.skipped[0].reason;
    EXPECT_EQ(ReadFile(home_ / "target"), "untouched");
}

TEST_F(BuiltinArchiverTest, RunsEndLikeAChildAndPackWhatUnzipReads) {
    home_.Write("rep/MYBBS.MSG", std::string(3000, 'r'));
    const fs::path rep = home_ / "rep/MYBBS.REP";
    // Not a ZIP at all, so the packer has to replace the file rather than add to it.
    home_.Write("rep/MYBBS.REP", "an earlier reply packet");
    auto packer = StartBuiltinPack(rep, {home_ / "rep/MYBBS.MSG"});
    packer->WaitForEnd();
    ASSERT_TRUE(packer->Succeeded()) << packer->FailureReason();

    // The real unzip finds the file whole, at the top level.
    const fs::path out = home_ / "out";
    fs::create_directories(out);
    // -t checks each entry against its check sum and writes nothing, so out is still empty for the
    // unpacker below.
    auto unzip = platform::ChildProcess::Start({packet_testing::Which("unzip"), "-t", "-q", rep.string()}, out);
    ASSERT_TRUE(unzip);
    unzip->WaitForEnd();
    EXPECT_TRUE(unzip->Succeeded());

    auto unpacker = StartBuiltinUnpack(rep, out);
    // The end shows on its descriptor, as a child's does.
    pollfd end{unpacker->EndDescriptor(), POLLIN, 0};
    ASSERT_GE(end.fd, 0);
    // Waits up to ten seconds for the descriptor to become readable; 0 would mean the time ran
    // out. This comes before WaitForEnd(), so that the signal itself is tested.
    EXPECT_EQ(::poll(&end, 1, 10'000), 1);
    unpacker->WaitForEnd();
    EXPECT_EQ(unpacker->ExitStatus(), 0);
    EXPECT_TRUE(unpacker->HasEnded());
    EXPECT_EQ(ReadFile(out / "MYBBS.MSG"), std::string(3000, 'r'));

    // A missing archive still gives a run to wait for: the failure shows in its status and reason,
    // not as a null pointer from the start. The same holds for the pack into a missing directory
    // below.
    auto failing = StartBuiltinUnpack(home_ / "missing.QWK", out);
    failing->WaitForEnd();
    EXPECT_EQ(failing->ExitStatus(), 3);
    EXPECT_NE(failing->FailureReason().find("missing.QWK"), std::string::npos) << failing->FailureReason();

    auto noDirectory = StartBuiltinPack(home_ / "none/MYBBS.REP", {home_ / "rep/MYBBS.MSG"});
    noDirectory->WaitForEnd();
    EXPECT_FALSE(noDirectory->Succeeded());
    EXPECT_FALSE(noDirectory->FailureReason().empty());
}

using test_archives::Kind;
using test_archives::Member;

// Counts what really reached the disk, whatever the outcome claims to have written.
std::uint64_t BytesIn(const fs::path& directory) {
    std::uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file()) total += entry.file_size();
    }
    return total;
}

// The archives of every kind, written by libarchive.
class EveryKindTest : public BuiltinArchiverTest, public ::testing::WithParamInterface<Kind> {
protected:
    // Replaces the archive with one of the kind under test and unpacks it, so each test body runs
    // unchanged for every kind.
    UnpackOutcome Unpack(const std::vector<Member>& members) {
        test_archives::Write(archive(), GetParam(), members);
        return UnpackArchive(archive(), into());
    }
    // A ZIP packs each member by itself, so one can be passed over without inflating it. For the
    // other kinds the tests expect that what lies in front has to be inflated first.
    bool streamed() const { return GetParam() != Kind::Zip; }
};

TEST_P(EveryKindTest, OnlyThePlainFilesOfTheTopLevelAreWritten) {
    struct Case {
        Member member;
        std::string reason;  // empty: written
    };
    // A vector because some kinds add cases below. "./002.NDX" counts as a top level name and is
    // written without its "./", while "001.ndx" is refused since it differs from "001.NDX" only in
    // case.
    std::vector<Case> cases = {
        {{"CONTROL.DAT", "control"}, ""},
        {{"messages.dat", "messages"}, ""},
        {{"001.NDX", "index"}, ""},
        {{"./002.NDX", "index two"}, ""},
        {{"sub", "", S_IFDIR}, "it is a directory"},
        {{"sub/003.NDX", "nested"}, "it has a path"},
        {{"../ESCAPE", "out"}, "it has a path"},
        {{"../../outside/SENTINEL", "overwritten"}, "it has a path"},
        {{"/tmp/ABSOLUTE", "out"}, "it has a path"},
        {{"LINK.ATT", "/etc/passwd", S_IFLNK}, "it is a link"},
        {{"DIRLINK", "..", S_IFLNK}, "it is a link"},
        {{std::string(304, 'N'), "long name"}, "its name is longer than 255 bytes"},
        {{"001.ndx", "a second index"}, "the archive holds a file of this name already"},
    };
    if (GetParam() == Kind::Tgz || GetParam() == Kind::Tbz) {
        // The last member field makes this a hard link to CONTROL.DAT. It is refused although its
        // target is a plain file that was itself written.
        cases.push_back({{"HARD.ATT", "CONTROL.DAT", S_IFREG, true}, "it is a link"});
        cases.push_back({{"FIFO", "", S_IFIFO}, "it is not a plain file"});
    }
    std::vector<Member> members;
    for (const Case& c : cases) members.push_back(c.member);
    const UnpackOutcome outcome = Unpack(members);
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.report;
    // Names are listed in archive order and as they are on disk, hence 002.NDX without "./".
    EXPECT_EQ(outcome.written, (std::vector<std::string>{"CONTROL.DAT", "messages.dat", "001.NDX", "002.NDX"}));
    for (const Case& c : cases) {
        if (c.reason.empty()) continue;
        SCOPED_TRACE(c.member.name);
        // An absolute name may lose its leading slash in the archive, a directory's gain a trailing one.
        const auto skipped = std::find_if(outcome.skipped.begin(), outcome.skipped.end(), [&](const SkippedEntry& s) {
            // The second form finds "tmp/ABSOLUTE" for "/tmp/ABSOLUTE", the third "sub/" for
            // "sub".
            return s.name == c.member.name || "/" + s.name == c.member.name || s.name == c.member.name + "/";
        });
        ASSERT_NE(skipped, outcome.skipped.end());
        EXPECT_EQ(skipped->reason, c.reason);
    }
    EXPECT_EQ(Names(into()), (std::vector<std::string>{"001.NDX", "002.NDX", "CONTROL.DAT", "messages.dat"}));
    EXPECT_EQ(ReadFile(into() / "001.NDX"), "index") << "the first of two files of one name is kept";
    EXPECT_EQ(ReadFile(into() / "002.NDX"), "index two");
    EXPECT_FALSE(fs::exists(home_ / "ESCAPE"));
    EXPECT_FALSE(fs::exists("/tmp/ABSOLUTE"));
}

TEST_P(EveryKindTest, ABombIsNeverWritten) {
    // 4 MiB of zeros packs to a few KiB at most: far beyond 200 times the archive.
    const UnpackOutcome outcome =
        Unpack({{"CONTROL.DAT", "control"}, {"HUGE.ATT", std::string(4 << 20, '\0')}, {"MESSAGES.DAT", "messages"}});
    // The limit holds for one member, and the whole run may write twice that. An archive of 1000
    // bytes allows 200,000 bytes for a member and 400,000 in total.
    const std::uint64_t limit = MemberSizeLimit(fs::file_size(archive()));
    EXPECT_FALSE(fs::exists(into() / "HUGE.ATT"));
    EXPECT_LE(BytesIn(into()), 2 * limit);
    if (streamed()) {
        // Only inflating it reaches what lies behind it: the total stops that.
        EXPECT_EQ(outcome.exitStatus, 2);
        EXPECT_NE(outcome.report.find("the archive unpacks to more than " + std::to_string(2 * limit) +
                                      " bytes (too compressed to trust)"),
                  std::string::npos)
            << outcome.report;
    } else {
        // The ZIP's bomb is simply left out, and MESSAGES.DAT behind it is still written.
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.report;
        EXPECT_EQ(outcome.written, (std::vector<std::string>{"CONTROL.DAT", "MESSAGES.DAT"}));
    }
}

TEST_P(EveryKindTest, APacketFileTwiceFailsTheRunAndSaysSo) {
    // The two names differ in case and count as the same file. An ordinary file that comes twice
    // is just left out, but for a packet file it is not clear which one is meant, so the run fails
    // with the second spelling in its report.
    const UnpackOutcome outcome =
        Unpack({{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", "first"}, {"Messages.Dat", "second"}});
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.report, "the packet holds Messages.Dat twice");
}

TEST_P(EveryKindTest, DamageAndTheWrongFileFail) {
    test_archives::Write(archive(), GetParam(), {{"CONTROL.DAT", Noise(50'000)}, {"MESSAGES.DAT", Noise(50'000)}});
    const std::string whole = ReadFile(archive());
    struct Case {
        std::string what;
        std::string bytes;
        // More than one status is allowed for a cut archive: depending on the kind, it fails on
        // opening (3) or after some members could be read (2).
        std::vector<int> statuses;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2), {2, 3}},
        {"the magic and junk", whole.substr(0, 4) + std::string(500, 'j'), {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home_.Write("BAD.QWK", c.bytes);
        const UnpackOutcome outcome = UnpackArchive(home_ / "BAD.QWK", into());
        EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), outcome.exitStatus), c.statuses.end())
            << outcome.exitStatus << " " << outcome.report;
        EXPECT_NE(outcome.report.find("BAD.QWK"), std::string::npos) << outcome.report;
        // The check has to refuse what unpacking refuses. The whole archive passes it after the
        // loop, which shows that the damage is the cause.
        EXPECT_FALSE(CheckPacketArchive(home_ / "BAD.QWK").ok());
    }
    EXPECT_TRUE(CheckPacketArchive(archive()).ok()) << CheckPacketArchive(archive()).message();
}

TEST_P(EveryKindTest, ThePacketCheckWritesNothingAndNamesWhatIsMissing) {
    struct Case {
        std::vector<Member> members;
        std::string error;  // empty: a packet
    } cases[] = {
        {{{"CONTROL.DAT", "c"}, {"messages.dat", "m"}, {"1.ATT", "a"}}, ""},
        {{{"CONTROL.DAT", "c"}, {"QWK/MESSAGES.DAT", "m"}}, "QWK/MESSAGES.DAT was not unpacked: it has a path"},
        {{{"CONTROL.DAT", "c"}, {"1.ATT", "a"}}, "holds no MESSAGES.DAT at its top level"},
        {{{"CONTROL.DAT", "c"}, {"MESSAGES.DAT", "m"}, {"MESSAGES.DAT", "m2"}}, "holds MESSAGES.DAT twice"},
        {{{"CONTROL.DAT", "/etc/passwd", S_IFLNK}, {"MESSAGES.DAT", "m"}}, "CONTROL.DAT was not unpacked: it is a link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        test_archives::Write(archive(), GetParam(), c.members);
        const platform::Status checked = CheckPacketArchive(archive());
        if (c.error.empty()) {
            EXPECT_TRUE(checked.ok()) << checked.message();
        } else {
            // The message may say more around the expected words, so they are searched for rather
            // than compared.
            EXPECT_NE(checked.message().find(c.error), std::string::npos) << checked.message();
        }
        // The archive must be the sole thing in home_. Calling into() in this test would make a
        // directory and break this.
        EXPECT_EQ(Names(home_.path()), (std::vector<std::string>{"PACKET.QWK"}));
    }
}

// A kind added to kAllKinds runs through all EveryKindTest tests. The name function must give a
// different name for each kind, of letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindTest, ::testing::ValuesIn(test_archives::kAllKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(test_archives::Name(info.param));
                         });

// Sets the uncompressed size of every member, in its local and its central header, to 0.
void DeclareEmpty(std::string& zip) {
    // The uncompressed size is the four bytes at offset 22 of a local header and at offset 24 of a
    // central one. Each is replaced by as many bytes, so the offsets stored in the archive stay
    // right.
    for (std::size_t at = 0; (at = zip.find("PK\3\4", at)) != std::string::npos; at += 4) zip.replace(at + 22, 4, 4, '\0');
    for (std::size_t at = 0; (at = zip.find("PK\1\2", at)) != std::string::npos; at += 4) zip.replace(at + 24, 4, 4, '\0');
}

TEST_F(BuiltinArchiverTest, MembersThatDeclareNoSizeAndInflateAreNotKept) {
    // Each member alone is under the limit; together they are five times the total.
    std::vector<Entry> entries = {{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", "messages"}};
    for (int i = 0; i < 10; ++i) entries.push_back({std::to_string(i) + ".ATT", std::string(1 << 20, '\0')});
    WriteArchive(archive(), entries);
    std::string bytes = ReadFile(archive());
    DeclareEmpty(bytes);
    home_.Write("PACKET.QWK", bytes);
    const std::uint64_t limit = MemberSizeLimit(bytes.size());
    // These two checks keep the example meaningful: a member of 1 MiB must pass the limit for one,
    // and ten must exceed the total. That holds for an archive of 5,243 to 26,214 bytes.
    ASSERT_GT(limit, 1u << 20);
    ASSERT_LT(2 * limit, 10u << 20);

    // libarchive finds each member's size wrong; were it not to, the total would stop it.
    const UnpackOutcome outcome = UnpackArchive(archive(), into());
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_LE(BytesIn(into()), 2 * limit);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(fs::exists(into() / (std::to_string(i) + ".ATT")));
}

TEST_F(BuiltinArchiverTest, ADiskTooSmallIsSaidBeforeWriting) {
    testing_support::ScopedTmpfs disk(home_ / "small", 1 << 20, 256 << 10);
    ZYVQWK_SKIP_WITHOUT_MOUNT(disk);
    fs::create_directories(home_ / "small/ZQWKAA.AAA");
    // The letters pack to more than half their length, so 600,000 bytes stay far below 200 times
    // the archive, and the free space is what stops the member.
    test_archives::Write(archive(), Kind::Tgz, {{"CONTROL.DAT", "control"}, {"MESSAGES.DAT", Noise(600'000)}});
    const UnpackOutcome outcome = UnpackArchive(archive(), home_ / "small/ZQWKAA.AAA");
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_TRUE(outcome.report.starts_with("there is not enough free space in " + (home_ / "small").string() +
                                           " to unpack " + archive().string() + ": MESSAGES.DAT needs 600000 bytes"))
        << outcome.report;
    // CONTROL.DAT came first and stays. MESSAGES.DAT leaves no part of a file, because the space
    // is compared with its size before it is created.
    EXPECT_EQ(Names(home_ / "small/ZQWKAA.AAA"), (std::vector<std::string>{"CONTROL.DAT"}));
}

TEST_F(BuiltinArchiverTest, ARunTellsWhatItLeftOut) {
    test_archives::Write(archive(), Kind::SevenZip,
                         {{"CONTROL.DAT", "c"}, {"MESSAGES.DAT", "m"}, {"sub/MYBBS.MSG", "r"}, {"LINK", "x", S_IFLNK}});
    auto run = StartBuiltinUnpack(archive(), into());
    run->WaitForEnd();
    EXPECT_EQ(run->ExitStatus(), 0) << run->FailureReason();
    const std::vector<SkippedEntry> skipped = SkippedBy(run.get());
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[0].name, "sub/MYBBS.MSG");
    // Found by the bare file name, without its folder and without regard to case: "mybbs.msg"
    // matches sub/MYBBS.MSG. A file that was not left out gives nullopt.
    EXPECT_EQ(WhySkipped(run.get(), "mybbs.msg"), "it has a path");
    EXPECT_EQ(WhySkipped(run.get(), "CONTROL.DAT"), std::nullopt);
    // An ordinary child process is no unpack run; asking it what was skipped gives an empty list.
    auto other = platform::ChildProcess::Start({packet_testing::Which("true")}, into());
    ASSERT_TRUE(other);
    other->WaitForEnd();
    EXPECT_TRUE(SkippedBy(other.get()).empty());
}

TEST(LeftOutTextTest, NamesTheFirstThreeFilesAndCountsTheRest) {
    const SkippedEntry folder{"sub/", "it is a directory"};
    const SkippedEntry link{"LINK", "it is a link"};
    const SkippedEntry nested{"sub/1.ATT", "it has a path"};
    EXPECT_EQ(LeftOutText({}), "");
    // A folder by itself is not worth telling the user: it is neither named nor counted.
    EXPECT_EQ(LeftOutText({folder}), "");
    EXPECT_EQ(LeftOutText({folder, nested}), "Left out of the packet: sub/1.ATT (it has a path)");
    // Without the folder five entries remain. Three are named and two counted, and the same file
    // given again is not merged.
    EXPECT_EQ(LeftOutText({link, folder, nested, link, nested, link}),
              "Left out of the packet: LINK (it is a link); sub/1.ATT (it has a path); LINK (it is a link); "
              "and 2 more");
}

TEST(MemberSizeLimitTest, TwoHundredTimesTheArchiveUpToTheLargestMessageFile) {
    EXPECT_EQ(MemberSizeLimit(0), 0u);
    EXPECT_EQ(MemberSizeLimit(1000), 200'000u);
    // 200 times 10 MiB is 2000 MiB, just under the cap of 2048 MiB. With 11 MiB it would be 2200
    // MiB, so the cap applies.
    EXPECT_EQ(MemberSizeLimit(10u << 20), 2000u << 20);
    // 2^24 blocks of 128 bytes: the 1.9 GB MESSAGES.DAT of a million messages fits.
    EXPECT_EQ(MemberSizeLimit(11u << 20), 2u << 30);
    // 200 times this size does not fit in 64 bits, and the result must still be the cap.
    EXPECT_EQ(MemberSizeLimit(~0ull), 2u << 30);
}

}  // namespace
}  // namespace packet
