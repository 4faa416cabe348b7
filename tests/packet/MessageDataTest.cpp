// The model's own operations: lookups, the current record, replies, deletion
// and the sorted lists.
#include "packet/MessageData.h"

#include <regex>

#include "PacketTestSupport.h"

namespace packet_testing {
namespace {

// Drives an opened model through its area table, cursors and replies, and checks the linked lists
// behind them. Packets come from PacketBuilder; records are then added, found, deleted or
// inserted, and the resulting order, numbers, positions and back links are compared. Each area has
// its own current record, which lookups move and some operations clear. The sort order comes from
// a global setting, so tests that depend on it write the setting before they open the model.
class MessageDataTest : public PacketTest {
protected:
    // A packet with `conferences` conferences numbered 1, 2, ... and no messages.
    std::unique_ptr<MessageData> WithConferences(int conferences) {
        PacketBuilder builder;
        // Conference i lands at index i - 1, and Personal and Replies follow the conferences, so
        // 12 conferences give 14 areas, with Personal at 12 and Replies at 13.
        for (int i = 1; i <= conferences; ++i) builder.Conference(static_cast<std::int16_t>(i), "Conf " + std::to_string(i));
        return Open(builder);
    }

    // A packet whose conference 1 holds messages numbered 1, 2, 3.
    std::unique_ptr<MessageData> WithThreeMessages() {
        PacketBuilder builder;
        // Messages without a number of their own are numbered in turn, which gives 1, 2, 3.
        builder.Conference(1, "Main").Message({}).Message({}).Message({});
        return Open(builder);
    }
};

TEST_F(MessageDataTest, BadIndexesGiveNeutralResults) {
    auto model = WithThreeMessages();
    ASSERT_EQ(model->Areas().GetAreaCount(), 3);
    // With three areas the valid indexes are 0 to 2. The values probe just below, just past and
    // far outside that range, and the lowest 16-bit number.
    for (int bad : {-1, 3, 500, -32768}) {
        EXPECT_FALSE(model->Areas().GetAreaInfo(bad).has_value());
        EXPECT_EQ(model->Areas().GetMessageCount(bad), 0);
        EXPECT_FALSE(model->Cursors().IsListOpen(bad));
        EXPECT_EQ(model->Cursors().CurrentMessage(bad), nullptr);
        EXPECT_EQ(model->Cursors().FindMessage(bad, 1), nullptr);
        EXPECT_EQ(model->Cursors().NextMessage(bad), nullptr);
        EXPECT_EQ(model->Cursors().PreviousMessage(bad), nullptr);
        EXPECT_EQ(model->Areas().GetArea(bad), nullptr);
        EXPECT_FALSE(model->Replies().AddReply(bad, false, 0, "me", "you", "subject", "text"));
        // These calls are checked through their lack of effect: they must not crash, and the
        // counts after the loop must be unchanged.
        model->Cursors().ResetCurrent(bad);
        model->Cursors().SetListOpen(bad);
        model->Cursors().ClearListOpen(bad);
        model->DeleteMessage(bad, 1);
        EXPECT_EQ(model->Areas().InsertSorted(bad, std::make_unique<MessageHeader>()), nullptr);
    }
    EXPECT_EQ(model->Areas().GetMessageCount(2), 0) << "nothing reached Replies";
    EXPECT_EQ(Numbers(*model, 0), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(MessageDataTest, AnEmptyTableTakesNoReply) {
    // Constructed directly, without reading a packet, the model lacks even Personal and Replies,
    // so a reply has neither a conference to refer to nor a list to go into.
    MessageData model((packets() / "NONE.QWK").string());
    EXPECT_EQ(model.Areas().GetAreaCount(), 0);
    EXPECT_FALSE(model.Replies().AddReply(0, false, 0, "me", "you", "subject", "text"));
}

TEST_F(MessageDataTest, AreasAreFoundByNameAndNumber) {
    auto model = WithConferences(12);
    ASSERT_EQ(model->Areas().GetAreaCount(), 14);
    ASSERT_EQ(model->Areas().PersonalArea(), 12);
    ASSERT_EQ(model->Areas().RepliesArea(), 13);
    const std::optional<packet::AreaInfo> personal = model->Areas().GetAreaInfo(12);
    ASSERT_TRUE(personal.has_value());
    EXPECT_EQ(personal->name, "Personal");
    EXPECT_EQ(personal->messageCount, 0);
    EXPECT_EQ(personal->kind, packet::AreaKind::Personal);
    EXPECT_EQ(model->Areas().GetAreaInfo(13)->kind, packet::AreaKind::Replies);
    EXPECT_EQ(model->Areas().GetAreaInfo(11)->kind, packet::AreaKind::Conference);
    EXPECT_EQ(model->Areas().GetAreaInfo(11)->number, 12);
    EXPECT_EQ(model->Areas().GetArea(12)->Number, 12);
    EXPECT_EQ(model->Areas().GetArea(13)->Number, 13);
    // Conference 12 (index 11) comes before "Personal", whose number is 12 too.
    EXPECT_EQ(model->Areas().FindAreaByNumber(12), 11);
    // No conference has number 13 here, so the search goes on to Replies, whose number equals its
    // index.
    EXPECT_EQ(model->Areas().FindAreaByNumber(13), 13);
    EXPECT_EQ(model->Areas().FindAreaByNumber(99), -1);
    EXPECT_EQ(model->Areas().FindAreaByName("Personal"), 12);
    // Unlike the lookup of packet files, the lookup of area names depends on case.
    EXPECT_EQ(model->Areas().FindAreaByName("personal"), -1);
    EXPECT_EQ(model->Areas().FindAreaByName("Conf 3"), 2);

    EXPECT_FALSE(model->Cursors().IsListOpen(3));
    model->Cursors().SetListOpen(3);
    EXPECT_TRUE(model->Cursors().IsListOpen(3));
    model->Cursors().ClearListOpen(3);
    EXPECT_FALSE(model->Cursors().IsListOpen(3));
}

TEST_F(MessageDataTest, CurrentRecordMovesAndStopsAtTheEnds) {
    auto model = WithThreeMessages();
    // Without a current record the two directions differ: going back gives null, while going
    // forward starts at the first record.
    EXPECT_EQ(model->Cursors().PreviousMessage(0), nullptr) << "no current record";
    EXPECT_EQ(model->Cursors().NextMessage(0)->Number, 1);
    EXPECT_EQ(model->Cursors().NextMessage(0)->Number, 2);
    EXPECT_EQ(model->Cursors().NextMessage(0)->Number, 3);
    EXPECT_EQ(model->Cursors().NextMessage(0), nullptr);
    EXPECT_EQ(model->Cursors().CurrentMessage(0)->Number, 3) << "stays on the last record";
    EXPECT_EQ(model->Cursors().PreviousMessage(0)->Number, 2);
    EXPECT_EQ(model->Cursors().PreviousMessage(0)->Number, 1);
    EXPECT_EQ(model->Cursors().PreviousMessage(0), nullptr);
    EXPECT_EQ(model->Cursors().CurrentMessage(0)->Number, 1);

    // A successful search also moves the current record, here from 1 to 3, which the check after
    // the failed search relies on.
    EXPECT_EQ(model->Cursors().FindMessage(0, 3)->Number, 3);
    EXPECT_EQ(model->Cursors().FindMessage(0, 42), nullptr);
    EXPECT_EQ(model->Cursors().CurrentMessage(0)->Number, 3) << "a failed search leaves Current";
    model->Cursors().ResetCurrent(0);
    EXPECT_EQ(model->Cursors().CurrentMessage(0), nullptr);
    EXPECT_EQ(model->Cursors().NextMessage(1), nullptr) << "empty list";
}

TEST_F(MessageDataTest, AddReplyFillsTheRecordAndKeepsRepliesSorted) {
    // Must come before the replies are added, because each one is placed by the setting in force.
    // By subject, "Another" goes ahead of the row of S although it is added second.
    settings::Write(settings::SortBy, 3);  // by subject
    auto model = WithConferences(2);
    const int replies = model->Areas().RepliesArea();
    // The first argument is an area index, not a conference number: index 1 becomes Conference 2
    // in the record. The flag gives Status '+', 815 becomes the reference number, and the
    // 40-character subject is cut to 25.
    ASSERT_TRUE(model->Replies().AddReply(1, true, 815, "John Doe", "Alice", std::string(40, 'S'), "line 1\xE3line 2"));
    ASSERT_TRUE(model->Replies().AddReply(0, false, 0, "John Doe", "All", "Another", ""));
    ASSERT_EQ(model->Areas().GetMessageCount(replies), 2);

    const auto list = List(*model, replies);
    const MessageHeader* first = list[0];
    const MessageHeader* second = list[1];
    EXPECT_EQ(first->Subject.view(), "Another");
    EXPECT_EQ(first->Status, ' ') << "a public reply";
    EXPECT_EQ(first->Conference, 1);
    // Position is the one-based place in the sorted list, while Number follows the order of
    // adding. The reply added second therefore has Position 1 and Number 1, and the one added
    // first has Position 2 and Number 0.
    EXPECT_EQ(first->Position, 1);
    EXPECT_EQ(second->Status, '+');
    EXPECT_EQ(second->Number, 0);
    EXPECT_EQ(first->Number, 1);
    EXPECT_EQ(second->Subject.view(), std::string(25, 'S'));
    EXPECT_EQ(second->To.view(), "Alice");
    EXPECT_EQ(second->From.view(), "John Doe");
    EXPECT_EQ(model->Password(second), std::string(12, ' '));
    EXPECT_EQ(second->ReferenceNumber, 815);
    EXPECT_EQ(second->Conference, 2);
    EXPECT_EQ(second->ActiveFlag, ' ');
    EXPECT_EQ(second->NetTag, ' ');
    EXPECT_EQ(second->Read, 0);
    EXPECT_EQ(second->HasAttachment, 0);
    EXPECT_EQ(second->Position, 2);
    // Date and time are matched by shape alone, so the result does not depend on when the test
    // runs.
    EXPECT_TRUE(std::regex_match(second->Date.str(), std::regex(R"(\d\d-\d\d-\d\d)"))) << second->Date.str();
    EXPECT_TRUE(std::regex_match(second->Time.str(), std::regex(R"(\d\d:\d\d)"))) << second->Time.str();
    EXPECT_EQ(model->MessageText(second), "line 1\xE3line 2");
    EXPECT_EQ(model->Cursors().CurrentMessage(replies), nullptr) << "AddReply leaves Current";
}

TEST_F(MessageDataTest, DeleteMessageUnlinksEveryRecordOfTheNumber) {
    // In arrival order the three records numbered 5 stand at the head, in the middle and at the
    // tail, so one deletion has to unlink at each of these places.
    settings::Write(settings::SortBy, 7);  // arrival order
    PacketBuilder builder;
    builder.Conference(1, "Main");
    for (int n : {5, 6, 5, 7, 5}) builder.Message({.number = n});
    auto model = Open(builder);
    // Makes a record current that survives the deletion; the current record is nevertheless
    // expected to be null afterwards.
    model->Cursors().FindMessage(0, 6);
    model->DeleteMessage(0, 5);
    const auto list = List(*model, 0);
    ASSERT_EQ(Numbers(*model, 0), (std::vector<std::int32_t>{6, 7}));
    EXPECT_EQ(model->Areas().GetMessageCount(0), 2);
    EXPECT_EQ(model->Cursors().CurrentMessage(0), nullptr);
    // The survivors must be linked to each other, with no pointer left to a deleted record, and
    // their positions must run from 1 again without gaps.
    EXPECT_EQ(list[0]->Previous, nullptr);
    EXPECT_EQ(list[1]->Previous, list[0]);
    EXPECT_EQ(list[0]->Position, 1);
    EXPECT_EQ(list[1]->Position, 2);

    const int replies = model->Areas().RepliesArea();
    // The first reply in an empty list gets number 0, which is the number deleted next. Removing
    // the sole record must also clear the list's head.
    model->Replies().AddReply(0, false, 0, "me", "you", "only", "");
    model->DeleteMessage(replies, 0);
    EXPECT_EQ(model->Areas().GetArea(replies)->First, nullptr);
    EXPECT_EQ(model->Areas().GetMessageCount(replies), 0);
}

TEST_F(MessageDataTest, ReplyNumbersStayUniqueAfterDeletions) {
    auto model = WithConferences(1);
    const int replies = model->Areas().RepliesArea();
    for (int i = 0; i < 3; ++i) model->Replies().AddReply(0, false, 0, "me", "you", "s", "");
    EXPECT_EQ(Numbers(*model, replies), (std::vector<std::int32_t>{0, 1, 2}));
    model->DeleteMessage(replies, 0);
    // Two replies, 1 and 2, are left. Numbering by the count would give 2 a second time; the new
    // reply gets 3, one above the highest number in use.
    model->Replies().AddReply(0, false, 0, "me", "you", "s", "");
    EXPECT_EQ(Numbers(*model, replies), (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_NE(model->Cursors().FindMessage(replies, 1), nullptr);
    model->DeleteMessage(replies, 1);
    model->DeleteMessage(replies, 2);
    model->DeleteMessage(replies, 3);
    // Once the list is empty no number can collide, and numbering starts at 0 again.
    model->Replies().AddReply(0, false, 0, "me", "you", "s", "");
    EXPECT_EQ(Numbers(*model, replies), (std::vector<std::int32_t>{0}));
}

// The bulk insertion gives exactly the order of inserting one by one.
TEST_F(MessageDataTest, InsertAllSortedMatchesInsertSortedOneByOne) {
    struct Key {
        std::int32_t number;
        const char* from;
        const char* to;
        const char* subject;
    };
    // Rows 0 and 2 are identical, as are 1 and 8, so ties are tested on each field. Other rows
    // bring a negative number, empty strings, a byte above 127, a trailing space and names that
    // differ just in case.
    const std::vector<Key> keys = {
        {10, "bob", "all", "re: hi"}, {3, "alice", "bob", "hi"},  {10, "bob", "all", "re: hi"},
        {-4, "Bob", "zed", "\x8Ehigh"}, {3, "alice", "all", "hi "}, {7, "", "bob", "hi"},
        {10, "carol", "all", "Hi"},    {0, "bob", "", ""},          {3, "alice", "bob", "hi"},
    };
    // Each call makes a new record, since an area takes ownership of what is inserted and the same
    // row goes into three areas. LogicalNumber holds the row's index, which tells records with
    // equal keys apart.
    auto make = [&](std::size_t i) {
        auto r = std::make_unique<MessageHeader>();
        r->Number = keys[i].number;
        r->From = keys[i].from;
        r->To = keys[i].to;
        r->Subject = keys[i].subject;
        r->LogicalNumber = static_cast<std::uint16_t>(i);  // identity
        return r;
    };
    // 0 to 3 select a sort field; 4, -1 and 7 lie outside that range and must leave the records in
    // insertion order.
    for (int sortKey : {0, 1, 2, 3, 4, -1, 7}) {
        settings::Write(settings::SortBy, sortKey);
        auto model = WithConferences(3);
        // Areas 0 and 1 one by one, area 2 in bulk; area 1 and 2 start with
        // the first three records already in place.
        for (std::size_t i = 0; i < keys.size(); ++i) model->Areas().InsertSorted(0, make(i));
        std::vector<std::unique_ptr<MessageHeader>> tail;
        // Starting area 2 with three records makes the bulk call merge into an existing list
        // rather than fill an empty one.
        for (std::size_t i = 0; i < 3; ++i) {
            model->Areas().InsertSorted(1, make(i));
            model->Areas().InsertSorted(2, make(i));
        }
        for (std::size_t i = 3; i < keys.size(); ++i) {
            model->Areas().InsertSorted(1, make(i));
            tail.push_back(make(i));
        }
        // The tail keeps row order 3 to 8, because the order of arrival decides where records with
        // equal keys go. The vector's records now belong to the area.
        model->Areas().InsertAllSorted(2, std::move(tail));

        std::vector<std::uint16_t> expected, fromHead, bulkOrder;
        for (const MessageHeader* r : List(*model, 0)) expected.push_back(r->LogicalNumber);
        for (const MessageHeader* r : List(*model, 1)) fromHead.push_back(r->LogicalNumber);
        const auto bulkList = List(*model, 2);
        for (const MessageHeader* r : bulkList) bulkOrder.push_back(r->LogicalNumber);
        EXPECT_EQ(fromHead, expected) << "sort key " << sortKey;
        EXPECT_EQ(bulkOrder, expected) << "sort key " << sortKey;
        EXPECT_EQ(model->Areas().GetMessageCount(2), static_cast<int>(keys.size()));
        // Comparing the forward order alone would miss wrong back links, so each Previous is
        // checked too; the first record must have none.
        for (std::size_t i = 0; i < bulkList.size(); ++i) {
            EXPECT_EQ(bulkList[i]->Previous, i == 0 ? nullptr : bulkList[i - 1]);
        }
        // A record goes before those with an equal key: rows 0, 2 and 6, all numbered 10, are
        // inserted in that order and end as 6, 2, 0. Row 3 with -4 leads, followed by row 7 with
        // 0.
        if (sortKey == 0) {
            // Ascending numbers; the equal keys 3 stand in reverse insertion order.
            EXPECT_EQ(expected, (std::vector<std::uint16_t>{3, 7, 8, 4, 1, 5, 6, 2, 0}));
        } else if (sortKey < 0 || sortKey > 3) {
            EXPECT_EQ(expected, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        }
    }
}

}  // namespace
}  // namespace packet_testing
