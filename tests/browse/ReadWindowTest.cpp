// The read window: what it shows, Next and Previous through the areas,
// the area selector, Delete in "Replies", Copy, the reply's draft and the font.
#include <QAbstractItemView>
#include <QClipboard>
#include <QFontInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <algorithm>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <utility>
#include <vector>

#include "BrowseFixture.h"
#include "ui/Commands.h"
#include "app/MainFrame.h"
#include "app/MdiClientWindow.h"
#include "app/TQWKApp.h"
#include "browse/AreaSelector.h"
#include "browse/ChildFrame.h"
#include "browse/MessageFields.h"
#include "platform/Settings.h"
#include "resources/StringTable.h"
#include "platform/Trim.h"

namespace browse_testing {
namespace {

using Stop = std::pair<std::string, std::int32_t>;  // area name, message number

// Message texts keep the blanks that fill their last block in MESSAGES.DAT.
std::string TrimEnd(const std::string& text) { return std::string(platform::TrimEnd(text)); }
// Goes through UTF-8 and back, so both overloads trim by the same rule. A closing line feed
// survives the trim: an expected text further down still ends in "\n" once the blanks after it are
// gone.
QString TrimEnd(const QString& text) { return QString::fromStdString(TrimEnd(text.toStdString())); }

// Adds two ways of reading a window to the browse fixture: where it stands, by area name and
// message number, and what its header band holds at a given point.
class ReadWindowTest : public BrowseTest {
protected:
    // Resolves the window's area index through the model, so an expected stop can be written by
    // name whatever index the packet gave the area. The area is used without a check, so the
    // window must be showing one that exists.
    Stop Where(const TReadWindow* window) const {
        return {model_->Areas().GetArea(window->AreaIndex())->Name, window->MessageNumber()};
    }
    // Finds a text by its exact position, so the points passed in hold only while the band has its
    // default-font places. It returns the whole text even where the band paints it elided. The
    // "(none)" for an empty place lets a test expect that nothing is drawn there, and makes a
    // failure readable.
    static QString HeaderText(const TReadWindow* window, QPoint at) {
        for (const auto& text : window->HeaderBand().Texts()) {
            if (text.position == at) return text.text;
        }
        return QStringLiteral("(none)");
    }
};

// The order ignores case. By plain byte order "alpha chat" would come last, as 'a' (97) sorts
// after 'Z' (90).
TEST_F(ReadWindowTest, TheSelectorListsTheAreasWithMessagesAlphabetically) {
    Load(Standard());
    TReadWindow* window = ReadMessage(Area("Zeta Talk"), 1);
    EXPECT_EQ(window->Buttons().Selector()->Names(),
              QStringList({"alpha chat", "Main Board", "Personal", "Zeta Talk"}));
    // The selector also stands on the area of the message being read, not on its first entry.
    EXPECT_EQ(window->Buttons().Selector()->currentText(), QStringLiteral("Zeta Talk"));
}

// A read-only area (TOREADER.EXT's R) carries the area list's mark; it is
// still found, chosen and walked into by its name.
TEST_F(ReadWindowTest, TheSelectorMarksReadOnlyAreas) {
    // "News" is the beginning of "Newsletter", so a lookup by prefix, or by the marked text
    // instead of the name, would land in the wrong area.
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "News").Message({}).Conference(2, "Newsletter").Message({}).Conference(3, "Chat").Message({});
    builder.ToReader({"AREA 1 aR", "AREA 2 aX"});
    Load(builder);
    // The builder's default numbers run on through the conferences: News gets 1, Newsletter 2 and
    // Chat 3.
    TReadWindow* window = ReadMessage(Area("Chat"), 3);
    EXPECT_EQ(window->Buttons().Selector()->Names(), QStringList({"Chat", "News (read-only)", "Newsletter"}));
    // Chat holds a single message, so this step has to cross into the next area in the selector's
    // order, which is the marked one.
    window->CmNextMessage();
    EXPECT_EQ(Where(window), Stop("News", 1));
    EXPECT_EQ(window->Buttons().Selector()->currentText(), QStringLiteral("News (read-only)"));
    // The mark belongs to the text on display; SelectedName gives the bare name that areas are
    // looked up by.
    EXPECT_EQ(window->Buttons().Selector()->SelectedName(), "News");
    // QComboBox does not emit activated when the index is set from code, so the user's choice is
    // played by setting the index and then emitting the signal by hand.
    window->Buttons().Selector()->setCurrentIndex(2);
    emit window->Buttons().Selector()->activated(2);
    EXPECT_EQ(Where(window), Stop("Newsletter", 2));
}

// Covers a full round forward and the way back over the wrap. The stops are pairs because numbers
// repeat between areas: 7 occurs in both "Main Board" and "Personal".
TEST_F(ReadWindowTest, NextAndPreviousRunThroughTheAreasInTheSelectorsOrderAndWrapAround) {
    Load(Standard());
    TReadWindow* window = ReadMessage(Area("alpha chat"), 4);
    // Nine steps from "alpha chat" 4: the other message there, three in "Main Board", one in
    // "Personal", three in "Zeta Talk", then the wrap to the start.
    const std::vector<Stop> forward = {{"alpha chat", 5}, {"Main Board", 6}, {"Main Board", 7}, {"Main Board", 8},
                                       {"Personal", 7},   {"Zeta Talk", 1},  {"Zeta Talk", 2},  {"Zeta Talk", 3},
                                       {"alpha chat", 4}};
    // The selector is checked at each stop too, as it has to follow when a step crosses into
    // another area.
    for (const Stop& stop : forward) {
        window->CmNextMessage();
        EXPECT_EQ(Where(window), stop);
        EXPECT_EQ(window->Buttons().Selector()->currentText().toStdString(), stop.first);
    }
    // Back from the first message of the first area to the last of the last.
    window->CmPreviousMessage();
    EXPECT_EQ(Where(window), Stop("Zeta Talk", 3));
    // Three steps back from 3 pass 2 and 1 of "Zeta Talk" and then cross into "Personal", whose
    // last message is its 7.
    window->CmPreviousMessage();
    window->CmPreviousMessage();
    window->CmPreviousMessage();
    EXPECT_EQ(Where(window), Stop("Personal", 7));
    // Going back enters an area at its end: "Main Board" is entered at 8, not at its first message
    // 6.
    window->CmPreviousMessage();
    EXPECT_EQ(Where(window), Stop("Main Board", 8));
    // The frame's title is rewritten with the step, area and number both.
    EXPECT_EQ(ReadFrame()->windowTitle(), QStringLiteral("Main Board: Message # 8"));
    // Leaving the list's area ends the read marks.
    EXPECT_EQ(window->SourceList(), nullptr);
}

// With a single area the next area is the area itself, so the wrap has to come back to its own
// other end: 3 goes on to 1, and 1 goes back to 3.
TEST_F(ReadWindowTest, WithOneAreaNextAndPreviousWrapWithinIt) {
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Only");
    for (int i = 0; i < 3; ++i) builder.Message({});
    Load(builder);
    TReadWindow* window = ReadMessage(Area("Only"), 3);
    ASSERT_EQ(window->Buttons().Selector()->count(), 1);
    window->CmNextMessage();
    EXPECT_EQ(Where(window), Stop("Only", 1));
    window->CmPreviousMessage();
    EXPECT_EQ(Where(window), Stop("Only", 3));
    window->CmPreviousMessage();
    EXPECT_EQ(Where(window), Stop("Only", 2));
}

// The choice starts the area at its first message, here 6, whatever number was shown before.
TEST_F(ReadWindowTest, ChoosingAnAreaShowsItsFirstMessage) {
    Load(Standard());
    TReadWindow* window = ReadMessage(Area("Zeta Talk"), 3);
    // The index is looked up by name, since it depends on which areas hold messages and on how
    // they sort.
    const int main = static_cast<int>(window->Buttons().Selector()->Names().indexOf("Main Board"));
    window->Buttons().Selector()->setCurrentIndex(main);
    emit window->Buttons().Selector()->activated(main);
    EXPECT_EQ(Where(window), Stop("Main Board", 6));
    // The window came from the list of "Zeta Talk"; once it shows another area it must let go of
    // that list, or read marks would go to the wrong lines.
    EXPECT_EQ(window->SourceList(), nullptr);
    // The model's cursor for the area moves along with the window, so other views of the packet
    // agree on the current message.
    EXPECT_EQ(model_->Cursors().CurrentMessage(Area("Main Board"))->Number, 6);
}

// The buttons are set anew with each message shown, so one window is led through a plain message,
// one with an attachment and a reply.
TEST_F(ReadWindowTest, DeleteIsLiveOnlyInRepliesAndAttachOnlyWithAnAttachment) {
    PacketBuilder builder = Standard();
    // The attachment goes with message 5 of "alpha chat", so the Attach button must be dead on
    // message 4 and come alive with the step to 5.
    builder.Attachment("5.ATT", "attached");
    Load(builder);
    // The reply is added after Load, because it goes into the model that Load has set up.
    model_->Replies().AddReply(Area("Main Board"), false, 6, "JOHN DOE", "SYSOP", "Re: Main 1", "reply");
    TReadWindow* window = ReadMessage(Area("alpha chat"), 4);
    EXPECT_FALSE(window->Buttons().DeleteButton()->isEnabled());
    EXPECT_FALSE(window->Buttons().EditButton()->isEnabled());
    EXPECT_FALSE(window->Buttons().AttachButton()->isEnabled());
    window->CmNextMessage();
    EXPECT_TRUE(window->Buttons().AttachButton()->isEnabled());
    // Number 0 is the first reply. The null list means that no message list gets read marks from
    // this switch.
    window->SwitchToMessage(Replies(), 0, nullptr);
    EXPECT_TRUE(window->Buttons().DeleteButton()->isEnabled());
    EXPECT_TRUE(window->Buttons().EditButton()->isEnabled());
    EXPECT_FALSE(window->Buttons().AttachButton()->isEnabled());
}

// Message 3 is the private one without a reference and message 4 the public one that refers to 2,
// so one step of Next changes both fields.
TEST_F(ReadWindowTest, TheHeaderBandShowsTheFieldsAndThePlaceInTheArea) {
    PacketBuilder builder("MYBBS");
    builder.Conference(7, "Ten");
    for (int i = 1; i <= 10; ++i) {
        builder.Message({.to = "JOHN DOE", .from = "SYSOP", .subject = "Number " + std::to_string(i),
                         .date = "02-29-24", .time = "23:59", .reference = i == 4 ? 2 : 0,
                         .status = i == 3 ? '*' : ' '});
    }
    Load(builder);
    TReadWindow* window = ReadMessage(Area("Ten"), 3);
    // The count is the message's place in its area and the area's total, which the step to message
    // 4 moves on to "4  of  10".
    EXPECT_EQ(HeaderText(window, {230, 6}), QStringLiteral("3  of  10"));
    EXPECT_EQ(HeaderText(window, {15, 30}), QStringLiteral("From:"));
    EXPECT_EQ(HeaderText(window, {300, 60}), QStringLiteral("RE Message#:"));
    // The packet's fields have a fixed width and are filled with blanks, so the values are trimmed
    // before they are compared.
    EXPECT_EQ(HeaderText(window, {85, 32}).trimmed(), QStringLiteral("SYSOP"));
    EXPECT_EQ(HeaderText(window, {85, 47}).trimmed(), QStringLiteral("JOHN DOE"));
    EXPECT_EQ(HeaderText(window, {85, 77}).trimmed(), QStringLiteral("Number 3"));
    EXPECT_EQ(HeaderText(window, {410, 32}), QStringLiteral("Ten"));
    EXPECT_EQ(HeaderText(window, {410, 47}), QStringLiteral("02-29-24  23:59"));
    // A reference of 0 means none and shows as a blank rather than as "0". The text still exists
    // at this place, unlike the missing "Private" of message 4 below.
    EXPECT_EQ(HeaderText(window, {410, 62}), QStringLiteral(" "));
    EXPECT_EQ(HeaderText(window, {410, 77}), QStringLiteral("Private"));

    window->CmNextMessage();
    EXPECT_EQ(HeaderText(window, {230, 6}), QStringLiteral("4  of  10"));
    EXPECT_EQ(HeaderText(window, {410, 62}), QStringLiteral("2"));
    // For a message that is not private the band has no text here at all, so the helper answers
    // with its own "(none)".
    EXPECT_EQ(HeaderText(window, {410, 77}), QStringLiteral("(none)"));

    // A number that is not there: no text and no header texts.
    window->ShowMessage(99);
    // Both the text box and the band must be emptied; otherwise the window would go on showing
    // message 4 under a number that does not exist.
    EXPECT_TRUE(window->TextBox()->toPlainText().isEmpty());
    EXPECT_TRUE(window->HeaderBand().Texts().empty());
}

// One message tests the decoding and the line breaks, the other the length: 600 lines that must
// all arrive.
TEST_F(ReadWindowTest, TheTextIsDecodedWithEachLineSeparatorALineOfItsOwnAndNothingCut) {
    std::string longText;
    for (int i = 0; i < 600; ++i) {
        if (i > 0) longText += packet::qwk::kLineSeparator;
        longText += "Line " + std::to_string(i) + std::string(60, 'x');
    }
    // Guards the test's own data. The text comes to 41,289 bytes: 10 lines of 66, 90 of 67, 500 of
    // 68 and 599 separators.
    ASSERT_GT(longText.size(), 19456u);
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Text");
    // The separator byte stands once inside a line and, through JoinLines, between lines. The
    // empty second line must come out as a line of its own.
    builder.Message({.text = JoinLines({"Caf\x82 \xE3 \xCD\xCD\xCD", "", "last"})});
    builder.Message({.text = longText});
    Load(builder);
    TReadWindow* window = ReadMessage(Area("Text"), 1);
    QPlainTextEdit* box = window->TextBox();
    EXPECT_TRUE(box->isReadOnly());
    // Long lines are wrapped to the box's width, so reading needs no sideways scrolling.
    EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The byte 0xE3 inside a line is a line break too, never the letter it stands for in CP437.
    EXPECT_EQ(TrimEnd(box->toPlainText()), QStringLiteral("Caf\u00E9 \n \u2550\u2550\u2550\n\nlast"));

    window->CmNextMessage();
    // A block of the document is one line of the message however often it wraps on screen, so the
    // count shows that no line was lost or joined.
    ASSERT_EQ(box->document()->blockCount(), 600);
    EXPECT_EQ(TrimEnd(box->document()->findBlockByNumber(599).text()), QStringLiteral("Line 599") + QString(60, u'x'));
}

// A message of today's board: HEADERS.DAT marks it UTF-8 and gives the long
// subject and sender, its text begins with a kludge block and ends lines
// with LF. The window, the list and the reply show what the user wrote.
TEST_F(ReadWindowTest, ATodaysMessageShowsItsLongFieldsAndTextAndTheReplyAnswersThem) {
    settings::Write(settings::QuoteAttribution, "");  // the quote alone, without its attribution line
    // The literal is split before "e aus" because a hex escape takes in all hex digits that
    // follow: "\x9Fe" would be read as one oversized escape.
    const std::string subject = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln und eine sehr lange Betreffzeile dazu, wirklich";
    PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE").Conference(1, "Local").ToReader({"AREA 1 aX"});
    // The fixed fields carry a short subject and sender, and the kludge block a third subject. The
    // long values from the headers must win over all of these.
    builder.Message({.to = "ALL", .from = "HANNELORE", .subject = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln",
                     .text = "@MSGID: <7@vert>\xE3" + packetbuilder::KludgeLines("", "", "Kludge subject") +
                             "Sch\xC3\xB6ne Gr\xC3\xBC\xC3\x9F" "e\naus K\xC3\xB6ln\n",
                     .headers = {"Utf8 = true", "Subject: " + subject,
                                 "Sender: Hannelore Schmidt-M\xC3\xBCller vom Rhein"}});
    Load(builder);
    TMessagesWindow* list = OpenList(Area("Local"));
    // LineText joins the columns with tabs and the subject comes last, so the end of the line is
    // the whole long subject.
    EXPECT_TRUE(list->MessageList()->LineText(0).endsWith(QString::fromStdString(subject)));
    // The sender's column is cut to 15 characters: the 14 of "Hannelore Schm" and the ellipsis.
    // The tabs around it prove that nothing more stands in the column.
    EXPECT_TRUE(list->MessageList()->LineText(0).contains(QString::fromUtf8("\tHannelore Schm\xE2\x80\xA6\t")));
    TReadWindow* window = Read(list, 0);
    EXPECT_EQ(HeaderText(window, {85, 32}), QString::fromUtf8("Hannelore Schmidt-M\xC3\xBCller vom Rhein"));
    EXPECT_EQ(HeaderText(window, {85, 77}), QString::fromStdString(subject));
    // The MSGID line and the kludge block are gone from the top, while the line feed that ends the
    // text stays.
    EXPECT_EQ(TrimEnd(window->TextBox()->toPlainText()), QString::fromUtf8("Sch\xC3\xB6ne Gr\xC3\xBC\xC3\x9F" "e\naus K\xC3\xB6ln\n"));

    std::optional<ReplyDraft> draft = window->MakeReplyDraft();
    ASSERT_TRUE(draft);
    // CP437: 94 is o-umlaut, 81 u-umlaut, E1 sharp s. QWKE: up to 71 characters.
    const std::string cp437 = "Gr\x81\xE1" "e aus K\x94ln und eine sehr lange Betreffzeile dazu, wirklich";
    // The subject has 62 characters in CP437, 66 with "RE: " in front, so the limit of 71 cuts
    // nothing here; a limit counted for the short packet field would.
    EXPECT_EQ(draft->subject, ("RE: " + cp437).substr(0, 71));
    EXPECT_EQ(draft->addressee, "Hannelore Schmidt-M\x81ller vom Rhein");
    // The UTF-8 text is quoted in CP437, with the sender's initial before each line and CR LF
    // between the lines.
    EXPECT_EQ(TrimEnd(draft->text), "H> Sch\x94ne Gr\x81\xE1" "e\r\nH> aus K\x94ln");
}

// Starts each test with three replies to "Main Board", named A, B and C in the order they were
// added, and with an area list that shows them.
class RepliesTest : public ReadWindowTest {
protected:
    void SetUp() override {
        ReadWindowTest::SetUp();
        Load(Standard());
        for (const char* subject : {"Reply A", "Reply B", "Reply C"}) {
            model_->Replies().AddReply(Area("Main Board"), false, 0, "JOHN DOE", "SYSOP", subject, subject);
        }
        // The area list is made last, so its first filling already has the line "Replies" with a
        // count of 3.
        MakeAreaList();
    }
    // Takes the subject from the record the window stands on, so it can be called only while a
    // message is shown. The trim removes the field's filling blanks.
    QString Subject(const TReadWindow* window) const {
        return QString::fromStdString(window->Header()->Subject.str()).trimmed();
    }
};

// Replies to several areas share one list, so that list alone needs a column saying where each
// reply belongs.
TEST_F(RepliesTest, TheRepliesListShowsEachReplysArea) {
    model_->Replies().AddReply(Area("Zeta Talk"), false, 0, "JOHN DOE", "ALL", "Elsewhere", "Text");
    TMessagesWindow* list = OpenList(Replies());
    ASSERT_EQ(list->MessageList()->Count(), 4);
    QStringList areas;
    // The columns are separated by tabs, so section 0 is the area column.
    for (int row = 0; row < 4; ++row) areas << list->MessageList()->LineText(row).section(u'\t', 0, 0);
    EXPECT_EQ(areas, QStringList({"Main Board", "Main Board", "Main Board", "Zeta Talk"}));
    EXPECT_FALSE(list->MessageList()->header()->isSectionHidden(MessageListModel::kArea));
    // In the list of an ordinary area the column would repeat one name on all lines, so it is
    // hidden there.
    EXPECT_TRUE(OpenList(Area("Main Board"))->MessageList()->header()->isSectionHidden(MessageListModel::kArea));
}

// Follows one deletion through all that depends on it: the question, the model, the area line, the
// open list and the window itself.
TEST_F(RepliesTest, DeleteAsksThenShowsTheNextReplyAndUpdatesTheAreaLineAndClosesTheRepliesList) {
    TMessagesWindow* list = OpenList(Replies());
    // The reply is opened from the list, so the list is the window's source at the time it gets
    // closed.
    TReadWindow* window = Read(list, 1);
    ASSERT_EQ(Subject(window), QStringLiteral("Reply B"));
    EXPECT_TRUE(AreaLines().contains(QStringLiteral("Replies\t3")));

    // One answer is queued. The first click uses it up; the second finds the queue empty and gets
    // the dialogs' default, Yes.
    dialogs_.answers = {ui::Answer::No};
    window->Buttons().DeleteButton()->click();
    ASSERT_EQ(dialogs_.Of(ui::Request::Kind::MessageBox).size(), 1u);
    const ui::Request question = dialogs_.Of(ui::Request::Kind::MessageBox)[0];
    EXPECT_EQ(question.text, QStringLiteral("Delete this reply?"));
    EXPECT_EQ(question.caption, QStringLiteral("Delete Reply"));
    EXPECT_EQ(question.icon, ui::Icon::Question);
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    // After No nothing may have changed, neither the count in the model nor the reply on show.
    EXPECT_EQ(model_->Areas().GetMessageCount(Replies()), 3);
    EXPECT_EQ(Subject(window), QStringLiteral("Reply B"));

    window->Buttons().DeleteButton()->click();  // Yes
    // B was in the middle, so the reply after it takes its place in the window.
    EXPECT_EQ(Subject(window), QStringLiteral("Reply C"));
    EXPECT_EQ(model_->Areas().GetMessageCount(Replies()), 2);
    EXPECT_TRUE(AreaLines().contains(QStringLiteral("Replies\t2")));
    EXPECT_FALSE(AreaLines().contains(QStringLiteral("Replies\t3")));
    // The list's frame can no longer be found right after the deletion, and the model and the
    // window have let go of the list as well, though the widgets themselves may still await
    // deletion.
    EXPECT_EQ(ListFrame(Replies()), nullptr);
    EXPECT_FALSE(model_->Cursors().IsListOpen(Replies()));
    EXPECT_EQ(window->SourceList(), nullptr);
    // Qt deletes closed windows later, from the event loop; counting the subwindows before that
    // could still find the list's frame.
    Settle();
    EXPECT_EQ(mdi_->subWindowList().size(), 1);
    EXPECT_EQ(ReadWindow(), window);
}

// Replies written or sent from elsewhere: the window stays on its reply
// while it is there, and closes once the replies are gone.
TEST_F(RepliesTest, TheShownReplyFollowsChangesMadeElsewhere) {
    TReadWindow* window = ReadMessage(Replies(), 0);
    ASSERT_EQ(Subject(window), QStringLiteral("Reply A"));
    // The change goes through the packet's owner, which tells the open windows afterwards.
    // Changing the model directly, as the set-up does, would test nothing of this.
    packets_.ChangeReplies([&](packet::MessageData& packet) {
        packet.Replies().AddReply(Area("Main Board"), false, 0, "JOHN DOE", "SYSOP", "Reply D", "text");
    });
    EXPECT_EQ(Subject(window), QStringLiteral("Reply A"));
    EXPECT_TRUE(AreaLines().contains(QStringLiteral("Replies\t4")));

    // A QPointer turns null when its object is deleted, so the frame can be checked after it is
    // gone without touching freed memory.
    QPointer<QMdiSubWindow> frame = ChildFrame(*window);
    packets_.ChangeReplies([&](packet::MessageData& packet) {  // sent: "Replies" emptied
        // The first record is fetched anew on each round, since deleting it leaves the old pointer
        // dangling; an empty area has no first record, which ends the loop.
        while (const packet::MessageHeader* first = packet.Areas().GetArea(Replies())->First) {
            packet.DeleteMessage(Replies(), first->Number);
        }
    });
    Settle();
    EXPECT_EQ(frame, nullptr);
    EXPECT_TRUE(mdi_->subWindowList().isEmpty()) << "the list of the replies went too";
}

// With no reply after C, the window has to fall back to B instead of closing or going on to
// another area.
TEST_F(RepliesTest, DeletingTheLastOfTheListShowsTheOneBeforeIt) {
    TReadWindow* window = ReadMessage(Replies(), 0);
    window->CmNextMessage();
    window->CmNextMessage();
    ASSERT_EQ(Subject(window), QStringLiteral("Reply C"));
    window->DeleteReply();
    EXPECT_EQ(Subject(window), QStringLiteral("Reply B"));
    // One more step back shows that B still has its neighbour A after C has been taken out.
    window->CmPreviousMessage();
    EXPECT_EQ(Subject(window), QStringLiteral("Reply A"));
}

// The other areas still hold messages here, yet the window closes instead of moving on to one of
// them.
TEST_F(RepliesTest, DeletingTheLastReplyRemovesItsLinesAndClosesTheWindow) {
    TReadWindow* window = ReadMessage(Replies(), 0);
    ASSERT_TRUE(window->Buttons().Selector()->Names().contains("Replies"));
    for (const char* shown : {"Reply A", "Reply B", "Reply C"}) {
        // The replies go from the front, so each deletion must bring up the next one. The check
        // comes first, so that no wrong reply is deleted.
        ASSERT_EQ(Subject(window), QString::fromLatin1(shown));
        window->DeleteReply();
    }
    EXPECT_EQ(model_->Areas().GetMessageCount(Replies()), 0);
    // The line is removed altogether, not left standing with a count of 0.
    for (const QString& line : AreaLines()) EXPECT_FALSE(line.startsWith(QStringLiteral("Replies"))) << line.toStdString();
    EXPECT_EQ(ReadWindow(), nullptr);
    EXPECT_EQ(ReadFrame(), nullptr);
}

// Here the packet holds no message but the reply, so once it is gone there is neither an area to
// show nor a line for the area list.
TEST_F(ReadWindowTest, DeletingTheLastMessageLeftClosesTheWindow) {
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Quiet");
    Load(builder);
    model_->Replies().AddReply(Area("Quiet"), false, 0, "JOHN DOE", "ALL", "Only reply", "text");
    MakeAreaList();
    TReadWindow* window = ReadMessage(Replies(), 0);
    // "Quiet" is missing from the selector because it has no messages of its own; a reply to an
    // area counts for "Replies".
    ASSERT_EQ(window->Buttons().Selector()->Names(), QStringList({"Replies"}));
    window->DeleteReply();
    EXPECT_EQ(ReadWindow(), nullptr);
    EXPECT_EQ(ReadFrame(), nullptr);
    EXPECT_TRUE(AreaLines().isEmpty());
    Settle();
    EXPECT_TRUE(mdi_->subWindowList().isEmpty());
}

TEST_F(ReadWindowTest, SaveMessageAsWritesTheHeaderAndTheShownTextAsUtf8) {
    PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE");
    // The name has a blank, a slash and a letter beyond ASCII, the three things the suggested file
    // name has to replace.
    builder.Conference(3, "Main Board/Caf\x82");
    builder.Message({.number = 815, .to = "John Doe", .from = "Ren\x82 Roe", .subject = "Caf\x82 \xC9\xCD\xBB",
                     .reference = 7, .status = '*', .text = JoinLines({"Bonjour \x82t\x82", "", "\xC9\xCD\xBB"})});
    // The escape sequences set a colour and reset it; they are to vanish from the file without
    // taking the words around them along.
    builder.Message({.number = 816, .text = JoinLines({"\x1B[1;31mRed\x1B[0m alert", "plain"})});
    Load(builder);
    TReadWindow* window = ReadMessage(0, 815);
    const QString path = QString::fromStdString((home_ / "saved.txt").string());
    dialogs_.files = {ui::FileResult{ui::FileResult::Outcome::Ok, path, 0}};
    window->CmSaveMessageAs();
    const auto asked = dialogs_.Of(ui::Request::Kind::FileDialog);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].file.kind, ui::FileRequest::Kind::Save);
    EXPECT_EQ(asked[0].file.title, "Save the Message As");
    // Blank, slash and accented letter each become an underscore: "Main Board/Café" turns into
    // "Main_Board_Caf_", and the message number follows.
    EXPECT_EQ(asked[0].file.fileName, "Main_Board_Caf_-815.txt");
    EXPECT_EQ(asked[0].file.defaultExtension, "txt");
    EXPECT_TRUE(asked[0].file.overwritePrompt);
    EXPECT_EQ(asked[0].owner, window);
    // The file is UTF-8 with LF line ends throughout: the fields with their captions, "Private" on
    // a line of its own, an empty line, then the text without its filling blanks.
    EXPECT_EQ(testing_support::ReadFile(home_ / "saved.txt"),
              "From: Ren\xC3\xA9 Roe\nTo: John Doe\nSubject: Caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n"
              "Area: Main Board/Caf\xC3\xA9\nDate/Time: 01-15-24  12:00\nRE Message#: 7\nPrivate\n\n"
              "Bonjour \xC3\xA9t\xC3\xA9\n\n\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n");

    // Colour codes are left out: the file holds what the reader sees.
    window->CmNextMessage();
    ASSERT_EQ(window->MessageNumber(), 816);
    // The same path is used again, so the second save also has to replace the first message's file
    // rather than add to it.
    dialogs_.files = {ui::FileResult{ui::FileResult::Outcome::Ok, path, 0}};
    window->CmSaveMessageAs();
    const std::string colours = testing_support::ReadFile(home_ / "saved.txt");
    // The first empty line ends the header lines, so what follows it is the message text alone.
    EXPECT_EQ(colours.substr(colours.find("\n\n") + 2), "Red alert\nplain\n");

    // A file that cannot be written is said, with the reason.
    dialogs_.files = {ui::FileResult{ui::FileResult::Outcome::Ok, QString::fromStdString((home_ / "none" / "x.txt").string()), 0}};
    // The folder "none" does not exist, so opening the file fails and the system's own reason
    // should reach the user.
    window->CmSaveMessageAs();
    const auto boxes = dialogs_.Of(ui::Request::Kind::MessageBox);
    // This one box is the total so far, so the two saves that worked reported nothing.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("The message could not be saved:\n")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains("No such file or directory")) << boxes[0].text.toStdString();
    // An area without a name still yields a usable file name, with "message" in its place.
    EXPECT_EQ(SuggestedFileName("", 3), "message-3.txt");
}

