/*
 * Checks reading and writing of an ini settings file against real files on disk. The fixture
 * points XDG_CONFIG_HOME at a fresh directory, so the bare name zyvqwk.ini passed to the profile
 * functions resolves to the file that Store fills and ReadFile inspects. Tests of reading store a
 * text and compare the values returned; tests of writing mostly compare the whole file byte for
 * byte, so a change to an untouched line shows up. The last ones make writes fail and demand the
 * old content back.
 */
#include "platform/Profile.h"

#include <sys/stat.h>

#include <climits>

#include "TestDirectory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TestDirectory;

// dir_ must stay the first member: config_ and ini_ are initialised from it, and since members are
// destroyed in reverse order, the variable is restored before the directory goes.
class ProfileTest : public ::testing::Test {
protected:
    TestDirectory dir_;
    ScopedEnv config_{"XDG_CONFIG_HOME", dir_.path().string()};
    std::filesystem::path ini_ = dir_ / "zyvqwk/zyvqwk.ini";

    void Store(std::string_view text) { dir_.Write("zyvqwk/zyvqwk.ini", text); }
};

struct ReadCase {
    const char* what;
    const char* file;  // nullptr: no file at all
    const char* section;
    const char* key;
    const char* defaultText;
    std::size_t bufferSize;
    const char* expected;
};

TEST_F(ProfileTest, ReadsValuesBySectionAndKeyCaseIgnoredWithDefaultsAndCuts) {
    const char* file =
        "; tmp=/commented\n"
        "Orphan=before any section\n"
        "[directories]\n"
        "  TMP  =   /var/tmp   \n"
        "Empty=\n"
        "Long=abcdef\n"
        "Umlaut=\xC3\xA4\xC3\xB6\xC3\xBC\n"
        "[Other]\n"
        "Stray=other section\n";
    // The size leaves room for a terminator, so 4 lets three characters through. Umlaut holds
    // three two-byte characters: a size of 3 keeps two of them, four bytes, where a cut by bytes
    // would keep only the first.
    const ReadCase cases[] = {
        {"missing file", nullptr, "Directories", "tmp", "C:", 256, "C:"},
        {"missing section", file, "Packers", "tmp", "dflt", 256, "dflt"},
        {"missing key", file, "Directories", "QWKPackets", "dflt", 256, "dflt"},
        {"key of another section", file, "Directories", "Stray", "dflt", 256, "dflt"},
        {"key before any section", file, "Directories", "Orphan", "dflt", 256, "dflt"},
        {"empty value is not the default", file, "Directories", "Empty", "dflt", 256, ""},
        {"case and blanks ignored", file, "DIRECTORIES", "tmp", "", 256, "/var/tmp"},
        {"value cut to size - 1", file, "Directories", "Long", "", 4, "abc"},
        {"default cut too", file, "Directories", "None", "hello", 3, "he"},
        {"size 0 gives nothing", file, "Directories", "Long", "x", 0, ""},
        {"cut counts characters", file, "Directories", "Umlaut", "", 3, "\xC3\xA4\xC3\xB6"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(ini_);
        if (c.file) Store(c.file);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.defaultText, c.bufferSize,
                                          "zyvqwk.ini"),
                  c.expected);
    }
}

TEST_F(ProfileTest, SectionNamesInFileOrderEachOnce) {
    EXPECT_TRUE(GetPrivateProfileSectionNames("zyvqwk.ini").empty());
    // The blanks inside [ Packers ] are dropped, [board vert] repeats the first section in another
    // case and gives way to the first spelling, and a bracket that does not open its line starts
    // no section.
    Store("; [Commented]\nOrphan=1\n[Board VERT]\nBBSID=VERT\n[ Packers ]\n[board vert]\n"
          "not [a section]\n[Board Dove Net]\n");
    EXPECT_EQ(GetPrivateProfileSectionNames("zyvqwk.ini"),
              (std::vector<std::string>{"Board VERT", "Packers", "Board Dove Net"}));
}

TEST_F(ProfileTest, ReadsIntegersLikeAtoi) {
    // D is present but empty and gives 0, not the default 42, which is kept for a key that is
    // absent. F and G do not fit an int and stop at its limits instead of wrapping.
    Store("[Messages]\nA=-13\nB= 12abc\nC=abc\nD=\nE=+7\nF=99999999999\nG=-99999999999\n");
    const std::pair<const char*, int> cases[] = {
        {"A", -13}, {"B", 12}, {"C", 0}, {"D", 0}, {"E", 7}, {"F", INT_MAX}, {"G", INT_MIN},
        {"Missing", 42},
    };
    for (auto [key, expected] : cases)
        EXPECT_EQ(GetPrivateProfileInt("messages", key, 42, "zyvqwk.ini"), expected) << key;
}

TEST_F(ProfileTest, WritingKeepsEveryOtherLineAsItStands) {
    Store("; my settings\r\n"
          "[Directories]\r\n"
          "TMP = /old\r\n"
          "Unknown key line\n"
          "\n"
          "[Packers]\n"
          "PKZIP=/usr/bin/zip\n"
          "# hand-written note\n"
          "\n"
          "\n"
          "[Misc]\n"
          "x=1");
    // Section and key are matched whatever their case, but the rewritten line takes the key as the
    // call spells it, and keeps the CRLF ending of the line it replaces.
    EXPECT_TRUE(WritePrivateProfileString("directories", "tmp", "/new", "zyvqwk.ini"));
    // A new key goes after the last non-blank line of its section, so the two blank lines still
    // separate it from [Misc].
    EXPECT_TRUE(WritePrivateProfileString("Packers", "PKUNZIP", "/usr/bin/unzip", "zyvqwk.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Tag Lines", "Use Random Tags", "1", "zyvqwk.ini"));
    EXPECT_EQ(ReadFile(ini_),
              "; my settings\r\n"
              "[Directories]\r\n"
              "tmp=/new\r\n"
              "Unknown key line\n"
              "\n"
              "[Packers]\n"
              "PKZIP=/usr/bin/zip\n"
              "# hand-written note\n"
              "PKUNZIP=/usr/bin/unzip\n"
              "\n"
              "\n"
              "[Misc]\n"
              "x=1\n"
              "\n"
              "[Tag Lines]\n"
              "Use Random Tags=1\n");
}

