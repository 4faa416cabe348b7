// The read-mark file: its round trip, damaged files, and the marks carried
// from one packet of a board to the next.
#include "find/ReadMarks.h"

#include <gtest/gtest.h>

#include "packet/PacketTestSupport.h"

namespace {

using find::ReadMarks;
using packet_testing::PacketBuilder;
using testing_support::ReadFile;

// These tests follow read marks from a packet's messages to a file for its board and back.
// ReadMarks holds pairs of conference and message number and is stored and loaded as text.
// RestoreReadMarks is called after a packet is opened, and KeepReadMarks once messages have been
// read, so the next packet of the same board can pick the marks up. Marks go by conference number,
// while the model is asked by area index, so conference 1 is area 0 here. Files live under the
// test's own home directory.
class ReadMarksTest : public packet_testing::PacketTest {
protected:
    std::filesystem::path File() const { return home_ / "data" / "zyvqwk" / "read" / "MYBBS.ini"; }

    // Gives the numbers in the order of the area's list, whatever set the Read field: the packet's
    // status byte, a restored mark or the test itself.
    static std::vector<std::int32_t> ReadNumbers(const packet::MessageData& model, int area) {
        std::vector<std::int32_t> numbers;
        for (const packet::MessageHeader* r : packet_testing::List(model, area)) {
            if (r->Read != 0) numbers.push_back(r->Number);
        }
        return numbers;
    }
};

TEST_F(ReadMarksTest, FileRoundTrip) {
    EXPECT_EQ(ReadMarks::FileFor("MYBBS"), File());
    // The two dots and the slash each become an underscore, so a board id with path characters
    // still gives a plain file name.
    EXPECT_EQ(ReadMarks::FileFor("../x").filename(), "___x.ini");

    ReadMarks marks;
    for (std::int32_t n : {1, 2, 3, 7, 9, 10}) marks.Add(1, n);
    marks.Add(300, 5);
    // A mark that is already there: it must not be counted twice. Six numbers in conference 1 and
    // one in 300 give the Count of 7 below.
    marks.Add(1, 2);
    ASSERT_TRUE(marks.Store(File()).ok());
    // Neighbouring numbers are joined into ranges: 1, 2, 3 become "1-3", 7 stays alone, and 9 and
    // 10 become "9-10".
    EXPECT_EQ(ReadFile(File()), "; Zyvqwk read marks\n[1]\nRead=1-3,7,9-10\n[300]\nRead=5\n");

    platform::Status status;
    const ReadMarks back = ReadMarks::Load(File(), &status);
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(back, marks);
    EXPECT_TRUE(back.Has(1, 9));
    EXPECT_FALSE(back.Has(1, 8));
    EXPECT_FALSE(back.Has(2, 1));
    EXPECT_EQ(back.Count(), 7u);

    ReadMarks many;
    // Odd numbers only, so no two are neighbours and none of the 500 marks can be joined into a
    // range.
    for (std::int32_t n = 1; n <= 1000; n += 2) many.Add(4, n);
    ASSERT_TRUE(many.Store(File()).ok());
    EXPECT_EQ(ReadMarks::Load(File()), many);  // over several "Read=" lines

    EXPECT_EQ(ReadMarks::Load(home_ / "none.ini", &status).Count(), 0u);
    EXPECT_TRUE(status.ok()) << "a missing file is no failure";
}

// A file is taken whole or not at all. The case with "Seen=4" has a good mark in section 1, yet it
// too gives a count of 0. Other cases are a reversed range, a trailing comma, a blank before a
// comma and a negative number.
TEST_F(ReadMarksTest, DamagedFilesGiveNoMarks) {
    for (const char* bytes : {"garbage\n", "Read=1\n", "[1]\nRead=5-2\n", "[1]\nRead=1,\n", "[1]\nRead=x\n",
                              "[1]\nRead=1-99999999\n", "[70000]\nRead=1\n", "[1]\nRead=-3\n",
                              "[1]\nRead=1\n[2]\nSeen=4\n", "[1]\nRead=1 ,2\n"}) {
        std::filesystem::create_directories(File().parent_path());
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
        platform::Status status;
        EXPECT_EQ(ReadMarks::Load(File(), &status).Count(), 0u) << bytes;
        EXPECT_FALSE(status.ok()) << bytes;
    }
    // Something that exists but cannot be read is a failure, unlike a file that is missing.
    std::filesystem::remove(File());
    std::filesystem::create_directory(File());  // a directory in the file's place
    platform::Status status;
    EXPECT_EQ(ReadMarks::Load(File(), &status).Count(), 0u);
    EXPECT_FALSE(status.ok());
}

TEST_F(ReadMarksTest, TwoPacketsOfOneBoard) {
    // Yesterday's packet: conference 1 holds 10 to 12, conference 2 holds 5;
    // 12 came marked read by the board.
    auto first = Open(PacketBuilder("MYBBS")
                          .Conference(1, "Main")
                          .Message({.number = 10, .to = "JOHN DOE", .personal = true})
                          .Message({.number = 11})
                          .Message({.number = 12, .status = '-'})
                          .Conference(2, "Chat")
                          .Message({.number = 5}),
                      "first.qwk");
    find::RestoreReadMarks(*first);
    EXPECT_EQ(ReadNumbers(*first, 0), std::vector<std::int32_t>{12});
    first->Cursors().FindMessage(2, 10)->Read = 1;  // read in "Personal"
    first->Cursors().FindMessage(1, 5)->Read = 1;
    ASSERT_TRUE(find::KeepReadMarks(*first).ok());
    // With the first model gone, the second packet can learn of earlier reading only from the
    // file.
    first.reset();

    // Today's: conference 1 holds 11 to 13 and 10 is gone; conference 2 has none.
    auto second = Open(PacketBuilder("MYBBS")
                           .Conference(1, "Main")
                           .Message({.number = 11, .to = "JOHN DOE", .personal = true})
                           .Message({.number = 12})
                           .Message({.number = 13})
                           .Conference(2, "Chat"),
                       "second.qwk");
    find::RestoreReadMarks(*second);
    // 12 has no read status in this packet. Its mark comes from the file, so KeepReadMarks also
    // stores what the board itself had marked.
    EXPECT_EQ(ReadNumbers(*second, 0), std::vector<std::int32_t>{12});
    EXPECT_TRUE(ReadNumbers(*second, 2).empty()) << "11 was not read";
    second->Cursors().FindMessage(0, 13)->Read = 1;
    ASSERT_TRUE(find::KeepReadMarks(*second).ok());
    // 10 lies below today's lowest number and goes; conference 2 keeps its mark.
    EXPECT_EQ(ReadFile(File()), "; Zyvqwk read marks\n[1]\nRead=12-13\n[2]\nRead=5\n");

    // Another board's packet does not see them.
    auto other = Open(PacketBuilder("OTHER").Conference(1, "Main").Message({.number = 12}), "OTHER.QWK");
    find::RestoreReadMarks(*other);
    EXPECT_TRUE(ReadNumbers(*other, 0).empty());
}

TEST_F(ReadMarksTest, ADamagedFileOpensWithoutMarksAndIsReplaced) {
    std::filesystem::create_directories(File().parent_path());
    // The mark for 11 stands before the damage, but it is not rescued: 11 opens unread and is
    // missing from the file written afterwards.
    std::ofstream(File(), std::ios::binary) << "[1]\nRead=11\n\x01\x02 broken";
    auto model = Open(PacketBuilder("MYBBS").Conference(1, "Main").Message({.number = 11}).Message({.number = 12}));
    find::RestoreReadMarks(*model);
    EXPECT_TRUE(ReadNumbers(*model, 0).empty());
    model->Cursors().FindMessage(0, 12)->Read = 1;
    ASSERT_TRUE(find::KeepReadMarks(*model).ok());
    EXPECT_EQ(ReadFile(File()), "; Zyvqwk read marks\n[1]\nRead=12\n");
}

TEST_F(ReadMarksTest, StatusBytesOfReadMessages) {
    std::string read;
    // The counter is an int because a char could not reach 256 to end the loop. Hits are collected
    // in byte order, which fixes the order of the expected string.
    for (int c = 0; c < 256; ++c) {
        if (find::StatusSaysRead(static_cast<char>(c))) read += static_cast<char>(c);
    }
    EXPECT_EQ(read, "#-^`");
}

}  // namespace