// Copying with nothing selected must explain itself and leave the clipboard alone.
TEST_F(ReadWindowTest, CopyPutsTheSelectionOnTheClipboardOrSaysThereIsNone) {
    Load(Standard());
    TReadWindow* window = ReadMessage(Area("alpha chat"), 4);
    // A known text goes in first, so a clipboard that was left alone can be told from one that was
    // emptied.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    window->Buttons().CopyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    const auto boxes = dialogs_.Of(ui::Request::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, resources::LoadString(301));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Invalid Operation!!"));
    EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(boxes[0].owner, window);
    ASSERT_EQ(dialogs_.Of(ui::Request::Kind::Beep).size(), 1u);

    window->TextBox()->selectAll();
    window->Buttons().CopyButton()->click();
    EXPECT_EQ(TrimEnd(QApplication::clipboard()->text()), QStringLiteral("one\ntwo"));
    // The recorded requests add up over the test, so a count still at 1 means that the successful
    // copy opened no box.
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::MessageBox).size(), 1u);
}

// Three messages cover the cases: a private one read in "Personal", one with padding and empty
// lines at its end, and one with 2000 lines.
TEST_F(ReadWindowTest, TheReplyDraftQuotesEveryLineAndAddressesTheSender) {
    settings::Write(settings::QuoteAttribution, "");  // the quote alone, without its attribution line
    std::string longText;
    for (int i = 0; i < 2000; ++i) {
        if (i > 0) longText += packet::qwk::kLineSeparator;
        longText += "line " + std::to_string(i);
    }
    PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE");
    builder.Conference(5, "Main Board");
    // The subject fills all 25 characters of its field, so adding "RE: " must push its end out.
    // The message is also listed in "Personal", where the first draft is made.
    builder.Message({.to = "JOHN DOE", .from = "jane smith", .subject = "ABCDEFGHIJKLMNOPQRSTUVWXY",
                     .status = '*', .text = JoinLines({"first", "second"}), .personal = true});
    builder.Message({.from = "Bob", .subject = "Short", .text = "one line only   \xE3\xE3   "});
    builder.Message({.from = "carl", .text = longText});
    Load(builder);

    TReadWindow* window = ReadMessage(Personal(), 1);
    std::optional<ReplyDraft> draft = window->MakeReplyDraft();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->sender, "JOHN DOE");
    // The result keeps to 25 characters: 4 for "RE: " and the first 21 letters, A to U.
    EXPECT_EQ(draft->subject, "RE: ABCDEFGHIJKLMNOPQRSTU");
    EXPECT_EQ(TrimEnd(draft->text), "J> first\r\nJ> second");
    // The addressee keeps the width of the packet's field: 10 characters of name and 15 blanks
    // make 25.
    EXPECT_EQ(draft->addressee, "jane smith" + std::string(15, ' '));
    EXPECT_TRUE(draft->isPrivate);
    EXPECT_EQ(draft->area, Area("Main Board"));  // the message's own conference, not "Personal"
    EXPECT_EQ(draft->reference, 1);

    // Message 2 is not in "Personal", so the window is moved to the conference itself, where Next
    // then leads to message 3.
    window->SwitchToMessage(Area("Main Board"), 2, nullptr);
    draft = window->MakeReplyDraft();
    EXPECT_EQ(draft->subject, "RE: Short");
    EXPECT_EQ(draft->text, "B> one line only");  // the padding and the empty lines after it gone
    EXPECT_EQ(draft->addressee, "Bob" + std::string(22, ' '));  // as the packet wrote it
    EXPECT_FALSE(draft->isPrivate);
    EXPECT_EQ(draft->reference, 2);

    window->CmNextMessage();
    draft = window->MakeReplyDraft();
    ASSERT_TRUE(draft);
    std::string quoted = "C> line 0";
    for (int i = 1; i < 2000; ++i) quoted += "\r\nC> line " + std::to_string(i);
    // The quote comes to 26,888 bytes, while the 18,889 of the message alone would stay under this
    // size. It is the quote marks and CR LF that take it over.
    EXPECT_GT(quoted.size(), 19456u);
    // Compared as a truth value, so that a failure prints the size of the draft rather than two
    // texts of 26 KB.
    EXPECT_TRUE(TrimEnd(draft->text) == quoted) << "quoted " << draft->text.size() << " bytes";

    window->ShowMessage(99);
    // With no message shown there is nothing to answer, and the draft comes back empty rather than
    // half filled.
    EXPECT_FALSE(window->MakeReplyDraft());
}

