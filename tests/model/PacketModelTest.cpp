// The packet model: what it tells, in which order, and what the packet
// holds when the windows hear it.
#include <filesystem>
#include <string>
#include <vector>

#include "model/PacketModel.h"
#include "packet/PacketTestSupport.h"

namespace {

using packet_testing::PacketBuilder;

// Drives a packet model through holding, changing, reading and closing packets, and checks both
// the signals it sends and the state of the packet as each is heard. The constructor connects
// before a packet is held, and Note() adds a line to heard_ for each signal, so one comparison of
// that list covers order, count and state. Holding a packet and announcing it are separate steps:
// "opened" is heard from AnnounceOpened(), not from Hold(). The thread and read mark tests look at
// the packet's records as well.
class PacketModelTest : public packet_testing::PacketTest {
protected:
    PacketModelTest() {
        QObject::connect(&model_, &model::PacketModel::Opened, [this] { Note("opened"); });
        QObject::connect(&model_, &model::PacketModel::Closing, [this] { Note("closing"); });
        QObject::connect(&model_, &model::PacketModel::Closed, [this] { Note("closed"); });
        QObject::connect(&model_, &model::PacketModel::RepliesChanged, [this] { Note("replies"); });
        QObject::connect(&model_, &model::PacketModel::ReadMarksChanged, [this] { Note("marks"); });
        QObject::connect(&model_, &model::PacketModel::ListOrderChanged, [this] { Note("order"); });
        QObject::connect(&model_, &model::PacketModel::MessageRead, [this](const packet::MessageHeader& record) {
            Note("read " + std::to_string(record.Number));
        });
    }

    // The messages get the numbers 1 and 2 in the order they are added. Sorting by sender turns
    // them round, amy (2) before zed (1), which is how the tests see that a new order took effect.
    static PacketBuilder TwoMessages() {
        PacketBuilder builder("MYBBS");
        builder.Conference(1, "Main Board");
        builder.Message({.from = "zed", .subject = "First"});
        builder.Message({.from = "amy", .subject = "Second"});
        return builder;
    }
    // The model owns the packet; the reference ends with the next Hold() or Close().
    packet::MessageData& HoldPacket() { return model_.Hold(Open(TwoMessages())); }
    // Needs a held packet, so Note() tests Packet() for null before it comes here.
    int Replies() const { return model_.Packet()->Areas().RepliesArea(); }

    // Each signal with what the packet holds as it is heard: whether there
    // is one, and its number of replies.
    void Note(const std::string& what) {
        const packet::MessageData* packet = model_.Packet();
        heard_.push_back(what + (packet == nullptr ? " (none)" : " (" + std::to_string(packet->Areas().GetMessageCount(Replies())) + ")"));
    }

    // Those who listen (this fixture, a test's own locals) are gone before the
    // model closes its packet as it goes: they hear nothing then.
    ~PacketModelTest() override { model_.disconnect(); }

