// The program from end to end: a packet opened through the session, a new
// message and a reply written in the compose dialog as the user writes them,
// the program closed, and the reply packet read back byte by byte.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <regex>

#include "platform/Settings.h"
#include "AppSessionFixture.h"
#include "ui/Commands.h"
#include "browse/MessageListView.h"
#include "browse/TMessagesWindow.h"
#include "browse/TReadWindow.h"
#include "compose/ComposeMsgDlg.h"
#include "compose/TDEdit.h"
#include "packet/QwkFormat.h"
#include "ui/ControlId.h"

namespace {

using namespace session_testing;

// The reply file is measured in blocks of this many bytes: one header block per message, then its
// text padded to whole blocks.
constexpr std::size_t kBlock = 128;
// A string rather than a char, so that the expected texts below can be put together with + and
// string literals.
const std::string kSep(1, static_cast<char>(packet::qwk::kLineSeparator));

// Fills up with spaces, but also cuts a text longer than `width`. "RE: Z80 manual" has 14
// characters, so a field of 25 gets 11 spaces after it.
std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// "MM-DD-YY" and "HH:MM" of a moment, as bytes 8 to 20 of a header hold them.
std::string Stamp(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    char text[32];
    // tm_mon counts from 0 and tm_year from 1900, hence the + 1 and the % 100. Date and time stand
    // together without a space, 8 + 5 = 13 characters.
    std::snprintf(text, sizeof text, "%02d-%02d-%02d%02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100,
                  local.tm_hour, local.tm_min);
    return text;
}

// What one reply's header block must hold, field by field, and its text.
struct ExpectedReply {
    std::string status;
    std::string to;
    std::string subject;
    std::string reference;  // bytes 108 to 115 as digits, "" for none
    // The count includes the header block itself, so "2" means one block of text.
    std::string blocks;     // bytes 116 to 121
    std::string text;
};

class EndToEndTest : public AppSessionTest {
protected:
    // An ASSERT_ cannot be used in a function that returns a value, so a missing control is
    // recorded as a failure and null is returned. These helpers are static so that the dialog
    // lambdas can call them without capturing the test.
    template <class Control>
    static Control* Find(QWidget& dialog, int id) {
        Control* control = ui::FindControl<Control>(&dialog, id);
        EXPECT_NE(control, nullptr) << "no control " << id;
        return control;
    }
    static void Type(QWidget* widget, const QString& text) { QTest::keyClicks(widget, text); }
    static void Enter(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Return); }

    // Checks one header block against `reply`, written in conference 7 by
    // JOHN DOE between the moments `from` and `to`.
    static void CheckHeader(std::string_view block, const ExpectedReply& reply, std::time_t from, std::time_t to) {
        // The offsets count from 0, and the fields checked below join up without a gap from byte 0
        // to byte 127, so every byte of the block is compared.
        auto field = [&](std::size_t offset, std::size_t width) { return std::string(block.substr(offset, width)); };
        EXPECT_EQ(field(0, 1), reply.status) << "status";
        EXPECT_EQ(field(1, 7), Padded("7", 7)) << "conference as the number";
        const std::string stamp = field(8, 13);
        EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d\d-\d\d-\d\d\d\d:\d\d)"))) << stamp;
        // The stamp holds whole minutes, and the clock may pass into the next one while the test
        // runs. With `from` at 10:59 and `to` at 11:00, either is accepted.
        EXPECT_TRUE(stamp == Stamp(from) || stamp == Stamp(to)) << stamp << " is not the time of the save";
        EXPECT_EQ(field(21, 25), Padded(reply.to, 25)) << "to";
        EXPECT_EQ(field(46, 25), Padded("JOHN DOE", 25)) << "from";
        EXPECT_EQ(field(71, 25), Padded(reply.subject, 25)) << "subject";
        EXPECT_EQ(field(96, 12), std::string(12, ' ')) << "password";
        EXPECT_EQ(field(108, 8), Padded(reply.reference, 8)) << "reference";
        EXPECT_EQ(field(116, 6), Padded(reply.blocks, 6)) << "block count";
        EXPECT_EQ(field(122, 1), "\xE1") << "active flag";
        // Low byte first, so 7 is 07 00. The length is given because the string would otherwise
        // end at the zero byte.
        EXPECT_EQ(field(123, 2), std::string("\x07\x00", 2)) << "conference";
        EXPECT_EQ(field(125, 2), std::string("\x01\x00", 2)) << "logical number";
        EXPECT_EQ(field(127, 1), " ") << "net tag";
    }
};

