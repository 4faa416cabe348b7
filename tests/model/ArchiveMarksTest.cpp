// What the archive says of the open packet's messages: the user's filter
// rules judged on the fields and texts as shown, area by area, and the
// board's stars, read from a real archive file.
#include <filesystem>
#include <string>

#include "archive/Archive.h"
#include "archive/PacketImport.h"
#include "model/ArchiveMarks.h"
#include "packet/PacketTestSupport.h"

namespace {

using archive::FilterAction;
using archive::FilterField;
using packet_testing::PacketBuilder;

class ArchiveMarksTest : public packet_testing::PacketTest {
protected:
    // "Main" 1-4 (3 also personal), "Chat" 5-6.
    static PacketBuilder Board(const std::string& bbsId = "MYBBS") {
        PacketBuilder builder(bbsId);
        builder.User("JOHN DOE");
        builder.Conference(1, "Main");
        builder.Message({.number = 1, .from = "TROLL KING", .subject = "Hello all", .text = "First."});
        builder.Message({.number = 2, .from = "ANNE", .subject = "Re: Politics again", .text = "No."});
        builder.Message({.number = 3,
                         .to = "JOHN DOE",
                         .from = "TROLL KING",
                         .subject = "You",
                         .text = "Personal.",
                         .personal = true});
        builder.Message({.number = 4, .from = "BOB", .subject = "Crypto", .text = "Buy \x1B[1;31mcoins\x1B[0m now"});
        builder.Conference(2, "Chat");
        builder.Message({.number = 5, .from = "ANNE", .subject = "Tea", .text = "Tea time."});
        builder.Message({.number = 6, .from = "CAROL", .subject = "Coffee", .text = "Buy coins here"});
        return builder;
    }

    void AddRule(const archive::FilterRule& rule) {
        archive::Archive archive;
        ASSERT_TRUE(archive.Open(archive::DefaultPath()).ok());
        ASSERT_TRUE(archive.AddFilter(rule).ok());
    }

    const packet::MessageHeader* Record(int area, std::int32_t number) const {
        for (const packet::MessageHeader* r = packet_->Areas().GetArea(area)->First; r != nullptr; r = r->Next) {
            if (r->Number == number) return r;
        }
        ADD_FAILURE() << "no message " << number;
        return nullptr;
    }

