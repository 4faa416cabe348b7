// Next and Previous Message in the read window walk the message list in the
// order it shows: threaded with "Show Threads", as sorted without; "n of m"
// and the list's first unread line count in the same order.
#include <string>
#include <vector>

#include "browse/AreaSelector.h"
#include "browse/BrowseFixture.h"
#include "platform/Settings.h"

namespace {

using browse_testing::BrowseTest;
using browse_testing::PacketBuilder;
using packet_testing::MessageLayout;

struct Shape {
    const char* name;
    std::vector<MessageLayout> main;  // conference "Main", in this order
    bool threads;
    const char* order;  // the numbers of "Main" as its list shows them
    std::int32_t firstUnread;  // the line the list opens on once the first message is read
};

MessageLayout Msg(std::int32_t number, std::int32_t reference, std::string date) {
    return {.number = number, .subject = "S" + std::to_string(number), .date = std::move(date),
            .reference = reference};
}

std::string Joined(const std::vector<std::int32_t>& numbers) {
    std::string out;
    for (const std::int32_t n : numbers) out += (out.empty() ? "" : " ") + std::to_string(n);
    return out;
}

class ThreadWalkTest : public BrowseTest {
protected:
    void TearDown() override {
        settings::Write(settings::ShowThreads, 0);
        BrowseTest::TearDown();
    }

