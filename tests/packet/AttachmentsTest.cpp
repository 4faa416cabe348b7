// Attachment files NUMBER.ATT mark the records of their message number.
#include "PacketTestSupport.h"

namespace packet_testing {
namespace {

namespace fs = std::filesystem;

// Checks which records are marked as having an attachment, going by the NUMBER.ATT files of the
// unpacked packet, and which path is given for a number. Opening a packet sets the marks already;
// the tests call FindAttachments() again after adding a reply or files. Marked() then lists the
// marked numbers of one area in list order.
class AttachmentsTest : public PacketTest {
protected:
    static std::vector<std::int32_t> Marked(const MessageData& model, int area) {
        std::vector<std::int32_t> numbers;
        for (const MessageHeader* r : List(model, area)) {
            if (r->HasAttachment == 1) numbers.push_back(r->Number);
        }
        return numbers;
    }
};

TEST_F(AttachmentsTest, MarksEveryRecordOfTheNumberOutsideReplies) {
    for (bool lowerCase : {false, true}) {
        PacketBuilder builder;
        builder.LowerCaseNames(lowerCase);
        builder.Conference(1, "Main").Message({.number = 1234, .personal = true}).Message({.number = 0});
        builder.Message({.number = 5});
        builder.Conference(2, "Other").Message({.number = 1234});
        builder.Attachment("1234.ATT", "attached").Attachment("NOTES.ATT", "no number").Attachment("777.ATT", "none");
        auto model = Open(builder);
        // NOTES.ATT has no number and counts as 0, so message 0 is marked. Message 5 has no file,
        // and 777.ATT has no message.
        EXPECT_EQ(Marked(*model, 0), (std::vector<std::int32_t>{0, 1234}));
        EXPECT_EQ(Marked(*model, 1), (std::vector<std::int32_t>{1234}));
        EXPECT_EQ(Marked(*model, 2), (std::vector<std::int32_t>{1234})) << "Personal";

        // A reply numbered 0 is never marked.
        const int replies = model->Areas().RepliesArea();
        // The reply's number is the one NOTES.ATT stands for, so a search that took in the replies
        // area would mark it.
        ASSERT_TRUE(model->Replies().AddReply(0, false, 0, "me", "you", "s", ""));
        model->FindAttachments();
        EXPECT_EQ(List(*model, replies)[0]->Number, 0);
        EXPECT_EQ(Marked(*model, replies), std::vector<std::int32_t>{});

        const auto path = model->AttachmentPath(1234);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(path->filename(), lowerCase ? "1234.att" : "1234.ATT");
        EXPECT_FALSE(model->AttachmentPath(5).has_value());
    }
}

TEST_F(AttachmentsTest, OnlyPlainFilesCount) {
    PacketBuilder builder;
    builder.Conference(1, "Main").Message({.number = 7}).Message({.number = 8});
    const fs::path outside = home_.Write("secret.txt", "secret");
    auto model = Open(builder);
    // Both names fit a message, but one is a link to a file outside the packet and the other a
    // directory. They are made after opening, hence the second search.
    fs::create_symlink(outside, model->CopyTempDir() / "7.ATT");
    fs::create_directory(model->CopyTempDir() / "8.ATT");
    model->FindAttachments();
    EXPECT_EQ(Marked(*model, 0), std::vector<std::int32_t>{});
    EXPECT_FALSE(model->AttachmentPath(7).has_value());
}

}  // namespace
}  // namespace packet_testing