// The quote starts with the attribution line of the setting (by default
// "On DATE, FROM wrote to TO:", off when empty) and leaves out the lines a
// reader or a board added: tear line, origin line, kludge lines.
TEST_F(ReadWindowTest, TheQuoteStartsWithItsAttributionAndLeavesOutTearOriginAndKludgeLines) {
    // Lines to be dropped stand next to lines that merely look like them: "---" beside "----
    // kept", and "@TZ: 0000" beside "@ the end: kept".
    PacketBuilder builder("MYBBS");
    builder.User("JOHN DOE");
    builder.Conference(1, "Main Board");
    builder.Message({.to = "JOHN DOE",
                     .from = "jane smith",
                     .date = "03-07-24",
                     .text = JoinLines({"\x01MSGID: 1:2/3 4", "@TZ: 0000", "Hello there,", "---- kept", "---",
                                        " * Origin: Somewhere (1:2/3)", "SEEN-BY: 1/2", "",
                                        " \xFE Synchronet \xFE Vertrauen", "@ the end: kept"})});
    Load(builder);
    TReadWindow* window = ReadMessage(Area("Main Board"), 1);
    // A null setting means that nothing is written and the default applies, which differs from an
    // empty one, where the attribution is turned off.
    struct Case {
        const char* setting;
        const char* firstLine;
    };
    // The order matters: a written setting stays for the later rounds, so the default has to be
    // tried first. In the second case %f gives the sender, %d the date and %% a single percent
    // sign.
    for (const Case& c : {Case{nullptr, "On 03-07-24, jane smith wrote to JOHN DOE:"},
                          Case{"%f (%%) on %d:", "jane smith (%) on 03-07-24:"}, Case{"", ""}}) {
        if (c.setting != nullptr) settings::Write(settings::QuoteAttribution, c.setting);
        const std::optional<ReplyDraft> draft = window->MakeReplyDraft();
        ASSERT_TRUE(draft);
        const std::string expected = std::string(c.firstLine) + "\r\n";
        // The empty line between the dropped lines is kept and quoted as a bare "J>", without a
        // blank after it.
        const std::string quote = "J> Hello there,\r\nJ> ---- kept\r\nJ>\r\nJ> @ the end: kept";
        const bool off = c.setting != nullptr && *c.setting == '\0';
        EXPECT_EQ(TrimEnd(draft->text), (off ? "" : expected) + quote)
            << (c.setting != nullptr ? c.setting : "the default");
    }
}

