// The address file and the tag-line file as bytes: the 199-character pieces,
// the field widths, the 200-entry limit, and writing them back whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/AddressFile.h"
#include "compose/DataFile.h"
#include "compose/TagLineFile.h"
#include "platform/Settings.h"
#include "platform/TestDirectory.h"
#include "platform/Utf8.h"

namespace compose {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TestDirectory;
using Lines = std::vector<std::string>;

// Checks how the address and tag-line files are turned into entries and back, first on plain
// strings and then on disk. Text is divided into lines and pieces of at most 199 characters, the
// pieces become entries cut to their widths, and the format functions give one line per entry. The
// DataFileTest cases run the same round trip through real files in a temporary directory, with
// XDG_DATA_HOME pointing into it so that the default data directory lies there too. They also hold
// the rules for failure: a write reports its path and reason, and the earlier file survives.
TEST(SplitPieces, LinesEndWithLfOrCrLfAndLongLinesComeInPiecesOf199) {
    const std::string x199(199, 'x');
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\r\ntwo", {"one", "two"}},  // the last line without a line end is read whole
        {"\n\nthree\n", {"", "", "three"}},
        {"cr\rinside\n", {"cr\rinside"}},  // a lone CR is a character
        {"ends\r\r\nnext\r\n", {"ends", "next"}},  // but CRs before a line end go with it
        {std::string(198, 'x') + "\n", {std::string(198, 'x')}},
        // 199 characters fill a piece; the line end then makes an empty one.
        {x199 + "\n", {x199, ""}},
        {x199 + "\r\n", {x199, ""}},
        {std::string(250, 'y'), {std::string(199, 'y'), std::string(51, 'y')}},
        {std::string(400, 'z') + "\n", {std::string(199, 'z'), std::string(199, 'z'), "zz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(SplitPieces(c.text), c.lines);
    }
}

TEST(SplitPieces, CountsCharactersNotBytes) {
    std::string line;
    // 200 characters of two bytes each are 400 bytes. Counting bytes would give three pieces and
    // cut a character in half; counting characters gives 199 and 1.
    for (int i = 0; i < 200; ++i) line += "\xC3\xA9";  // é
    const Lines pieces = SplitPieces(line);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(platform::CountCharacters(pieces[0]), 199u);
    EXPECT_EQ(pieces[1], "\xC3\xA9");
}

TEST(TagLineFile, LinesAreCutTo70AndWrittenBackOnePerLine) {
    const std::string text = "Ad astra\n" + std::string(80, 'a') + "\n\n" + std::string(250, 'b') + "\nno end";
    const Lines lines = ParseTagLines(text);
    // Splitting comes before cutting: 250 characters become pieces of 199 and 51, and then the
    // first is cut to 70. One long line thus yields two entries, while the line of 80 yields one.
    EXPECT_EQ(lines, (Lines{"Ad astra", std::string(70, 'a'), "", std::string(70, 'b'), std::string(51, 'b'),
                            "no end"}));
    // The empty tag keeps its own line, so the number of entries survives a round trip.
    EXPECT_EQ(FormatTagLines({"b", "", "a"}), "b\n\na\n");
    EXPECT_EQ(FormatTagLines({}), "");
}

TEST(AddressFile, FieldsAreSplitAtTabsAndCutToTheirWidths) {
    const std::string text =
        "Lee\tAnn\tannlee\n"
        "Solo\n"                                        // missing fields are empty
        "\n"                                            // an empty line is an empty entry
        "Adams\t\tadams@example.org\r\n"                // no first name
        "Four\tFields\tfour@x\textra\n" +               // a fourth field is not part of the address
        std::string(30, 'L') + "\t" + std::string(20, 'F') + "\t" + std::string(30, 'e') + "\n"
        "Last\tline\twithout@end";
    // The long line has 30 + 20 + 30 characters and two tabs, 82 in all, so it stays in one piece
    // and just the field widths 25, 15 and 25 cut it.
    const std::vector<AddressEntry> expected = {
        {"Lee", "Ann", "annlee"},
        {"Solo", "", ""},
        {"", "", ""},
        {"Adams", "", "adams@example.org"},
        {"Four", "Fields", "four@x"},
        {std::string(25, 'L'), std::string(15, 'F'), std::string(25, 'e')},
        {"Last", "line", "without@end"},
    };
    EXPECT_EQ(ParseAddresses(text), expected);
    // Both tabs are written even without a first name; otherwise the address would be read back as
    // the first name.
    EXPECT_EQ(FormatAddresses({{"Lee", "Ann", "annlee"}, {"Adams", "", "a@b"}}), "Lee\tAnn\tannlee\nAdams\t\ta@b\n");
}

TEST(AddressFile, OnlyTheFirst200EntriesAreRead) {
    std::string text;
    for (int i = 0; i < 205; ++i) text += "Name" + std::to_string(i) + "\tFirst\tn" + std::to_string(i) + "@x\n";
    const std::vector<AddressEntry> entries = ParseAddresses(text);
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries.front().LastName, "Name0");
    EXPECT_EQ(entries.back().LastName, "Name199");
}

class DataFileTest : public testing::Test {
protected:
    // Has to stand before data_, whose initializer uses its path. Members are destroyed in
    // reverse, so the variable's guard goes before the directory does.
    TestDirectory home_;
    ScopedEnv data_{"XDG_DATA_HOME", (home_ / "data").string()};
};

TEST_F(DataFileTest, ReadingAMissingFileGivesNothing) {
    // The raw reader tells a missing file apart with nullopt; the two list readers turn it into an
    // empty list.
    EXPECT_EQ(ReadDataFile(home_ / "missing"), std::nullopt);
    EXPECT_TRUE(ReadTagLineFile(home_ / "missing").empty());
    EXPECT_TRUE(ReadAddressFile(home_ / "missing").empty());
}

TEST_F(DataFileTest, TheDefaultDataDirectoryIsCreatedForTheFirstWrite) {
    const fs::path tags = settings::DataDirectory() / "taglines.zyv";
    // If the directory already existed, the write below would prove nothing about creating it.
    ASSERT_FALSE(fs::exists(settings::DataDirectory()));
    ASSERT_TRUE(WriteTagLineFile(tags, {"Ad astra"}).ok());
    EXPECT_EQ(ReadFile(tags), "Ad astra\n");
    EXPECT_EQ(ReadTagLineFile(tags), Lines{"Ad astra"});
}

TEST_F(DataFileTest, AnyOtherMissingDirectoryIsReportedWithThePathAndTheReason) {
    const fs::path elsewhere = home_ / "elsewhere" / "address.zyv";
    const platform::Status missing = WriteAddressFile(elsewhere, {{"Lee", "Ann", "annlee"}});
    // Creating directories on demand is limited to the default data directory. Any other missing
    // parent fails the write, and the check below makes sure none was created on the way.
    EXPECT_EQ(missing.message(), "cannot create " + elsewhere.string() + ": No such file or directory");
    EXPECT_FALSE(fs::exists(home_ / "elsewhere"));

    // A regular file where the default data directory belongs: reported, and the file stays.
    home_.Write("data/zyvqwk", "not a directory");
    const fs::path tags = settings::DataDirectory() / "taglines.zyv";
    const platform::Status blocked = WriteTagLineFile(tags, {"x"});
    // The reason differs from the case above: the parent exists, but it is a file.
    EXPECT_EQ(blocked.message(), "cannot create " + tags.string() + ": Not a directory");
    EXPECT_EQ(ReadFile(home_ / "data/zyvqwk"), "not a directory");
}

TEST_F(DataFileTest, AWriteThatFailsHalfWayLeavesTheUsersListWhole) {
    const std::string addresses = "Lee\tAnn\tannlee\n";
    const std::string tags = "Ad astra\n";
    const fs::path addressFile = home_.Write("address.zyv", addresses);
    const fs::path tagFile = home_.Write("taglines.zyv", tags);
    // A line of 31 bytes times 100 is 3100 bytes, and the tags come to 6100, so both writes run
    // into the limit of 1024 part of the way through.
    const std::vector<AddressEntry> manyPeople(100, AddressEntry{"Somebody", "Else", "somebody@example"});
    const Lines manyTags(100, std::string(60, 't'));
    {
        // The inner block ends the limit before the files are examined.
        testing_support::ScopedFileSizeLimit full(1024);
        EXPECT_EQ(WriteAddressFile(addressFile, manyPeople).message(),
                  "cannot write " + addressFile.string() + ": File too large");
        EXPECT_FALSE(WriteTagLineFile(tagFile, manyTags).ok());
    }
    EXPECT_EQ(ReadFile(addressFile), addresses);
    EXPECT_EQ(ReadFile(tagFile), tags);
    // Just the two original files may remain; a partial or temporary file left by the failed
    // writes would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(home_.path()), fs::directory_iterator()), 2);
}

TEST_F(DataFileTest, RewritingReplacesTheWholeFile) {
    const fs::path file = home_.Write("address.zyv", "Old\tEntry\told@x\nSecond\tOne\ts@x\n");
    // The new content is shorter than the old, so bytes left over from the old list would show.
    ASSERT_TRUE(WriteAddressFile(file, {{"New", "", "new@x"}}).ok());
    EXPECT_EQ(ReadFile(file), "New\t\tnew@x\n");
    // An empty list empties the file; it neither removes it nor leaves the old entries in place.
    ASSERT_TRUE(WriteAddressFile(file, {}).ok());
    EXPECT_EQ(ReadFile(file), "");
}

}  // namespace
}  // namespace compose
