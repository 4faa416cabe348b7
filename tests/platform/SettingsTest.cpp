/*
 * Checks reading and writing of settings inside a throw-away directory, to which the environment
 * variables for configuration, data and temporary files are pointed first. What is read back is
 * compared with literal defaults, with the raw text of the ini file, or with a table of path
 * pairs. A Write stays in force for the rest of its test, so reads of defaults come before writes.
 */
#include "platform/Settings.h"

#include "TestDirectory.h"

namespace settings {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TestDirectory;

class SettingsTest : public ::testing::Test {
protected:
    // Must stay the first member: the three below build their paths from it, and members are
    // initialised in order of declaration. Destruction runs backwards, so the environment is
    // restored before the directory goes.
    TestDirectory dir_;
    ScopedEnv config_{"XDG_CONFIG_HOME", (dir_ / "config").string()};
    ScopedEnv data_{"XDG_DATA_HOME", (dir_ / "data").string()};
    ScopedEnv tmp_{"TMPDIR", (dir_ / "tmp").string()};
};

TEST_F(SettingsTest, WithoutAFileEveryKeyHasItsDefault) {
    const std::pair<IntKey, int> ints[] = {
        {MainWindowX, 20}, {MainWindowY, 20},  {MainWindowW, 400}, {MainWindowH, 600},
        {MessageAreaX, 1}, {MessageAreaW, 175}, {SortBy, 0},       {FontHeight, -10},
        {FontWeight, 400}, {FontItalic, 0},     {UseRandomTags, 1},
    };
    for (auto [key, expected] : ints) EXPECT_EQ(Read(key), expected) << key.key;
    // A default passed by the caller wins over the key's own: 175 here, against 400 in the table
    // above.
    EXPECT_EQ(Read(MainWindowW, 175), 175);

    fs::create_directory(dir_ / "tmp");
    const std::pair<TextKey, std::string> texts[] = {
        {FontName, "Courier"},
        {Pkunzip, ""},
        {PkunzipArgs, ""},
        {Tmp, (dir_ / "tmp").string()},
        {AddressFile, (dir_ / "data/zyvqwk/address.zyv").string()},
        {TagFile, (dir_ / "data/zyvqwk/taglines.zyv").string()},
    };
    for (const auto& [key, expected] : texts) EXPECT_EQ(Read(key), expected) << key.key;
    EXPECT_EQ(Read(PkunzipArgs, "-o"), "-o");
    // Neither archiver named: the built-in one stands in.
    EXPECT_TRUE(UsesBuiltinArchiver());
    EXPECT_TRUE(IsConfigured());
}

TEST_F(SettingsTest, WrittenValuesReadBackAsStored) {
    Write(FontHeight, -13);
    Write(Tmp, "");
    Write(FontName, std::string(40, 'F'));
    // Keys are grouped by section, not by order of writing: Tmp was written between the two font
    // keys but lands after both. The file keeps all 40 letters of the name; the limit of 31 shows
    // only on reading.
    EXPECT_EQ(ReadFile(dir_ / "config/zyvqwk/zyvqwk.ini"),
              "[Messages]\nFont Height=-13\nFont Name=" + std::string(40, 'F') +
                  "\n\n[Directories]\ntmp=\n");
    EXPECT_EQ(Read(FontHeight), -13);
    EXPECT_EQ(Read(Tmp), "");  // stored empty: not the temporary directory
    EXPECT_EQ(Read(FontName), std::string(31, 'F'));
}

TEST_F(SettingsTest, DataDirectoryFallsBackToHome) {
    EXPECT_EQ(DataDirectory(), dir_ / "data/zyvqwk");
    ScopedEnv home("HOME", dir_.path().string());
    // These locals end before the fixture's members, so the fixture's value returns first and the
    // original one after it.
    ScopedEnv unset("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(DataDirectory(), dir_ / ".local/share/zyvqwk");
}

TEST_F(SettingsTest, ConfigurationTestNeedsTwoExecutableFiles) {
    std::string tool = dir_.Write("bin/unzip", "#!/bin/sh\n", 0755).string();
    std::string plain = dir_.Write("bin/readme", "", 0644).string();
    fs::create_symlink(tool, dir_ / "bin/link");
    std::string link = (dir_ / "bin/link").string();
    std::string directory = (dir_ / "bin").string();
    std::string missing = (dir_ / "bin/zip").string();
    // Both keys are rewritten for each row, so no row depends on the one before. "/" and the bin
    // directory fail although they exist, because a directory is no program file, and the readme
    // fails for want of an execute bit.
    struct Case {
        std::string pkzip, pkunzip;
        bool configured;
    } cases[] = {
        {tool, tool, true},
        {link, tool, true},  // a link to an executable will do
        {"", "", true},  // the built-in archiver
        {"", tool, false},
        {tool, "", false},
        {"/", tool, false},
        {tool, missing, false},
        {directory, tool, false},
        {tool, plain, false},
    };
    for (const Case& c : cases) {
        Write(Pkzip, c.pkzip);
        Write(Pkunzip, c.pkunzip);
        EXPECT_EQ(IsConfigured(), c.configured) << c.pkzip << " / " << c.pkunzip;
        EXPECT_EQ(UsesBuiltinArchiver(), c.pkzip.empty() && c.pkunzip.empty());
    }
}

}  // namespace
}  // namespace settings