// Runs the real main frame, as it is its router that decides by the focus which window a command
// goes to.
TEST_F(ReadWindowTest, ItsCommandsAreLiveInTheFrameWhileTheFocusIsInsideIt) {
    Load(Standard());
    TQWKApp app;
    app.InitMainWindow();
    MainFrame* frame = app.MainWindow();
    frame->show();
    frame->activateWindow();
    // Widgets get the keyboard focus only in an active window, so the test stops here if the frame
    // does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // Puts the fixture's windows into the frame's own MDI area; in the fixture's separate one the
    // frame's commands would not find them.
    client_ = app.MdiClient;
    TMessagesWindow* list = OpenList(Area("alpha chat"));
    TReadWindow* window = Read(list, 0);
    ASSERT_NE(window, nullptr);
    // Brings the actions up to date before reading one; otherwise it would show the state from
    // before the last change of focus.
    auto enabled = [&](int command) {
        frame->Router().UpdateActions();
        return frame->CommandAction(command)->isEnabled();
    };

    window->TextBox()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == window->TextBox(); }));
    for (int command : {cm::Print, cm::NextMessage, cm::PreviousMessage, cm::Font, cm::Reply}) {
        EXPECT_TRUE(enabled(command)) << command;
    }
    // Goes the user's way, from the frame's action to the focused window, which moves from message
    // 4 to 5.
    frame->CommandAction(cm::NextMessage)->trigger();
    EXPECT_EQ(window->MessageNumber(), 5);
    frame->CommandAction(cm::Font)->trigger();
    ASSERT_EQ(dialogs_.Of(ui::Request::Kind::ChooseFont).size(), 1u);
    // The read window owns the dialog, which shows that its own Font command ran and not the
    // application's.
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::ChooseFont)[0].owner, window);

    // The read window is still open, only without the focus, and that alone must turn its commands
    // off.
    list->MessageList()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == list->MessageList(); }));
    EXPECT_FALSE(enabled(cm::NextMessage));
    EXPECT_FALSE(enabled(cm::Print));
    EXPECT_FALSE(enabled(cm::Reply));
    EXPECT_TRUE(enabled(cm::Font));  // the application's
}