    // Declared before model_, so it is still there while model_ is destroyed.
    std::vector<std::string> heard_;
    model::PacketModel model_;
};

TEST_F(PacketModelTest, ClosingIsHeardWhileThePacketIsThereAndClosedOnceItAndItsFilesAreGone) {
    packet::MessageData& first = HoldPacket();
    // A copy of the path, since the packet behind the reference is gone once the second one is
    // held.
    const std::filesystem::path tempDir = first.CopyTempDir();
    model_.AnnounceOpened();
    // Both flags start at the opposite of what is expected, so a handler that is not called fails
    // the test.
    bool filesThereWhenClosing = false;
    bool filesThereWhenClosed = true;
    QObject::connect(&model_, &model::PacketModel::Closing,
                     [&] { filesThereWhenClosing = std::filesystem::exists(tempDir); });
    QObject::connect(&model_, &model::PacketModel::Closed,
                     [&] { filesThereWhenClosed = std::filesystem::exists(tempDir); });

    HoldPacket();  // another packet: the first is closed before it is held
    // Checked before Close() below: closing the second packet runs the same handlers again and
    // would overwrite the flags.
    EXPECT_TRUE(filesThereWhenClosing);
    EXPECT_FALSE(filesThereWhenClosed);
    model_.Close();
    model_.Close();  // none held: nothing to tell
    model_.AnnounceOpened();
    // One "opened" for two packets, because the second was held but not announced. Its closing is
    // told all the same, and the last AnnounceOpened() adds nothing without a packet.
    EXPECT_EQ(heard_, (std::vector<std::string>{"opened (0)", "closing (0)", "closed (none)", "closing (0)",
                                                "closed (none)"}));
    EXPECT_EQ(model_.Packet(), nullptr);
}

TEST_F(PacketModelTest, ChangesAreToldAfterTheyAreMadeWithWhatTheChangeReturns) {
    HoldPacket();
    const bool added = model_.ChangeReplies([](packet::MessageData& packet) {
        return packet.Replies().AddReply(0, false, 0, "JOHN DOE", "ALL", "Hello", "Text");
    });
    EXPECT_TRUE(added);
    // Sets message 1 read without MarkRead(), so the later MarkRead() of it finds nothing to
    // change and stays silent.
    model_.ChangeReadMarks([](packet::MessageData& packet) { packet.Cursors().FindMessage(0, 1)->Read = 1; });
    packet::MessageHeader& second = *model_.Packet()->Cursors().FindMessage(0, 2);
    model_.MarkRead(second);
    model_.MarkRead(second);  // read already: nothing new
    model_.MarkRead(*model_.Packet()->Cursors().FindMessage(0, 1));
    EXPECT_EQ(second.Read, 1);

    packet::ListOrder byFrom;
    byFrom.key = packet::SortKey::From;
    model_.SetListOrder(byFrom);
    EXPECT_EQ(model_.Packet()->Areas().GetListOrder(), byFrom);
    EXPECT_EQ(model_.Packet()->Areas().GetArea(0)->First->Number, 2) << "amy first";
    // Sends the same signal as a new order does, hence the second "order (1)" below.
    model_.AnnounceListShape();
    EXPECT_EQ(heard_, (std::vector<std::string>{"replies (1)", "marks (1)", "read 2 (1)", "order (1)", "order (1)"}));
}

// An area's threads are made once for every window, and made again from the
// packet that is there once the records change or another packet comes.
TEST_F(PacketModelTest, AreaThreadsAreKeptUntilThePacketsRecordsChange) {
    HoldPacket();
    // Kept as an address to show that the second call gives the same object. It is not used after
    // the order changes; the test asks ThreadsOf() again instead.
    const find::AreaThreads* first = &model_.ThreadsOf(0);
    EXPECT_EQ(&model_.ThreadsOf(0), first);
    ASSERT_EQ(first->records.size(), 2u);
    EXPECT_EQ(first->records[0], model_.Packet()->Cursors().FindMessage(0, 1));

    packet::ListOrder byFrom;
    byFrom.key = packet::SortKey::From;
    model_.SetListOrder(byFrom);
    ASSERT_EQ(model_.ThreadsOf(0).records.size(), 2u);
    EXPECT_EQ(model_.ThreadsOf(0).records[0]->Number, 2) << "made again in the new order: amy first";

    // Again two messages in area 0, so the count alone could not tell old threads from new ones.
    // The comparison with the new packet's own record does.
    PacketBuilder other("MYBBS");
    other.Conference(1, "Main Board").Message({.subject = "Only"}).Message({.subject = "Re: Only", .reference = 1});
    model_.Hold(Open(other));
    const find::AreaThreads& again = model_.ThreadsOf(0);
    ASSERT_EQ(again.records.size(), 2u);
    EXPECT_EQ(again.records[1], model_.Packet()->Cursors().FindMessage(0, 2));
    // Positions in records, not message numbers: the reply at 1 (message 2) leads back to the one
    // at 0 (message 1).
    EXPECT_EQ(again.threads.Original(1), 0);
}

TEST_F(PacketModelTest, AMessageReadInItsConferenceOrInPersonalIsReadInBoth) {
    PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE");
    builder.Conference(1, "Main Board");
    builder.Message({.subject = "Other"});
    builder.Message({.to = "JOHN DOE", .subject = "To me", .personal = true});
    builder.Message({.to = "JOHN DOE", .subject = "Also to me", .personal = true});
    const packet::MessageData& packet = model_.Hold(Open(builder));
    const packet::AreaTable& areas = packet.Areas();
    const int main = areas.FindAreaByName("Main Board");
    const int personal = areas.PersonalArea();
    ASSERT_EQ(areas.GetMessageCount(personal), 2);

    model_.MarkRead(*areas.Find(main, 1));  // not personal: read alone
    model_.MarkRead(*areas.Find(main, 2));
    // Marked from the Personal side this time; the copy in the conference must follow.
    model_.MarkRead(*areas.Find(personal, 1, 3));
    EXPECT_EQ(areas.Find(personal, 1, 2)->Read, 1);
    EXPECT_EQ(areas.Find(main, 3)->Read, 1);
    // A personal message has a record in each of the two areas and is told once for each, so 2 and
    // 3 appear twice and 1 once.
    EXPECT_EQ(heard_, (std::vector<std::string>{"read 1 (0)", "read 2 (0)", "read 2 (0)", "read 3 (0)", "read 3 (0)"}));
}

TEST_F(PacketModelTest, WithoutAPacketOrderAndShapeAreNotTold) {
    model_.SetListOrder({});
    model_.AnnounceListShape();
    EXPECT_TRUE(heard_.empty());
}

}  // namespace
