// The packet's bulletins: the screens CONTROL.DAT names, BLT-x.y with the
// descriptions of TOREADER.EXT, NEWFILES.DAT, found without regard to case.
#include <gtest/gtest.h>

#include "packet/PacketTestSupport.h"

namespace packet_testing {
namespace {

using Kind = packet::MessageData::Bulletin::Kind;

// Puts screens, numbered bulletins and their descriptions into a packet and checks the list that
// Bulletins() makes of them. The expected order is the welcome and news screens, the numbered
// bulletins, then the new files list. A screen that is named but has no file gets no entry, and
// screens by themselves do not make HasNewBulletins() true.
class BulletinsTest : public PacketTest {};

TEST_F(BulletinsTest, ScreensNumberedBulletinsAndNewFilesAreListedInOrder) {
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Main");
    builder.Message({.subject = "Hi"});
    builder.Screens({"HELLO", "c:\\bbs\\news.ans", "BYE"});
    builder.File("HELLO", "\x1B[1;33mWelcome!\r\n");
    builder.File("news.ans", "News of the day\r\n");
    // No goodbye file in the packet: it is not listed.
    builder.File("BLT-10.1", "ten");
    builder.File("blt-2.0", "two");
    // BLT-2 and blt-2.0 are separate entries, and the one without a second number comes first
    // although it was added later.
    builder.File("BLT-2", "two again");
    builder.File("BLT-X.1", "not a bulletin");
    builder.File("NEWFILES.DAT", "FILE.ZIP  A file\r\n");
    // The descriptions name the files in either case, and the blanks between name and text are
    // dropped.
    builder.ToReader({"BULL blt-2.0   Statistics of the week", "BULL BLT-10.1 Rules"});
    const auto model = Open(builder);

    const auto bulletins = model->Bulletins();
    // The six are HELLO, NEWS.ANS, BLT-2, BLT-2.0, BLT-10.1 and NEWFILES.DAT; BYE has no file and
    // BLT-X.1 no number.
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
    EXPECT_EQ(model->Bulletins().size(), 3u);
    EXPECT_FALSE(model->HasNewBulletins());

    PacketBuilder plain("MYBBS");
    plain.Conference(1, "Main");
    EXPECT_TRUE(Open(plain)->Bulletins().empty());
}

}  // namespace
}  // namespace packet_testing