// A cancelled choice must write nothing; an accepted one goes to the settings and at once to the
// open window.
TEST_F(ReadWindowTest, FontTakesTheChosenFontIntoTheSettingsAndTheTextBox) {
    Load(Standard());
    TReadWindow* window = ReadMessage(Area("alpha chat"), 4);
    // A negative height is the size of the characters in pixels, so -10 gives a pixel size of 10,
    // and -14 below gives 14.
    EXPECT_EQ(window->TextBox()->font().pixelSize(), 10);  // "Courier", -10 by default

    // No font has been queued, so the dialog ends as if cancelled.
    window->CmChooseFont();  // cancelled
    ASSERT_EQ(dialogs_.Of(ui::Request::Kind::ChooseFont).size(), 1u);
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::ChooseFont)[0].font, (ui::LogFont{"Courier", -10, 400, 0}));
    // Reading with a fallback of 1 and getting 1 back shows that the setting is still unwritten; a
    // stored -10 would appear here.
    EXPECT_EQ(settings::Read(settings::FontHeight, 1), 1);

    dialogs_.fonts.push_back(ui::LogFont{"Liberation Serif", -14, 700, 1});
    window->CmChooseFont();
    EXPECT_EQ(settings::Read(settings::FontName), "Liberation Serif");
    EXPECT_EQ(settings::Read(settings::FontHeight), -14);
    EXPECT_EQ(settings::Read(settings::FontWeight), 700);
    EXPECT_EQ(settings::Read(settings::FontItalic), 1);
    EXPECT_EQ(window->TextBox()->font().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(window->TextBox()->font().pixelSize(), 14);
    EXPECT_TRUE(window->TextBox()->font().italic());
}