    std::unique_ptr<packet::MessageData> packet_ = Open(Board());
    const int main_ = packet_->Areas().FindAreaByName("Main");
    const int chat_ = packet_->Areas().FindAreaByName("Chat");
    model::ArchiveMarks marks_;
};

TEST_F(ArchiveMarksTest, WithoutAnArchiveNothingIsJudgedAndNoArchiveIsMade) {
    marks_.SetPacket(packet_.get());
    EXPECT_FALSE(marks_.Filtering());
    EXPECT_EQ(marks_.HiddenCount(), 0);
    EXPECT_FALSE(marks_.VerdictOf(main_, *Record(main_, 1)).hidden);
    EXPECT_FALSE(marks_.IsStarred(main_, *Record(main_, 1)));
    EXPECT_FALSE(std::filesystem::exists(archive::DefaultPath()));
    EXPECT_TRUE(marks_.Failure().empty());
}

TEST_F(ArchiveMarksTest, JudgesTheFieldsAndTextsAsShownForTheBoardsRules) {
    AddRule({.field = FilterField::From, .pattern = "troll king"});
    AddRule({.board = "MYBBS",
             .field = FilterField::Subject,
             .pattern = "^re: politics",
             .regex = true,
             .action = FilterAction::Mark});
    // The colour codes are not part of the text the reader sees: "coins now" stands whole.
    AddRule({.board = "MYBBS", .field = FilterField::Text, .pattern = "coins now"});
    AddRule({.board = "OTHER", .field = FilterField::From, .pattern = "anne"});
    marks_.SetPacket(packet_.get());
    ASSERT_TRUE(marks_.Filtering());

    const int personal = packet_->Areas().PersonalArea();
    const struct {
        int area;
        std::int32_t number;
        bool hidden;
        bool marked;
    } cases[] = {
        {main_, 1, true, false},                               // the sender, without regard to case
        {main_, 2, false, true},                               // the subject's expression; ANNE is another board's rule
        {main_, 3, true, false},                               // in its conference
        {personal, 3, true, false},                            // and among the personal messages
        {main_, 4, true, false},                               // the text as shown
        {chat_, 5, false, false},   {chat_, 6, false, false},  // "coins here": not the words of the rule
    };
    for (const auto& c : cases) {
        const archive::Verdict verdict = marks_.VerdictOf(c.area, *Record(c.area, c.number));
        EXPECT_EQ(verdict.hidden, c.hidden) << c.number;
        EXPECT_EQ(verdict.marked, c.marked) << c.number;
    }
    // Every area's, "Personal" included, in the packet's order; never a reply.
    std::vector<std::pair<int, std::int32_t>> hidden;
    for (const auto& [area, record] : marks_.Hidden()) hidden.emplace_back(area, record->Number);
    EXPECT_EQ(hidden, (std::vector<std::pair<int, std::int32_t>>{{main_, 1}, {main_, 3}, {main_, 4}, {personal, 3}}));
    EXPECT_EQ(marks_.HiddenCount(), 4);
    EXPECT_FALSE(marks_.VerdictOf(packet_->Areas().RepliesArea(), *Record(main_, 1)).hidden);

    // Other rules count once they are read again.
    const int generation = marks_.Generation();
    {
        archive::Archive archive;
        ASSERT_TRUE(archive.Open(archive::DefaultPath()).ok());
        const auto rules = archive.Filters();
        ASSERT_TRUE(rules.ok());
        for (const archive::FilterRule& rule : rules.value()) ASSERT_TRUE(archive.RemoveFilter(rule.id).ok());
    }
    EXPECT_EQ(marks_.HiddenCount(), 4) << "judged once, kept";
    marks_.ForgetRules();
    EXPECT_NE(marks_.Generation(), generation);
    EXPECT_FALSE(marks_.Filtering());
    EXPECT_EQ(marks_.HiddenCount(), 0);
}

// A star is kept with the archived message: the next packet that brings the
// same message shows it starred, a message that only shares its number not.
TEST_F(ArchiveMarksTest, StarsOfTheBoardReachTheNextPacket) {
    {
        archive::Archive archive;
        ASSERT_TRUE(archive.Open(archive::DefaultPath()).ok());
        ASSERT_TRUE(archive::ImportPacket(archive, *packet_).ok());
        const auto found = archive.Find("MYBBS", 2, 5);
        ASSERT_TRUE(found.ok());
        ASSERT_TRUE(archive.SetStarred(found->id, true).ok());
    }
    auto next = Open(PacketBuilder("MYBBS")
                         .Conference(2, "Chat")
                         .Message({.number = 5, .from = "ANNE", .subject = "Tea", .text = "Tea time."})
                         .Conference(3, "Other")
                         .Message({.number = 5, .subject = "Same number, other message"}),
                     "NEXT.QWK");
    marks_.SetPacket(next.get());
    const int chat = next->Areas().FindAreaByName("Chat");
    const int other = next->Areas().FindAreaByName("Other");
    EXPECT_TRUE(marks_.IsStarred(chat, *next->Areas().GetArea(chat)->First));
    EXPECT_FALSE(marks_.IsStarred(other, *next->Areas().GetArea(other)->First));
    EXPECT_FALSE(marks_.Filtering()) << "stars alone judge nothing";

    // Another board's packet shares none of its stars.
    auto elsewhere = Open(Board("ELSEWHERE"), "ELSEWHERE.QWK");
    marks_.SetPacket(elsewhere.get());
    const int elsewhereChat = elsewhere->Areas().FindAreaByName("Chat");
    EXPECT_FALSE(marks_.IsStarred(elsewhereChat, *elsewhere->Areas().GetArea(elsewhereChat)->First));

    // A star given now shows at once, and goes the same way.
    marks_.SetPacket(next.get());
    const packet::MessageHeader& tea = *next->Areas().GetArea(chat)->First;
    marks_.SetStarred(tea, false);
    EXPECT_FALSE(marks_.IsStarred(chat, tea));
    marks_.SetStarred(tea, true);
    EXPECT_TRUE(marks_.IsStarred(chat, tea));
}

}  // namespace