// Found by fuzzing: a name with blanks around it was written but never found again.
TEST_F(ProfileTest, NamesWithBlanksAroundThemAreTheNamesWithout) {
    Store("[Messages]\nSort By=1\n");
    EXPECT_TRUE(WritePrivateProfileString("messages", "paced  ", "Packers", "zyvqwk.ini"));
    EXPECT_EQ(GetPrivateProfileString("messages", "paced  ", "", 80, "zyvqwk.ini"), "Packers");
    EXPECT_TRUE(WritePrivateProfileString(" Messages\t", " Sort By ", "2", "zyvqwk.ini"));
    EXPECT_TRUE(WritePrivateProfileString(" Tag Lines ", "Tag File", "x", "zyvqwk.ini"));
    EXPECT_EQ(GetPrivateProfileInt(" Messages", "Sort By ", 0, "zyvqwk.ini"), 2);
    EXPECT_EQ(ReadFile(ini_), "[Messages]\nSort By=2\npaced=Packers\n\n[Tag Lines]\nTag File=x\n");
}

TEST_F(ProfileTest, WriteCreatesDirectoryAndFileAndReadsBack) {
    ScopedEnv nested("XDG_CONFIG_HOME", (dir_ / "not/yet").string());
    // Only the first equals sign separates key from value; the later one and the double blank must
    // survive the round trip.
    EXPECT_TRUE(WritePrivateProfileString("Packers", "PKZIP Args", "-j  -q = x", "zyvqwk.ini"));
    EXPECT_EQ(ReadFile(dir_ / "not/yet/zyvqwk/zyvqwk.ini"), "[Packers]\nPKZIP Args=-j  -q = x\n");
    EXPECT_EQ(GetPrivateProfileString("Packers", "PKZIP Args", "", 80, "zyvqwk.ini"), "-j  -q = x");
    // Only the temporary file's rename put the file there: nothing else is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "not/yet/zyvqwk"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ProfileTest, SettingsDirectoryFollowsXdgThenHome) {
    EXPECT_EQ(ProfilePath("zyvqwk.ini"), dir_ / "zyvqwk/zyvqwk.ini");
    EXPECT_EQ(ProfilePath("/etc/other.ini"), "/etc/other.ini");
    ScopedEnv home("HOME", dir_.path().string());
    for (const char* ignored : {"", "relative/dir"}) {
        ScopedEnv config("XDG_CONFIG_HOME", std::string(ignored));
        EXPECT_EQ(ProfileDirectory(), dir_ / ".config/zyvqwk") << ignored;
    }
}

TEST_F(ProfileTest, RefusedWritesLeaveTheFileAlone) {
    Store("[Packers]\nPKZIP=/usr/bin/zip\n");
    // A line break in a value would plant a key of its own.
    EXPECT_FALSE(WritePrivateProfileString("Packers", "PKZIP Args", "-j\nPKZIP=/tmp/evil",
                                           "zyvqwk.ini"));
    // A closing bracket would end the section name early, and an equals sign would shorten the
    // key: A=B with the value 1 would read back as key A with the value B=1.
    EXPECT_FALSE(WritePrivateProfileString("Pack]ers", "X", "1", "zyvqwk.ini"));
    EXPECT_FALSE(WritePrivateProfileString("Packers", "A=B", "1", "zyvqwk.ini"));
    EXPECT_EQ(ReadFile(ini_), "[Packers]\nPKZIP=/usr/bin/zip\n");
    // What cannot be read as a file is neither read nor replaced (and never waited on).
    fs::path fifo = dir_ / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that ignored
    // the file type would hang the test here.
    EXPECT_EQ(GetPrivateProfileString("A", "B", "dflt", 256, fifo.string()), "dflt");
    EXPECT_FALSE(WritePrivateProfileString("A", "B", "C", fifo.string()));
    EXPECT_TRUE(fs::is_fifo(fifo));
    // A directory that cannot be made: a file stands in its place.
    dir_.Write("blocker", "");
    EXPECT_FALSE(WritePrivateProfileString("A", "B", "C", (dir_ / "blocker/x.ini").string()));
}

TEST_F(ProfileTest, AWriteThatFailsHalfWayLeavesThePreviousFileWhole) {
    // The text comes to 5902 bytes, so the limit below is 2951: a new copy with one more key
    // cannot be written in full, and the write breaks off in the middle.
    std::string old = "[Tag Lines]\n";
    for (int i = 0; i < 200; ++i) old += "Key" + std::to_string(i) + "=a value of some length\n";
    Store(old);
    {
        // The limit holds for every file this process writes, so the block lifts it again before
        // the results are examined.
        testing_support::ScopedFileSizeLimit full(old.size() / 2);
        EXPECT_FALSE(WritePrivateProfileString("Tag Lines", "Default Tag", "Ad astra", "zyvqwk.ini"));
    }
    EXPECT_EQ(ReadFile(ini_), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(ini_.parent_path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace platform