// The window must be forgotten at once, before Qt deletes it, or the next Read would reach for a
// window that is closing.
TEST_F(ReadWindowTest, CloseForgetsTheWindowAndClosesItsFrame) {
    Load(Standard());
    TReadWindow* window = ReadMessage(Area("alpha chat"), 4);
    window->Buttons().CloseButton()->click();
    EXPECT_EQ(ReadWindow(), nullptr);
    EXPECT_EQ(ReadFrame(), nullptr);
    Settle();
    EXPECT_EQ(mdi_->subWindowList().size(), 1);  // the message list

    // The next Read makes a new one.
    TMessagesWindow* list = qobject_cast<TMessagesWindow*>(mdi_->subWindowList().front()->widget());
    ASSERT_NE(list, nullptr);
    // Reading again from the list still open must make a new window, not look for the closed one.
    EXPECT_NE(Read(list, 1), nullptr);
}

TEST_F(ReadWindowTest, LayoutKeepsA160PixelWindowsPlaces) {
    Load(Standard());
    TReadWindow* window = ReadMessage(Area("alpha chat"), 4);
    window->resize(600, 400);
    // The band above takes 100 pixels and the one below 40, leaving 260 of the 400. The box starts
    // at -1 and is 601 wide, so it reaches the window's right edge.
    EXPECT_EQ(window->TextBox()->geometry(), QRect(-1, 100, 601, 260));
    EXPECT_EQ(window->Buttons().DeleteButton()->geometry(), QRect(286, 368, 87, 25));
    EXPECT_EQ(window->Buttons().Selector()->geometry().topLeft(), QPoint(378, 368));
    window->resize(600, 100);
    // At a height of 100 nothing is left for the text, so the box keeps a minimum of 20. The
    // buttons follow it to 100 + 20 + 8 = 128, below the window's edge, rather than cover it.
    EXPECT_EQ(window->TextBox()->geometry(), QRect(-1, 100, 601, 20));
    EXPECT_EQ(window->Buttons().CloseButton()->geometry(), QRect(10, 128, 87, 25));
}