    std::vector<std::int32_t> ListNumbers(const TMessagesWindow* list) const {
        std::vector<std::int32_t> numbers;
        for (int row = 0; row < list->MessageList()->Count(); ++row) {
            numbers.push_back(list->MessageList()->KeyAt(row)->number);
        }
        return numbers;
    }
};

TEST_F(ThreadWalkTest, NextAndPreviousFollowTheListAsShown) {
    const std::vector<Shape> shapes = {
        {"replies by date under their original, depth first",
         {Msg(1, 0, "01-01-24"), Msg(2, 1, "01-03-24"), Msg(3, 2, "01-04-24"), Msg(4, 1, "01-02-24"),
          Msg(5, 0, "01-05-24")},
         true, "1 4 2 3 5", 4},
        {"replies to a missing original stand together where the first stands",
         {Msg(1, 99, "01-01-24"), Msg(2, 0, "01-02-24"), Msg(3, 99, "01-03-24")}, true, "1 3 2", 3},
        {"a reply listed before its original follows it",
         {Msg(1, 2, "01-02-24"), Msg(2, 0, "01-01-24"), Msg(3, 0, "01-03-24")}, true, "2 1 3", 2},
        {"a cycle keeps every message once",
         {Msg(1, 3, "01-01-24"), Msg(2, 1, "01-02-24"), Msg(3, 2, "01-03-24")}, true, "3 1 2", 3},
        {"a reply to itself stands alone", {Msg(1, 1, "01-01-24"), Msg(2, 1, "01-02-24")}, true, "1 2", 2},
        {"without threads the list's own order",
         {Msg(1, 0, "01-01-24"), Msg(2, 1, "01-03-24"), Msg(3, 2, "01-04-24"), Msg(4, 1, "01-02-24"),
          Msg(5, 0, "01-05-24")},
         false, "1 2 3 4 5", 2},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        settings::Write(settings::ShowThreads, shape.threads ? 1 : 0);
        PacketBuilder builder("MYBBS");
        builder.User("JOHN DOE").Conference(1, "Main");
        for (const MessageLayout& message : shape.main) builder.Message(message);
        // "Chat" comes before "Main" in the read window's area list.
        builder.Conference(2, "Chat").Message({.number = 7}).Message({.number = 8});
        Load(builder);
        const int main = Area("Main");
        const int count = static_cast<int>(shape.main.size());

        // The list opens on its first unread line, in the order it shows.
        model_->Cursors().FindMessage(main, shape.main.front().number.value())->Read = 1;
        model_->Cursors().ResetCurrent(main);
        TMessagesWindow* list = OpenList(main);
        ASSERT_EQ(Joined(ListNumbers(list)), shape.order);
        EXPECT_EQ(ListNumbers(list)[static_cast<std::size_t>(list->MessageList()->SelectedRow())], shape.firstUnread);

        TReadWindow* read = Read(list, 0);
        ASSERT_NE(read, nullptr);
        std::vector<std::int32_t> forward{read->MessageNumber()};
        for (int step = 1; step < count; ++step) {
            read->CmNextMessage();
            forward.push_back(read->MessageNumber());
            ASSERT_EQ(read->AreaIndex(), main);
            EXPECT_EQ(read->HeaderBand().ShownPosition(), step + 1);
            EXPECT_EQ(read->HeaderBand().Texts().front().text, QStringLiteral("%1  of  %2").arg(step + 1).arg(count));
        }
        EXPECT_EQ(Joined(forward), shape.order);

        // Past the end into the next area (wrapping to "Chat"), and back to the last line.
        read->CmNextMessage();
        EXPECT_EQ(read->AreaIndex(), Area("Chat"));
        EXPECT_EQ(read->MessageNumber(), 7);
        read->CmPreviousMessage();
        EXPECT_EQ(read->AreaIndex(), main);
        EXPECT_EQ(read->MessageNumber(), forward.back());

        std::vector<std::int32_t> backward{read->MessageNumber()};
        for (int step = 1; step < count; ++step) {
            read->CmPreviousMessage();
            backward.insert(backward.begin(), read->MessageNumber());
        }
        EXPECT_EQ(Joined(backward), shape.order);
        EXPECT_EQ(read->HeaderBand().ShownPosition(), 1);

        read->CloseWindow();
        list->CloseWindow();
        Settle();
        ClosePacket();
    }
}

// With no list of the area open, the read window walks one of its own in
// the lists' order, here From reversed.
TEST_F(ThreadWalkTest, NextAndPreviousFollowTheListsOrderWithTheListClosed) {
    PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE").Conference(1, "Main");
    builder.Message({.number = 1, .from = "CAROL"}).Message({.number = 2, .from = "ALICE"});
    builder.Message({.number = 3, .from = "BOB"});
    Load(builder);
    packet::ListOrder order;
    order.key = packet::SortKey::From;
    order.reversed = true;
    model_->Areas().SetListOrder(order);
    TMessagesWindow* list = OpenList(Area("Main"));
    ASSERT_EQ(Joined(ListNumbers(list)), "1 3 2");
    TReadWindow* read = Read(list, 0);
    ASSERT_NE(read, nullptr);
    list->CloseWindow();
    Settle();
    ASSERT_EQ(read->SourceList(), nullptr);
    read->CmNextMessage();
    EXPECT_EQ(read->MessageNumber(), 3);
    EXPECT_EQ(read->HeaderBand().ShownPosition(), 2);
    read->CmNextMessage();
    EXPECT_EQ(read->MessageNumber(), 2);
    read->CmPreviousMessage();
    EXPECT_EQ(read->MessageNumber(), 3);
}

TEST_F(ThreadWalkTest, TheAreaListChoiceOpensOnTheFirstLineAsShown) {
    settings::Write(settings::ShowThreads, 1);
    // In "Main" 1 answers 2, so the list starts with 2.
    Load(PacketBuilder("MYBBS")
             .User("JOHN DOE")
             .Conference(1, "Chat")
             .Message({.number = 7})
             .Conference(2, "Main")
             .Message(Msg(1, 2, "01-02-24"))
             .Message(Msg(2, 0, "01-01-24")));
    TReadWindow* read = ReadMessage(Area("Chat"), 7);
    ASSERT_NE(read, nullptr);
    ASSERT_GE(read->Buttons().Selector()->SelectArea("Main"), 0);
    read->SelectArea();
    EXPECT_EQ(read->AreaIndex(), Area("Main"));
    EXPECT_EQ(read->MessageNumber(), 2);
    EXPECT_EQ(read->HeaderBand().ShownPosition(), 1);
}

// Delete in "Replies" shows the line after the deleted reply's as the list
// shows it (before it, for the last line): threaded, D answers B and stands
// under it (A B D C); without threads the list's own order (A B C D).
TEST_F(ThreadWalkTest, DeleteInRepliesShowsTheNeighbourAsTheListShowsIt) {
    struct Case {
        bool threads;
        const char* deleted;
        const char* shown;
    };
    const Case cases[] = {{true, "B", "D"}, {true, "C", "D"}, {false, "B", "C"}, {false, "C", "D"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.threads ? "threads, " : "no threads, ") + c.deleted);
        settings::Write(settings::ShowThreads, c.threads ? 1 : 0);
        Load(PacketBuilder("MYBBS").User("JOHN DOE").Conference(1, "Main").Message({.number = 1}));
        const int main = Area("Main");
        // Replies are numbered 0, 1, 2, 3; D answers B (number 1).
        for (const char* subject : {"A", "B", "C"}) model_->Replies().AddReply(main, false, 0, "JOHN DOE", "ALL", subject, "text");
        model_->Replies().AddReply(main, false, 1, "JOHN DOE", "ALL", "D", "text");
        const int replies = model_->Areas().RepliesArea();
        const std::int32_t deleted = c.deleted[0] - 'A';
        TReadWindow* read = ReadMessage(replies, deleted);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->MessageNumber(), deleted);
        read->DeleteReply();  // the scripted box answers Yes
        ASSERT_NE(read->Header(), nullptr);
        EXPECT_EQ(QString::fromStdString(read->Header()->Subject.str()).trimmed(), QString::fromLatin1(c.shown));
        EXPECT_EQ(model_->Areas().GetMessageCount(replies), 3);
        read->CloseWindow();
        Settle();
        ClosePacket();
    }
}

}  // namespace
