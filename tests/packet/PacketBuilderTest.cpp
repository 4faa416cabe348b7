/*
 * Checks what the packet builder itself writes, since other tests read its packets back. One test
 * follows the header block numbers into the index files; the other covers lower-case names,
 * patched bytes, a left-out file and index files switched off.
 */
#include "testkit/packetbuilder/PacketBuilder.h"

#include <gtest/gtest.h>

namespace packetbuilder {
namespace {

TEST(PacketBuilderTest, IndexEntriesNameTheHeaderBlocks) {
    PacketBuilder builder;
    builder.Conference(1, "Main")
        .Message({.text = std::string(200, 'a')})           // header block 2, two text blocks
        .Message({.personal = true})                        // block 5, no text
        .Conference(300, "Big")
        .Message({.text = "x"});                            // block 6
    EXPECT_EQ(builder.HeaderBlock(0), 2u);
    EXPECT_EQ(builder.HeaderBlock(1), 5u);
    EXPECT_EQ(builder.HeaderBlock(2), 6u);

    const auto files = builder.Files();
    // Block 1 precedes the messages, which take 3, 1 and 2 blocks: 7 in all.
    EXPECT_EQ(files.at("MESSAGES.DAT").size(), 7u * 128);
    // An entry is five bytes, the last one the low byte of the conference number: 300 is 0x12C,
    // hence 0x2C.
    auto entry = [](std::uint32_t block, char conference) {
        auto mbf = LongToMbf(block);
        return std::string(mbf.begin(), mbf.end()) + conference;
    };
    EXPECT_EQ(files.at("001.NDX"), entry(2, 1) + entry(5, 1));
    EXPECT_EQ(files.at("300.NDX"), entry(6, 0x2C));
    EXPECT_EQ(files.at("PERSONAL.NDX"), entry(5, 1));
    EXPECT_EQ(LongToMbf(3), (std::array<std::uint8_t, 4>{0x00, 0x00, 0x40, 0x82}));
}

TEST(PacketBuilderTest, NamesAndRawControl) {
    PacketBuilder builder;
    builder.Conference(7, "Main").Message({}).Attachment("1.ATT", "data").LowerCaseNames().IndexFiles(false);
    // Files are patched and left out by their upper-case names even when lower-case ones come out.
    builder.Patch("MESSAGES.DAT", [](std::string& bytes) { bytes.resize(200); }).Without("CONTROL.DAT");
    const auto files = builder.Files();
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"1.att", "messages.dat"}));
    EXPECT_EQ(files.at("messages.dat").size(), 200u);
}

}  // namespace
}  // namespace packetbuilder