// The bottom band keeps its places while the window is wide enough for them
// (Edit ends at 573); narrower, every control still lies inside the window,
// in its order, none over the next.
TEST_F(ReadWindowTest, TheBottomBandShrinksToANarrowWindowWithEveryControlInView) {
    Load(Standard());
    TReadWindow* window = ReadMessage(Area("alpha chat"), 4);
    // 583 is the narrowest width for the full places: Edit ends at 486 + 87 = 573, and 10 pixels
    // of margin follow. The three widths after it have to squeeze the band.
    for (const int width : {600, 583, 570, 400, 250}) {
        SCOPED_TRACE(width);
        window->resize(width, 300);
        // Listed from left to right, because the loop below checks each control against the one
        // before it.
        const QList<QWidget*> band = {window->Buttons().CloseButton(),  window->Buttons().CopyButton(), window->Buttons().AttachButton(),
                                      window->Buttons().DeleteButton(), window->Buttons().Selector(),   window->Buttons().EditButton()};
        if (width >= 583) {
            EXPECT_EQ(window->Buttons().CloseButton()->geometry(), QRect(10, 268, 87, 25));
            EXPECT_EQ(window->Buttons().Selector()->geometry(), QRect(378, 268, 100, 25));
            EXPECT_EQ(window->Buttons().EditButton()->geometry(), QRect(486, 268, 87, 25));
        }
        int left = 0;
        for (QWidget* control : band) {
            const QRect place = control->geometry();
            EXPECT_GE(place.left(), left) << control->metaObject()->className();
            EXPECT_GT(place.width(), 0);
            EXPECT_EQ(place.top(), 268);
            // QRect::right() is the last pixel inside the rectangle, so the next control may begin
            // one further on.
            left = place.right() + 1;
        }
        EXPECT_LE(left, width - 10);
    }
}

// The read window `width` by `height`, its frame made to fit it.
void Resize(TReadWindow* window, int width, int height) {
    // The frame is sized rather than the window, since a subwindow lays its widget out inside its
    // own borders.
    QMdiSubWindow* frame = ChildFrame(*window);
    ASSERT_NE(frame, nullptr);
    // Adds the missing size to the frame's present one, so its borders and title bar need not be
    // known: a window of 700 by 450 that is to be 600 by 400 takes 100 and 50 off the frame.
    frame->resize(frame->size() + QSize(width, height) - window->size());
    QApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(width, height));
}

// The application's font at `points` (0: as it is) while the object lives;
// windows made meanwhile take it.
class AppFont {
public:
    // Has to be made before the window under test, as the font is taken over when a window is
    // made. With 0 the size is left alone, since setPointSize needs a value above 0.
    explicit AppFont(int points) : before_(QApplication::font()) {
        QFont font = before_;
        if (points > 0) font.setPointSize(points);
        QApplication::setFont(font);
    }
    // Being a destructor, it also puts the font back when a failed ASSERT leaves the test early,
    // so later tests do not run with the large one.
    ~AppFont() { QApplication::setFont(before_); }

private:
    QFont before_;
};

