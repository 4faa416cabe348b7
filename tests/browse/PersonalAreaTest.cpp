// "Personal" gathers the messages to the user from several conferences, so
// two of its messages can share a number: the read window shows the one
// chosen, from the list, the search results, Next and Previous and the
// thread steps alike.
#include "browse/BrowseFixture.h"
#include "browse/SearchResultsWindow.h"
#include "find/Search.h"

namespace browse_testing {
namespace {

using packet_testing::List;

class PersonalAreaTest : public BrowseTest {
protected:
    // "Alpha" and "Beta" each hold 5 and its reply 6, all four to the user.
    void SetUp() override {
        BrowseTest::SetUp();
        PacketBuilder builder("MYBBS");
        builder.User("JOHN DOE");
        for (const std::string name : {"Alpha", "Beta"}) {
            builder.Conference(name == "Alpha" ? 1 : 2, name);
            builder.Message({.number = 5, .to = "JOHN DOE", .subject = name + " question",
                             .text = name + " asks", .personal = true});
            builder.Message({.number = 6, .to = "JOHN DOE", .subject = name + " answer", .reference = 5,
                             .text = name + " answers", .personal = true});
        }
        Load(builder);
        MakeAreaList();
        records_ = List(*model_, Personal());
        ASSERT_EQ(records_.size(), 4u);
    }
    // The record of conference `conference`, number `number` in "Personal".
    const packet::MessageHeader* Record(std::uint16_t conference, std::int32_t number) const {
        for (const packet::MessageHeader* r : records_) {
            if (r->Conference == conference && r->Number == number) return r;
        }
        ADD_FAILURE() << conference << "/" << number;
        return nullptr;
    }
    std::vector<const packet::MessageHeader*> records_;
};

TEST_F(PersonalAreaTest, EachLineOfTheListReadsItsOwnMessageAndMarksItsOwnLine) {
    TMessagesWindow* list = OpenList(Personal());
    ASSERT_EQ(list->MessageList()->Count(), 4);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        TReadWindow* read = Read(list, row);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Header(), records_[static_cast<std::size_t>(row)]);
        EXPECT_EQ(read->ShownText().toStdString(), model_->ShownText(records_[static_cast<std::size_t>(row)]));
        for (int other = 0; other < 4; ++other) EXPECT_EQ(list->MessageList()->IsSeen(other), other <= row) << other;
    }
    // Next and Previous walk the records, not their numbers.
    TReadWindow* read = Read(list, 0);
    for (int row = 1; row < 4; ++row) {
        read->CmNextMessage();
        EXPECT_EQ(read->Header(), records_[static_cast<std::size_t>(row)]) << row;
    }
    for (int row = 2; row >= 0; --row) {
        read->CmPreviousMessage();
        EXPECT_EQ(read->Header(), records_[static_cast<std::size_t>(row)]) << row;
    }
    // The list, filled again (a new order), keeps the line of the record last read.
    Read(list, 1);
    list->Refill();
    EXPECT_EQ(list->MessageList()->SelectedRow(), 1);
}

TEST_F(PersonalAreaTest, TheThreadStepsStayInTheMessagesConference) {
    TMessagesWindow* list = OpenList(Personal());
    for (const std::uint16_t conference : {1, 2}) {
        SCOPED_TRACE(conference);
        const packet::MessageHeader* answer = Record(conference, 6);
        const auto row = std::find(records_.begin(), records_.end(), answer) - records_.begin();
        TReadWindow* read = Read(list, static_cast<int>(row));
        read->CmPreviousInThread();
        EXPECT_EQ(read->Header(), Record(conference, 5));
        read->CmNextInThread();
        EXPECT_EQ(read->Header(), answer);
        read->CmOriginalMessage();
        EXPECT_EQ(read->Header(), Record(conference, 5));
        EXPECT_EQ(read->AreaIndex(), Personal());
    }
}

TEST_F(PersonalAreaTest, TheSearchResultsReadTheMessageFound) {
    const find::SearchQuery query{.text = "asks", .area = Personal()};
    const find::SearchResult result = find::Search(*model_, query);
    ASSERT_EQ(result.hits.size(), 2u);
    auto* results = new SearchResultsWindow(listFont_, mdi_.get(), packets_, query, result);
    mdi_->addSubWindow(results)->show();
    for (int row = 0; row < 2; ++row) {
        results->Results()->SelectRow(row);
        results->ReadSelectedHit();
        ASSERT_NE(ReadWindow(), nullptr);
        EXPECT_EQ(ReadWindow()->Header(), result.hits[static_cast<std::size_t>(row)].record) << row;
        EXPECT_TRUE(results->Results()->IsSeen(row)) << row;
    }
    // Stepping through the hits.
    ReadWindow()->CmPreviousMessage();
    EXPECT_EQ(ReadWindow()->Header(), result.hits[0].record);
    EXPECT_FALSE(results->Results()->IsSeen(1) && !results->Results()->IsSeen(0));
    ReadWindow()->CmNextMessage();
    EXPECT_EQ(ReadWindow()->Header(), result.hits[1].record);
}

}  // namespace
}  // namespace browse_testing