TEST_F(EndToEndTest, ANewMessageAndAReplyWrittenInTheDialogsReachTheReplyPacketByteForByte) {
    settings::Write(settings::QuoteAttribution, "");  // the quote alone, without its attribution line
    const fs::path replies = home_ / "replies";
    fs::create_directories(replies);
    settings::Write(settings::ReplyPackets, replies.string());
    home_.Write("data/zyvqwk/address.zyv", "Lee\tAnn\tannlee\n");
    home_.Write("data/zyvqwk/taglines.zyv", "Ad astra\nCarpe diem\n");
    // With random taglines off, the signature is known beforehand and can be compared byte for
    // byte.
    settings::Write(settings::UseRandomTags, 0);
    settings::Write(settings::DefaultTag, "Ad astra");
    // These lines go into the packet and are later quoted into the expected reply, so both sides
    // come from one source.
    const std::vector<std::string> asked = {"Who has", "a Z80 manual?",
                                            "Mine went missing when I moved; I need the timing of",
                                            "the block instructions, LDIR above all. Thanks, Jane."};
    PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE");
    builder.Conference(0, "Main Board").Message({.subject = "Welcome"});
    builder.Conference(7, "Retro Computing")
        .Message({.number = 815, .to = "JOHN DOE", .from = "JANE SMITH", .subject = "Z80 manual", .status = '*',
                  .text = packetbuilder::JoinLines({asked[0], asked[1], asked[2], asked[3]})});
    Start();
    Open(WritePacket(builder, "MYBBS.QWK"));
    ASSERT_NE(AreaWindow(), nullptr);
    // Fetched now, because the packet is gone once the program has closed and the directory's
    // removal is checked after that.
    const fs::path tempDir = app_->Packet()->CopyTempDir();
    const std::time_t started = std::time(nullptr);

    // A new message to Ann in "Retro Computing".
    SelectAreaLine("Retro Computing\t1");
    Focus(AreaWindow()->AreaList);
    // Queued before the command is triggered, since the dialog runs inside the trigger and takes
    // its answer from this queue.
    dialogs_.dialogs.push_back([](QDialog& d) {
        QTest::keyClick(Find<QComboBox>(d, 315), Qt::Key_Down);  // "Lee, Ann"
        Type(Find<QLineEdit>(d, 312), "Meeting on Friday");
        TDEdit* editor = Find<TDEdit>(d, 311);
        editor->setFocus();
        Type(editor, "Hello Ann,");
        Enter(editor);
        Type(editor, "See you on Friday at the club.");
        Find<QPushButton>(d, 308)->click();
    });
    Trigger(cm::EnterMessage);

    // A reply to Jane's message, read from its area's list.
    QTest::mouseClick(AreaWindow()->GoToButton, Qt::LeftButton);
    TMessagesWindow* list = qobject_cast<TMessagesWindow*>(
        ListFrame(app_->Packet()->Areas().FindAreaByName("Retro Computing"))->widget());
    ASSERT_NE(list, nullptr);
    list->MessageList()->SelectRow(0);
    list->ReadButton()->click();
    ASSERT_NE(ReadWindow(), nullptr);
    Focus(ReadWindow()->TextBox());
    dialogs_.dialogs.push_back([](QDialog& d) {
        TDEdit* editor = Find<TDEdit>(d, 311);
        editor->setFocus();
        // Moves the caret behind the quoted text, where the expected reply has the typed line.
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        Enter(editor);
        Type(editor, "Page 42 of the manual.");
        Find<QPushButton>(d, 308)->click();
    });
    Trigger(cm::Reply);
    const std::time_t saved = std::time(nullptr);
    ASSERT_EQ(app_->Packet()->Areas().GetMessageCount(app_->Packet()->Areas().RepliesArea()), 2);
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its own arguments.
    EXPECT_EQ(RunDialogTitles(), (QStringList{"Please Wait", "Compose Message", "Compose Message"}));

    // Closing the program packs the replies.
    dialogs_.dialogs.push_back(Drive());
    EXPECT_TRUE(Frame()->close());
    EXPECT_EQ(app_->Packet(), nullptr);
    EXPECT_TRUE(dialogs_.Of(Kind::MessageBox).empty());
    EXPECT_FALSE(fs::exists(replies / "MYBBS.MSG"));
    EXPECT_FALSE(fs::exists(tempDir));
    ASSERT_EQ(ZipNames(replies / "MYBBS.REP"), "MYBBS.MSG\n");

    const fs::path unpacked = home_ / "unpacked";
    fs::create_directories(unpacked);
    // The o option overwrites without asking, so unzip cannot stop for an answer; the quotes keep
    // a path with spaces in one piece.
    const std::string unzip = "/usr/bin/unzip -qo '" + (replies / "MYBBS.REP").string() + "' -d '" +
                              unpacked.string() + "'";
    ASSERT_EQ(std::system(unzip.c_str()), 0);
    const std::string bytes = ReadFile(unpacked / "MYBBS.MSG");

    // The first separator ends the last line of the message and the next two leave two empty lines
    // above the dashes. Nothing follows the tagline but padding.
    const std::string signature = kSep + kSep + kSep + "---" + kSep + "Zyvqwk 1.11: Ad astra";
    std::string quoted;
    for (const std::string& line : asked) quoted += "J> " + line + kSep;
    // Replies are expected in the order they were written. The first text has 41 characters and a
    // signature of 28, 69 in all, which fit one block; with the header that makes 2. The second
    // has 141 of quote, 22 typed and 28 of signature, 191 in all, so two blocks and the header
    // make 3.
    const ExpectedReply expected[] = {
        {" ", "annlee", "Meeting on Friday", "", "2", "Hello Ann," + kSep + "See you on Friday at the club." + signature},
        {"+", "JANE SMITH", "RE: Z80 manual", "815", "3", quoted + "Page 42 of the manual." + signature},
    };
    // One block for the board's id and 2 + 3 for the replies, 768 bytes. Asserted, so that the
    // slices below stay within the data.
    ASSERT_EQ(bytes.size(), kBlock * (1 + 2 + 3));
    EXPECT_EQ(bytes.substr(0, kBlock), Padded("MYBBS", kBlock)) << "block 1";
    std::size_t at = kBlock;
    for (const ExpectedReply& reply : expected) {
        SCOPED_TRACE(reply.subject);
        CheckHeader(std::string_view(bytes).substr(at, kBlock), reply, started, saved);
        at += kBlock;
        // The header's own block is taken off. `at` thus goes from 128 to 256 and 384 for the
        // first reply, then to 512 and 768, the end of the file.
        const std::size_t textBlocks = std::stoul(reply.blocks) - 1;
        EXPECT_EQ(bytes.substr(at, textBlocks * kBlock), Padded(reply.text, textBlocks * kBlock)) << "text";
        at += textBlocks * kBlock;
    }
}

}  // namespace