// At the default font and at large ones, no text of the header band runs
// into another or out of the band, and none of the bottom band's controls
// into another or into the text; short fields show whole, long ones (the
// long UTF-8 fields of HEADERS.DAT) elided at a character with their whole
// text as the tool tip.
TEST_F(ReadWindowTest, TheBandsMakeRoomForTheirFontsAndElideLongFieldsWithTheirTextAsToolTip) {
    const std::string longFrom = "Hannelore Schmidt-M\xC3\xBCller vom Rhein und von der Ruhr";
    const std::string longTo = "Martin Holloway, Harbor Light BBS, Portland, Maine";
    const std::string longSubject = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln an alle in Portland, Maine, und eine Frage "
                                    "zum Commodore PET 2001 mit dem kleinen Chiclet-Keyboard";
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Local");
    builder.Message({.to = "JOHN DOE", .from = "SYSOP", .subject = "Short", .reference = 7, .status = '*'});
    // The fixed fields are short, so the long texts can come from the headers alone.
    builder.Message({.to = "MARTIN", .from = "HANNELORE", .subject = "Long", .reference = 4077, .status = '*',
                     .headers = {"Utf8 = true", "Sender: " + longFrom, "To: " + longTo, "Subject: " + longSubject}});
    Load(builder);
    // The three values of message 2 that may be elided; its other texts have to show whole like
    // those of message 1.
    const std::vector<QString> wholeFields = {QString::fromUtf8(longFrom), QString::fromUtf8(longTo),
                                              QString::fromUtf8(longSubject)};
    for (const int points : {0, 14, 18}) {
        SCOPED_TRACE(points);
        const AppFont font(points);
        TReadWindow* window = ReadMessage(Area("Local"), 1);
        ASSERT_NE(window, nullptr);
        Resize(window, 1180, 400);
        const QFontMetrics system(window->font());
        for (const std::int32_t number : {1, 2}) {
            SCOPED_TRACE(number);
            window->ShowMessage(number);
            const std::vector<TReadWindow::HeaderText> texts = window->HeaderBand().Texts();
            // The 13 texts of an ordinary message and "Private", which both messages have by their
            // status.
            ASSERT_EQ(texts.size(), 14u);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const TReadWindow::HeaderText& text = texts[i];
                SCOPED_TRACE(text.text.toStdString());
                const QFontMetrics metrics(text.valueFont ? window->HeaderBand().ValueFont() : window->font());
                // The box is worked out from the text as painted, in the font it is painted with,
                // so the overlap checks below compare what is really on screen.
                EXPECT_EQ(text.box, QRect(text.position, QSize(metrics.horizontalAdvance(text.shown), metrics.height())));
                // Two pixels at each edge stay free of text, which is why the far sides are
                // compared with the size less 3.
                EXPECT_GE(text.box.left(), 2);
                EXPECT_LE(text.box.right(), window->width() - 3);
                EXPECT_GE(text.box.top(), 2);
                EXPECT_LE(text.box.bottom(), window->HeaderBand().Height() - 3);
                // Starting at i + 1 compares each pair once and no text with itself.
                for (std::size_t j = i + 1; j < texts.size(); ++j) {
                    EXPECT_FALSE(text.box.intersects(texts[j].box)) << "runs into " << texts[j].text.toStdString();
                }
                // True for the texts not among the three long ones, which have to be shown in full
                // in message 2 as well.
                const bool whole = std::find(wholeFields.begin(), wholeFields.end(), text.text) == wholeFields.end();
                if (number == 1 || whole) {
                    EXPECT_EQ(text.shown, text.text);
                    // No tip but its own (an original out of reach says so).
                    EXPECT_EQ(window->HeaderBand().ToolTipAt(text.box.center()), text.tip);
                } else {
                    ASSERT_TRUE(text.shown.endsWith(QChar(0x2026)));
                    // Without its ellipsis the painted text must be an exact beginning of the full
                    // one.
                    EXPECT_TRUE(text.text.startsWith(text.shown.chopped(1)));
                    // A cut after a high surrogate would leave half a character in front of the
                    // ellipsis.
                    EXPECT_FALSE(text.shown.chopped(1).back().isHighSurrogate());
                    EXPECT_EQ(window->HeaderBand().ToolTipAt(text.box.center()), text.text);
                }
            }
            // The values stand in the value font, as large as the system font.
            EXPECT_GE(QFontInfo(window->HeaderBand().ValueFont()).pixelSize(), QFontInfo(window->font()).pixelSize());
        }
        // The tool tip as the user gets it, hovering over the sender.
        const QRect from = window->HeaderBand().Texts()[7].box;
        // Index 7 is the sender: the counter and six captions come before the values. The window
        // still shows message 2 from the loop, so its long sender is expected.
        QHelpEvent hover(QEvent::ToolTip, from.center(), window->mapToGlobal(from.center()));
        QApplication::sendEvent(window, &hover);
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(longFrom));
        QToolTip::hideText();

        EXPECT_GE(window->TextBox()->y(), window->HeaderBand().Height());
        const QList<QWidget*> band = {window->Buttons().CloseButton(),  window->Buttons().CopyButton(), window->Buttons().AttachButton(),
                                      window->Buttons().DeleteButton(), window->Buttons().Selector(),   window->Buttons().EditButton()};
        int left = 0;
        for (QWidget* control : band) {
            SCOPED_TRACE(control->metaObject()->className());
            const QRect place = control->geometry();
            EXPECT_GE(place.left(), left);
            EXPECT_GE(place.top(), window->TextBox()->geometry().bottom() + 1);
            EXPECT_GE(place.height(), control->sizeHint().height());
            // A button may be narrower than its size hint only if it still has 87 pixels, its
            // width at the default font.
            EXPECT_GE(place.width(), std::min(control->sizeHint().width(), 87));
            EXPECT_LE(place.bottom(), window->height() - 1);
            left = place.right() + 1;
        }
        EXPECT_LE(left, window->width() - 10);
        // The window must be gone before the next round, or Read would use it again with the font
        // of this one.
        window->CloseWindow();
        Settle();
    }
}

// At the default font the header band is at its smallest, its texts at fixed places.
TEST_F(ReadWindowTest, AtTheDefaultFontTheHeaderBandKeepsItsSmallestPlaces) {
    Load(Standard());
    TReadWindow* window = ReadMessage(Area("alpha chat"), 4);
    Resize(window, 1180, 400);
    EXPECT_EQ(window->HeaderBand().Height(), 100);
    EXPECT_EQ(window->TextBox()->geometry(), QRect(-1, 100, 1181, 260));
    std::vector<QPoint> places;
    // The order is the counter, six captions and six values. There is no fourteenth place, as this
    // message is not private.
    for (const TReadWindow::HeaderText& text : window->HeaderBand().Texts()) places.push_back(text.position);
    const std::vector<QPoint> smallest = {{230, 6},  {15, 30},  {15, 45},  {15, 75},  {300, 30}, {300, 45},
                                          {300, 60}, {85, 32},  {85, 47},  {85, 77},  {410, 32}, {410, 47},
                                          {410, 62}};
    EXPECT_EQ(places, smallest);
}

// The selector at the read window's default width shows a 30-character name
// whole, at the default font and a large one; its open list shows every entry whole.
TEST_F(ReadWindowTest, TheSelectorShowsAThirtyCharacterNameWhole) {
    const std::string name = "Vintage Computer Restoration 1";
    // Guards the premise: a later change to the name must not quietly make the test easier.
    ASSERT_EQ(name.size(), 30u);
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Chat").Message({}).Conference(2, name).Message({});
    builder.Conference(3, "Sysop Announcements").Message({});
    // The mark makes "Sysop Announcements" 31 characters long, so the widest entry is not the name
    // being read.
    builder.ToReader({"AREA 3 aR"});
    Load(builder);
    for (const int points : {0, 14}) {
        SCOPED_TRACE(points);
        const AppFont font(points);
        TReadWindow* window = ReadMessage(Area(name), 2);
        ASSERT_NE(window, nullptr);
        Resize(window, 1180, 400);
        AreaSelector* selector = window->Buttons().Selector();
        // Compares the text as painted, which would end in an ellipsis if the name did not fit.
        EXPECT_EQ(selector->ShownText(), QString::fromStdString(name));
        EXPECT_LE(selector->fontMetrics().horizontalAdvance(selector->currentText()), selector->TextRoom().width());
        EXPECT_LT(selector->geometry().right(), window->Buttons().EditButton()->x());
        // Setting the index from code does not emit activated, so the selector shows another entry
        // while the window stays on its message.
        selector->setCurrentIndex(selector->findText(QStringLiteral("Sysop Announcements (read-only)")));
        EXPECT_EQ(selector->ShownText(), QStringLiteral("Sysop Announcements (read-only)"));

        // A window too narrow for it elides the name; its tool tip is the name.
        Resize(window, 600, 400);
        // Goes back to the 30-character name, since the read-only entry was selected last.
        selector->setCurrentIndex(selector->findText(QString::fromStdString(name)));
        EXPECT_TRUE(selector->ShownText().endsWith(QChar(0x2026)));
        QHelpEvent hover(QEvent::ToolTip, selector->rect().center(), selector->mapToGlobal(selector->rect().center()));
        QApplication::sendEvent(selector, &hover);
        EXPECT_EQ(QToolTip::text(), QString::fromStdString(name));
        QToolTip::hideText();

        // The list is opened before it is measured, since its viewport gets its final width when
        // the popup is laid out.
        selector->showPopup();
        QAbstractItemView* list = selector->view();
        for (int row = 0; row < selector->count(); ++row) {
            EXPECT_LT(list->fontMetrics().horizontalAdvance(selector->itemText(row)), list->viewport()->width())
                << selector->itemText(row).toStdString();
        }
        // The popup is closed before its window, so that the next round starts without one left
        // open.
        selector->hidePopup();
        window->CloseWindow();
        Settle();
    }
}

}  // namespace
}  // namespace browse_testing
