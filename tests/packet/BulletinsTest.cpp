// The packet's bulletins: the screens CONTROL.DAT names, BLT-x.y with the
// descriptions of TOREADER.EXT, NEWFILES.DAT, found without regard to case.
#include <gtest/gtest.h>

#include "packet/PacketTestSupport.h"

namespace packet_testing {
namespace {

using Kind = packet::MessageData::Bulletin::Kind;

// Builds small packets with PacketBuilder, opens them through the fixture and checks which
// bulletins the model lists, in what order, and when they count as new or changed. A listed entry
// needs both a source that names it, such as a screen line in CONTROL.DAT or a BLT file name, and
// a file in the packet. The last test opens several packets in a row and depends on what is
// remembered from one to the next, so its steps cannot be reordered.
class BulletinsTest : public PacketTest {};

TEST_F(BulletinsTest, ScreensNumberedBulletinsAndNewFilesAreListedInOrder) {
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Main");
    builder.Message({.subject = "Hi"});
    // The three names are the welcome, news and goodbye screens by position. The news entry is a
    // full DOS path, of which just the last part can match a file in the packet.
    builder.Screens({"HELLO", "c:\\bbs\\news.ans", "BYE"});
    builder.File("HELLO", "\x1B[1;33mWelcome!\r\n");
    builder.File("news.ans", "News of the day\r\n");
    // No goodbye file in the packet: it is not listed.
    builder.File("BLT-10.1", "ten");
    builder.File("blt-2.0", "two");
    builder.File("BLT-2", "two again");
    // X is no number, so this file must not add a seventh entry to the six expected below.
    builder.File("BLT-X.1", "not a bulletin");
    builder.File("NEWFILES.DAT", "FILE.ZIP  A file\r\n");
    // The BULL lines differ in case from the file names and one of them names a lower-case file,
    // so descriptions must be matched by name without regard to case.
    builder.ToReader({"BULL blt-2.0   Statistics of the week", "BULL BLT-10.1 Rules"});
    const auto model = Open(builder);

    const auto bulletins = model->Bulletins();
    // An assertion that stops the test, since the indexes up to 5 below would otherwise run past
    // the end of a shorter list.
    ASSERT_EQ(bulletins.size(), 6u);
    EXPECT_EQ(bulletins[0].kind, Kind::Welcome);
    EXPECT_EQ(bulletins[0].name, "HELLO");
    EXPECT_EQ(bulletins[1].kind, Kind::News);
    EXPECT_EQ(bulletins[1].name, "NEWS.ANS");  // the DOS path's last part, any case
    EXPECT_EQ(bulletins[2].name, "BLT-2");
    EXPECT_EQ(bulletins[3].name, "BLT-2.0");
    EXPECT_EQ(bulletins[3].description, "Statistics of the week");
    EXPECT_EQ(bulletins[4].name, "BLT-10.1");  // by number, not by name
    EXPECT_EQ(bulletins[4].description, "Rules");
    EXPECT_EQ(bulletins[5].kind, Kind::NewFiles);
    EXPECT_TRUE(model->HasNewBulletins());

    std::string bytes;
    // Reading goes by the entry's path and must give the bytes unaltered, with the escape sequence
    // and the CR LF still in place.
    ASSERT_TRUE(packet::MessageData::ReadBulletin(bulletins[0].path, bytes).ok());
    EXPECT_EQ(bytes, "\x1B[1;33mWelcome!\r\n");
}

TEST_F(BulletinsTest, ScreensAloneAreNoNewBulletinsAndAPacketWithoutAnyListsNone) {
    PacketBuilder screens("MYBBS");
    screens.Conference(1, "Main");
    screens.Screens({"WELCOME", "NEWS", "GOODBYE"});
    screens.File("WELCOME", "hi");
    screens.File("NEWS", "news");
    screens.File("GOODBYE", "bye");
    const auto model = Open(screens);
    // All three screens are listed, yet they do not count as new bulletins; in the test above, BLT
    // files and NEWFILES.DAT were present as well.
    EXPECT_EQ(model->Bulletins().size(), 3u);
    EXPECT_FALSE(model->HasNewBulletins());

    PacketBuilder plain("MYBBS");
    plain.Conference(1, "Main");
    EXPECT_TRUE(Open(plain)->Bulletins().empty());
}

// The screens CONTROL.DAT names are offered when its conference list is
// not what its count says: a count too large or too small, a number line
// without a number.
TEST_F(BulletinsTest, ScreensAreFoundWhenTheConferenceListIsMalformed) {
    // Ten lines, so each case below starts with line eleven, the highest conference index: 1
    // announces two conferences, 5 announces six and 0 just one.
    const std::string head =
        "My BBS\r\nTown\r\n555-1234\r\nSysop\r\n0,MYBBS\r\n01-15-2024,12:34:56\r\nJOHN DOE\r\n\r\n0\r\n1\r\n";
    const std::string screens = "WELCOME.ANS\r\nnews.ans\r\nGOODBYE.ANS\r\n";
    const std::pair<const char*, std::string> cases[] = {
        {"right", head + "1\r\n1\r\nMain\r\n2\r\nOther\r\n" + screens},
        {"a count too large", head + "5\r\n1\r\nMain\r\n2\r\nOther\r\n" + screens},
        {"a count too small", head + "0\r\n1\r\nMain\r\n2\r\nOther\r\n" + screens},
        {"a name without its number", head + "2\r\n1\r\nMain\r\nOther\r\n3\r\nThird\r\n" + screens},
    };
    for (const auto& [what, control] : cases) {
        SCOPED_TRACE(what);
        PacketBuilder builder("MYBBS");
        builder.Conference(1, "Main").Message({.subject = "Hi"});
        builder.File("CONTROL.DAT", control);
        builder.File("WELCOME.ANS", "hello").File("NEWS.ANS", "news").File("GOODBYE.ANS", "bye");
        // A reader that lost its place and took the conference name Main for a screen name would
        // find this file and list it; the size check below rules that out.
        builder.File("Main", "a file named as a conference");
        const auto bulletins = Open(builder)->Bulletins();
        ASSERT_EQ(bulletins.size(), 3u);
        EXPECT_EQ(bulletins[0].kind, Kind::Welcome);
        EXPECT_EQ(bulletins[0].name, "WELCOME.ANS");
        EXPECT_EQ(bulletins[1].kind, Kind::News);
        EXPECT_EQ(bulletins[1].name, "NEWS.ANS");
        EXPECT_EQ(bulletins[2].kind, Kind::Goodbye);
        EXPECT_EQ(bulletins[2].name, "GOODBYE.ANS");
    }
}

// Each board's bulletins are compared with its last packet's.
TEST_F(BulletinsTest, BulletinsChangedComparesWithTheBoardsLastPacket) {
    auto board = [](const std::string& bbsId, const std::string& newFiles) {
        PacketBuilder builder(bbsId);
        builder.Conference(1, "Main").Message({.subject = "Hi"});
        builder.File("NEWFILES.DAT", newFiles);
        return builder;
    };
    // A board's first packet counts as changed, and the same content again does not. OTHER then
    // starts afresh although its file equals MYBBS's, and the fourth packet is compared with
    // MYBBS's own last one, not with OTHER's.
    EXPECT_TRUE(Open(board("MYBBS", "FILE.ZIP"))->BulletinsChanged());
    EXPECT_FALSE(Open(board("MYBBS", "FILE.ZIP"))->BulletinsChanged());
    EXPECT_TRUE(Open(board("OTHER", "FILE.ZIP"))->BulletinsChanged());
    EXPECT_TRUE(Open(board("MYBBS", "FILE2.ZIP"))->BulletinsChanged());
    EXPECT_FALSE(Open(board("MYBBS", "FILE2.ZIP"))->BulletinsChanged());
}

}  // namespace
}  // namespace packet_testing
