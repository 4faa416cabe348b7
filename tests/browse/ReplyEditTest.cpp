// "Edit" on a reply of "Replies": a reply packet written and packed with the
// real zip is loaded back with the real unzip, the reply is reopened in the
// compose dialog with everything it had, Save replaces it in place, and the
// next reply packet carries the new text.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <fstream>
#include <iterator>

#include "BrowseFixture.h"
#include "compose/ComposeMsgDlg.h"
#include "compose/ReplyText.h"
#include "compose/TDEdit.h"
#include "ui/ControlId.h"

namespace browse_testing {
namespace {

using packet_testing::List;

// Takes stored replies through a full round trip: they are queued in the model, packed, read back
// after the packet has been closed and loaded again, and then edited. The compose dialog is driven
// by callbacks put in dialogs_.dialogs beforehand, so a test scripts the user first and triggers
// Edit afterwards. What follows is checked in the model, in the windows and in the reply file
// written next.
class ReplyEditTest : public BrowseTest {
protected:
    // The settings go in after the base set-up and before a test loads its packet. With zip, -j
    // stores bare file names without their directories.
    void SetUp() override {
        BrowseTest::SetUp();
        settings::Write(settings::Pkzip, packet_testing::Which("zip"));
        settings::Write(settings::PkzipArgs, "-j");
        settings::Write(settings::UseRandomTags, 0);
    }
    // Writes and packs the replies, then opens the packet again with them loaded back.
    void Reopen(const PacketBuilder& packet = Standard()) {
        // This is 1 although the tests that call Reopen have queued two replies, so it does not
        // count replies.
        const packet::WriteReplyResult written = model_->Replies().WriteReplyFile();
        ASSERT_EQ(written.written, 1) << written.status.message();
        ASSERT_TRUE(model_->Replies().PackReplies().ok());
        packet_testing::FinishPacking(*model_);
        ASSERT_TRUE(model_->Replies().Packing().Succeeded()) << model_->Replies().Packing().Status().message();
        // The path is copied while the packet is still open, because it is needed after
        // ClosePacket to unpack that same file.
        const std::filesystem::path replyPacket = model_->Replies().ReplyPacketPath();
        areaWindow_.reset();
        ClosePacket();
        Load(packet);
        ASSERT_TRUE(model_->Replies().UnpackOldReplies(replyPacket).ok());
        // Unpacking runs in a child process, so the wait has to come before the search for the
        // unpacked message file.
        model_->Replies().OldRepliesUnpacking().Child()->WaitForEnd();
        const auto unpacked = model_->Replies().FindOldReplyMessage();
        ASSERT_TRUE(unpacked.has_value());
        ASSERT_TRUE(model_->Replies().ReadOldReplies(*unpacked).ok());
        MakeAreaList();
    }
    // Looks the header up anew at each call, so a test asks again after a save or a reload instead
    // of keeping the pointer.
    const packet::MessageHeader* Reply(int index) const { return List(*model_, Replies()).at(index); }
    // Edit on the reply, then Save without a change.
    void SaveUnchanged(const packet::MessageHeader& reply) {
        // The callback must be queued before RunDialog, since the next statement runs only when
        // the dialog is done.
        dialogs_.dialogs.push_back([](QDialog& d) { Find<QPushButton>(d, 308)->click(); });
        ComposeMsgDlg dialog = ComposeMsgDlg::ForEdit(nullptr, compose::MakeReplyEdit(*model_, reply), packets_);
        ui::RunDialog(dialog);
    }
    // Writes the reply file afresh and returns its raw bytes; binary mode leaves line ends
    // untouched, so two results can be compared byte for byte. EXPECT is used because ASSERT
    // cannot leave a function that returns a value.
    std::string ReplyFileBytes() {
        const packet::WriteReplyResult written = model_->Replies().WriteReplyFile();
        EXPECT_TRUE(written.status.ok()) << written.status.message();
        std::ifstream in(model_->Replies().GetReplyFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    template <class Control>
    static Control* Find(QDialog& d, int id) {
        Control* control = ui::FindControl<Control>(&d, id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
};

TEST_F(ReplyEditTest, EditReopensAReplyFromTheReplyPacketAndSaveReplacesItInPlace) {
    Load(Standard());
    model_->Replies().AddReply(Area("Main Board"), true, 7, "JOHN DOE", "Sysop Sam", "Meeting",
                     compose::MessageText({"Hello Sam,", "see you at eight."}, true, "Ad astra"));
    model_->Replies().AddReply(Area("Zeta Talk"), false, 0, "JOHN DOE", "ALL", "Other", "Left alone");
    Reopen();
    ASSERT_EQ(model_->Areas().GetMessageCount(Replies()), 2);
    const std::int32_t number = Reply(0)->Number;

    TReadWindow* window = ReadMessage(Replies(), number);
    ASSERT_TRUE(window->Buttons().EditButton()->isEnabled());
    // Without this flag, a dialog that never opened would skip the expectations in the callback
    // and no failure would show.
    bool shown = false;
    dialogs_.dialogs.push_back([&](QDialog& d) {
        shown = true;
        EXPECT_EQ(d.parentWidget(), window);
        EXPECT_EQ(Find<QComboBox>(d, 315)->currentText(), "Sysop Sam");  // as written, not lowered
        EXPECT_EQ(Find<QLabel>(d, 317)->text().trimmed(), "Sysop Sam");
        EXPECT_EQ(Find<QLineEdit>(d, 312)->text().trimmed(), "Meeting");
        EXPECT_EQ(Find<QComboBox>(d, 324)->currentText(), "Main Board");
        EXPECT_TRUE(Find<QCheckBox>(d, 313)->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(d, 326)->isChecked());
        EXPECT_EQ(Find<QComboBox>(d, 314)->currentText(), "Ad astra");  // the reply's own tag line
        auto* editor = Find<TDEdit>(d, 311);
        EXPECT_EQ(editor->toPlainText(), "Hello Sam,\nsee you at eight.");  // the signature block apart
        EXPECT_FALSE(static_cast<ComposeMsgDlg&>(d).IsChanged());
        editor->moveCursor(QTextCursor::End);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, "PS: bring the manual.");
        // Box 313 was checked because of the true given to AddReply; clearing it is why Status is
        // expected to be a blank below.
        Find<QCheckBox>(d, 313)->setChecked(false);
        Find<QLineEdit>(d, 312)->setText("Meeting at eight");
        Find<QPushButton>(d, 308)->click();
        EXPECT_FALSE(d.isVisible());
    });
    window->Buttons().EditButton()->click();
    ASSERT_TRUE(shown);

    // Built with the function that made the original text, now with the typed line as the third:
    // the signature block has to come back once, after the new line, though the editor did not
    // show it.
    const std::string edited =
        compose::MessageText({"Hello Sam,", "see you at eight.", "PS: bring the manual."}, true, "Ad astra");
    ASSERT_EQ(model_->Areas().GetMessageCount(Replies()), 2);  // replaced, not added
    EXPECT_EQ(Reply(0)->Number, number);
    EXPECT_EQ(model_->MessageText(Reply(0)), edited);
    EXPECT_EQ(Reply(0)->Status, ' ');
    EXPECT_EQ(Reply(0)->ReferenceNumber, 7);
    EXPECT_TRUE(AreaLines().contains(QStringLiteral("Replies\t2")));
    EXPECT_EQ(window->MessageNumber(), number);
    EXPECT_TRUE(window->TextBox()->toPlainText().contains("PS: bring the manual.")) << "the window shows what was saved";

    Reopen();
    ASSERT_EQ(model_->Areas().GetMessageCount(Replies()), 2);
    const std::string& text = model_->MessageText(Reply(0));
    // Text read from a packet is padded with blanks to fill its last block, so the known part is
    // compared first and the rest may only be blanks.
    EXPECT_EQ(text.substr(0, edited.size()), edited);
    EXPECT_EQ(text.find_first_not_of(' ', edited.size()), std::string::npos) << "only the block's padding after it";
    // The header fields are 25 characters wide: 9 for the name plus 16 blanks, then 16 for the
    // subject plus 9 blanks.
    EXPECT_EQ(Reply(0)->WrittenTo(), "Sysop Sam" + std::string(16, ' '));
    EXPECT_EQ(Reply(0)->Subject.str(), "Meeting at eight" + std::string(9, ' '));
    EXPECT_EQ(Reply(0)->Status, ' ');
    EXPECT_EQ(Reply(0)->Conference, 3);
    EXPECT_EQ(model_->MessageText(Reply(1)).substr(0, 10), "Left alone");
}

TEST_F(ReplyEditTest, CancelLeavesTheReplyAsItWas) {
    Load(Standard());
    model_->Replies().AddReply(Area("Main Board"), false, 0, "JOHN DOE", "ALL", "Kept", "Kept text");
    MakeAreaList();
    TReadWindow* window = ReadMessage(Replies(), 0);
    dialogs_.dialogs.push_back([&](QDialog& d) {
        // Typing comes first because only a changed dialog gives Cancel something to ask about.
        QTest::keyClicks(Find<TDEdit>(d, 311), " and more");
        Find<QPushButton>(d, 1)->click();  // Cancel, then Yes to the question
    });
    window->EditReply();
    ASSERT_EQ(model_->Areas().GetMessageCount(Replies()), 1);
    EXPECT_EQ(model_->MessageText(Reply(0)), "Kept text");
}

TEST_F(ReplyEditTest, AReplyEditedAfterTheReplyPacketGoesOutInTheLettersTheUserWrote) {
    // The model keeps names read from a file in lower case; the board must get them as written.
    PacketBuilder qwke = Standard();
    // The alias has 30 characters and cannot fit a header field of 25, so the reply file must
    // carry it in a From: line. John Doe fits, and is checked through the header field.
    qwke.User("John Doe").ToReader({"ALIAS Rawhide the Magnificent Cowboy", "AREA 3 aH"});
    Load(qwke);
    model_->Replies().AddReply(Area("Main Board"), false, 0, "Rawhide the Magnificent Cowboy", "Sysop Sam", "Meeting", "Hi");
    model_->Replies().AddReply(Area("Zeta Talk"), false, 0, "John Doe", "Sysop Sam", "Meeting", "Hello");
    // Taken before the reload, as the reference for the last check of this test.
    const std::string savedOnce = ReplyFileBytes();
    ASSERT_NE(savedOnce.find("From: Rawhide the Magnificent Cowboy"), std::string::npos);
    Reopen(qwke);
    ASSERT_EQ(model_->Areas().GetMessageCount(Replies()), 2);
    ASSERT_EQ(Reply(1)->From.str(), "john doe" + std::string(17, ' ')) << "read back in lower case";
    for (int i = 0; i < 2; ++i) SaveUnchanged(*Reply(i));
    EXPECT_EQ(model_->LongFrom(Reply(0)), "Rawhide the Magnificent Cowboy");
    EXPECT_EQ(Reply(1)->WrittenFrom().substr(0, 8), "John Doe");
    TMessagesWindow* list = OpenList(Replies());
    EXPECT_TRUE(list->MessageList()->LineText(1).contains("John Doe")) << list->MessageList()->LineText(1).toStdString();
    // Equal bytes also show that saving again neither adds a second From: line nor changes the
    // order of the two replies.
    EXPECT_EQ(ReplyFileBytes(), savedOnce) << "header, From line and text as the first save wrote them";
}

}  // namespace
}  // namespace browse_testing
