// What today's boards add, as the windows show it: where and when a sender
// wrote, the votes on a message, and the areas the board offers but does not send.
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <algorithm>

#include "BrowseFixture.h"
#include "browse/BoardCommands.h"
#include "browse/FindCommands.h"
#include "browse/MessageFields.h"
#include "browse/PollAnswerDlg.h"
#include "ui/Commands.h"
#include "ui/ControlId.h"
#include "platform/Settings.h"

namespace browse_testing {
namespace {

// Builds one packet with messages, ballots, polls and unsent areas, and checks it from two sides.
// The first group of tests reads what the windows show: the header band, the list's columns and
// sorting, the text of a poll, and the area list. The second group sends commands to the active
// MDI window and checks the votes and area changes queued in the model, then how the windows show
// them. Dialogs and message boxes are answered from queues in dialogs_, which must be filled
// before the command that opens them.
const std::string kLongOrganization = "The Very Long Name Of A Bulletin Board Organization That Goes On And On";

// Supplies the packet and the helpers that turn windows into comparable text. BoardCommandsTest
// derives from it to use the same packet with commands.
class VotesWindowTest : public BrowseTest {
protected:
    // One test turns threads on and may stop at a failed assertion before it turns them off, so
    // the setting is put back here for the tests that follow.
    void TearDown() override {
        settings::Write(settings::ShowThreads, 0);
        BrowseTest::TearDown();
    }
    // "General": 1 from a networked sender with two up-votes and a down-vote,
    // 2 a plain message with a down-vote, a ballot for a Message-ID the
    // packet lacks, then two polls: "Which editor?" (results to everyone, up
    // to two answers, three ballots) and "Secret?" (results to voters, one
    // ballot of someone else's, `ballotBy` another); "Dropped" offered but not sent.
    static PacketBuilder TodaysBoard(const std::string& ballotBy = "") {
        PacketBuilder builder("VERT");
        builder.User("JOHN DOE")
            .Conference(1, "General")
            .Message({.number = 1,
                      .from = "Digital Man",
                      .subject = "Hello",
                      .headers = {"Message-ID: <m@x>", "SenderNetAddr: VERT/TL-QWK",
                                  "Organization: " + kLongOrganization, "WhenWritten:  20251231165716-0500 812c"}})
            .Message({.number = 2, .subject = "Plain", .headers = {"Message-ID: <n@x>"}});
        // Messages 1 and 2 are taken, so the voting records are numbered from 3 in the order they
        // are added.
        int number = 3;
        // A voting record is a message with status V whose lines go in the voting part; the lines
        // are moved in, and number advances after use.
        auto record = [&](std::vector<std::string> lines) {
            builder.Message({.number = number++, .status = 'V', .voting = std::move(lines)});
        };
        // The id is made from number before record advances it, so each ballot gets its own: the
        // first is <v3@x>. The sender matters only where a test asks whether the user has voted.
        auto ballot = [&](const std::string& what, const std::string& on, const std::string& sender = "someone") {
            record({"[vote:<v" + std::to_string(number) + "@x>]", what, "In-Reply-To: " + on, "Sender: " + sender});
        };
        // These add up to 2 up and 1 down for message 1, and 0 up and 1 down for message 2. The
        // ballot on <gone@x> has no message to count for and must not appear anywhere in the list.
        ballot("UpVote = true", "<m@x>");
        ballot("UpVote = true", "<m@x>");
        ballot("DownVote = true", "<m@x>");
        ballot("DownVote = true", "<n@x>");
        ballot("UpVote = true", "<gone@x>");
        // MaxVotes and Results are given here and left out of the second poll, which therefore
        // shows the defaults: one answer, and results only for those who voted.
        record({"[poll:<p@x>]", "Subject: Which editor?", "PollAnswer0 = Built-in", "PollAnswer1 = External",
                "PollAnswer2 = None", "MaxVotes = 2", "Results = 1", "Sender: Digital Man", "Conference: 1",
                "Comment0 = Pick up to two."});
        // Bit n of the mask chooses PollAnswer n, so 0x1 is the first answer, 0x3 the first and
        // second, and 0x4 the third. The three ballots give the counts 2, 1 and 1.
        for (const char* mask : {"Votes = 0x1", "Votes = 0x3", "Votes = 0x4"}) ballot(mask, "<p@x>");
        record({"[poll:<q@x>]", "Subject: Secret?", "PollAnswer0 = Yes", "PollAnswer1 = No", "Sender: Sysop",
                "Conference: 1"});
        ballot("Votes = 0x1", "<q@x>");
        // The extra ballot chooses the second answer, so each answer of "Secret?" then has one
        // vote and the tally has two ballots.
        if (!ballotBy.empty()) ballot("Votes = 0x2", "<q@x>", ballotBy);
        // Both areas are without messages, so a test can tell an area that is not sent from one
        // that is merely empty. Only the first ends up marked as not subscribed.
        builder.Conference(2, "Dropped").Conference(3, "Sent Empty");
        builder.ToReader({"ALIAS Rawhide", "AREA 1 a", "AREA 2 O", "AREA 3 p"});
        return builder;
    }
    // One string per row in the order shown, with the cells separated by tabs, so that a whole
    // list can be compared at once.
    static QStringList Lines(const MessageListView& list) {
        QStringList lines;
        for (int row = 0; row < list.Count(); ++row) lines << list.LineText(row);
        return lines;
    }
    static QString Text(const TReadWindow& read) { return read.TextBox()->toPlainText(); }
    // The value after a label of the header band.
    static std::optional<TReadWindow::HeaderText> Labelled(const TReadWindow& window, const QString& label) {
        // Texts holds a label directly before its value, so the value is the next entry. The bound
        // i + 1 < size keeps a label in last place from reading past the end and also holds for an
        // empty band; a label that is not there gives nullopt.
        const std::vector<TReadWindow::HeaderText> texts = window.HeaderBand().Texts();
        for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
            if (texts[i].text == label) return texts[i + 1];
        }
        return std::nullopt;
    }
};

TEST_F(VotesWindowTest, TheReadWindowShowsWhereAndWhenTheSenderWroteAndTheVotes) {
    Load(TodaysBoard());
    TReadWindow* read = ReadMessage(Area("General"), 1);
    ASSERT_NE(read, nullptr);
    // The written time comes from the WhenWritten header: 20251231165716-0500 is shown as
    // 2025-12-31 16:57:16 -05:00, in the sender's own offset and not converted to local time.
    const struct {
        const char* label;
        QString value;
    } shown[] = {{"Address:", QStringLiteral("VERT/TL-QWK")},
                 {"Written:", QStringLiteral("2025-12-31 16:57:16 -05:00")},
                 {"Organization:", QString::fromStdString(kLongOrganization)},
                 {"Votes:", QStringLiteral("2 up, 1 down")}};
    for (const auto& field : shown) {
        const std::optional<TReadWindow::HeaderText> value = Labelled(*read, QString::fromLatin1(field.label));
        ASSERT_TRUE(value) << field.label;
        EXPECT_EQ(value->text, field.value) << field.label;
        EXPECT_TRUE(value->valueFont) << field.label;
        EXPECT_LE(value->box.bottom(), read->HeaderBand().Height() - 3) << field.label << " inside the band";
    }
    // No two texts of the band overlap.
    const std::vector<TReadWindow::HeaderText> texts = read->HeaderBand().Texts();
    // Starting j at i + 1 compares each pair once and no text with itself.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            EXPECT_FALSE(texts[i].box.intersects(texts[j].box))
                << texts[i].text.toStdString() << " / " << texts[j].text.toStdString();
        }
    }
    // Kept from the message with all the extra fields, to show below that the band shrinks for a
    // message without them.
    const int withExtras = read->HeaderBand().Height();
    EXPECT_GE(read->TextBox()->y(), withExtras);

    // The organization is too long for its room: elided, its whole text the tip.
    const std::optional<TReadWindow::HeaderText> organization = Labelled(*read, QStringLiteral("Organization:"));
    ASSERT_TRUE(organization);
    // The member shown is the text as it is drawn and text is the whole value, so the two differ
    // only when the value was shortened to fit.
    EXPECT_NE(organization->shown, organization->text);
    EXPECT_EQ(read->HeaderBand().ToolTipAt(organization->box.center()), organization->text);

    // The plain message has only its votes, and the band and the text box move up.
    read->CmNextMessage();
    ASSERT_EQ(read->MessageNumber(), 2);
    for (const char* label : {"Address:", "Written:", "Organization:"}) {
        EXPECT_FALSE(Labelled(*read, QString::fromLatin1(label))) << label;
    }
    // Asserted first because the next line dereferences the optional.
    ASSERT_TRUE(Labelled(*read, QStringLiteral("Votes:")));
    EXPECT_EQ(Labelled(*read, QStringLiteral("Votes:"))->text, QStringLiteral("0 up, 1 down"));
    EXPECT_LT(read->HeaderBand().Height(), withExtras);
    // The text box has to start exactly where the band ends; a box left at its old place would
    // leave a gap under the smaller band.
    EXPECT_EQ(read->TextBox()->y(), read->HeaderBand().Height());
}

TEST_F(VotesWindowTest, WrittenTimesAndVotesReadAsShown) {
    // The offset is kept as written, Z becomes +00:00, and an empty or unreadable time gives an
    // empty string instead of a made-up date.
    const struct {
        const char* iso;
        const char* shown;
    } times[] = {{"2025-12-31T16:57:16-05:00", "2025-12-31 16:57:16 -05:00"},
                 {"2025-01-02T03:04:05+05:30", "2025-01-02 03:04:05 +05:30"},
                 {"2025-01-02T03:04:05Z", "2025-01-02 03:04:05 +00:00"},
                 {"", ""},
                 {"not a time", ""}};
    for (const auto& time : times)
        EXPECT_EQ(ShownWrittenTime(QString::fromLatin1(time.iso)), QString::fromLatin1(time.shown)) << time.iso;
    // A side without votes is left out instead of being shown as zero, so no votes at all give an
    // empty text.
    EXPECT_EQ(VotesText(0, 0), QString());
    EXPECT_EQ(VotesText(116, 1), QStringLiteral("+116 -1"));
    EXPECT_EQ(VotesText(0, 3), QStringLiteral("-3"));
    EXPECT_EQ(VotesText(4, 0), QStringLiteral("+4"));
}

TEST_F(VotesWindowTest, TheMessageListShowsTheVotesAndThePollsAndSortsByVotes) {
    Load(TodaysBoard());
    TMessagesWindow* window = OpenList(Area("General"));
    MessageListView& list = *window->MessageList();
    // Polls follow the messages, with Poll in the number's place and no date, addressee or votes.
    // Ballots get no rows of their own.
    EXPECT_EQ(Lines(list),
              QStringList({" \t1\t01-15-24\tDigital Man\tALL\t+2 -1\tHello", " \t2\t01-15-24\tSYSOP\tALL\t-1\tPlain",
                           " \tPoll\t\tDigital Man\t\t\tWhich editor?", " \tPoll\t\tSysop\t\t\tSecret?"}));
    EXPECT_FALSE(list.IsPoll(1));
    EXPECT_TRUE(list.IsPoll(2) && list.IsPoll(3));
    EXPECT_TRUE(list.IsSeen(2)) << "a poll is never the first unread";
    QHeaderView* heading = window->Heading();
    EXPECT_FALSE(heading->isSectionHidden(MessageListModel::kVotes));
    EXPECT_GE(heading->sectionSize(MessageListModel::kVotes), heading->sectionSizeHint(MessageListModel::kVotes));
    // The Subject column must start at or after the right edge of Votes, so the added column
    // cannot cover it.
    EXPECT_GE(heading->sectionPosition(MessageListModel::kSubject),
              heading->sectionPosition(MessageListModel::kVotes) + heading->sectionSize(MessageListModel::kVotes));

    // "Votes" sorts by the balance, most first, then reversed; "Num" goes back to the lists' order.
    auto click = [heading](int section) {
        // Clicks the real heading a few pixels inside the section, so the sort and the heading's
        // indicator are tested together.
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                          QPoint(heading->sectionViewportPosition(section) + 4, heading->height() / 2));
    };
    // The subject is the last cell of a row, so section -1 finds it whether or not the votes
    // column is there.
    auto subjects = [&list] {
        QStringList shown;
        for (int row = 0; row < list.Count(); ++row) shown << list.LineText(row).section(u'\t', -1);
        return shown;
    };
    click(MessageListModel::kVotes);
    // The balances are +1 for Hello (2 - 1), 0 for both polls and -1 for Plain. The polls tie and
    // keep the order they had.
    EXPECT_EQ(subjects(), QStringList({"Hello", "Which editor?", "Secret?", "Plain"}));
    EXPECT_EQ(heading->sortIndicatorSection(), MessageListModel::kVotes);
    EXPECT_EQ(heading->sortIndicatorOrder(), Qt::DescendingOrder);
    click(MessageListModel::kVotes);
    // Only the two ends are checked, since the polls between them are tied.
    EXPECT_EQ(subjects().front(), QStringLiteral("Plain"));
    EXPECT_EQ(subjects().back(), QStringLiteral("Hello"));
    click(MessageListModel::kNumber);
    EXPECT_EQ(subjects(), QStringList({"Hello", "Plain", "Which editor?", "Secret?"}));
    EXPECT_EQ(heading->sortIndicatorSection(), MessageListModel::kNumber);
    EXPECT_EQ(heading->sortIndicatorOrder(), Qt::AscendingOrder) << "not reversed by the way back";

    // With threads the polls stand after the threads, and "Votes" leaves the threads as they are.
    settings::Write(settings::ShowThreads, 1);
    // The open window is filled again so that it takes up the changed setting.
    window->Refill();
    EXPECT_EQ(subjects(), QStringList({"Hello", "Plain", "Which editor?", "Secret?"}));
    click(MessageListModel::kVotes);
    EXPECT_EQ(subjects(), QStringList({"Hello", "Plain", "Which editor?", "Secret?"}));
    settings::Write(settings::ShowThreads, 0);

    // A packet without ballots has no votes' column.
    ClosePacket();
    Load(Standard());
    TMessagesWindow* plain = OpenList(Area("Zeta Talk"));
    EXPECT_TRUE(plain->Heading()->isSectionHidden(MessageListModel::kVotes));
    // With the column hidden, the line has no cell for votes either: the subject follows the
    // addressee directly.
    EXPECT_EQ(plain->MessageList()->LineText(0), QStringLiteral(" \t1\t01-15-24\tSYSOP\tALL\tZeta 1"));
}

TEST_F(VotesWindowTest, APollReadsAsItsQuestionAnswersAndTally) {
    Load(TodaysBoard());
    // Opens the last message, so that one step forward must cross from the messages to the first
    // poll.
    TReadWindow* read = ReadMessage(Area("General"), 2);
    ASSERT_NE(read, nullptr);
    read->CmNextMessage();
    ASSERT_NE(read->HeaderBand().ShownPoll(), nullptr);
    EXPECT_EQ(ReadFrame()->windowTitle(), QStringLiteral("General: Poll"));
    // The position counts messages and polls together: two messages come before this poll and one
    // more poll follows.
    EXPECT_EQ(read->HeaderBand().Texts().front().text, QStringLiteral("3  of  4"));
    const std::vector<TReadWindow::HeaderText> texts = read->HeaderBand().Texts();
    for (const char* value : {"Digital Man", "Which editor?", "General", "Poll"}) {
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [value](const auto& t) {
            return t.valueFont && t.text == QString::fromLatin1(value);
        })) << value;
    }
    const QStringList lines = Text(*read).split(u'\n');
    EXPECT_EQ(lines.front(), QStringLiteral("Which editor?"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Pick up to two.")));
    // Each answer with its count; the bars in proportion to the most chosen.
    auto answer = [&lines](const QString& start) {
        // Returns the first line that starts with the text. If there is none, the empty string
        // makes the checks on its count fail.
        for (const QString& line : lines) {
            if (line.startsWith(start)) return line;
        }
        return QString();
    };
    const QString first = answer(QStringLiteral("  1. Built-in"));
    const QString second = answer(QStringLiteral("  2. External"));
    const QString third = answer(QStringLiteral("  3. None"));
    EXPECT_TRUE(first.contains(QStringLiteral(" 2  "))) << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral(" 1  "))) << second.toStdString();
    EXPECT_TRUE(third.contains(QStringLiteral(" 1  "))) << third.toStdString();
    // The first answer has 2 votes and the second 1, so the first bar must have exactly twice as
    // many block characters. The check after it rules out two empty bars, for which 0 = 2 * 0
    // would hold as well.
    EXPECT_EQ(first.count(QChar(0x2588)), 2 * second.count(QChar(0x2588)));
    EXPECT_GT(second.count(QChar(0x2588)), 0);
    EXPECT_TRUE(lines.contains(QStringLiteral("3 ballots in the packet.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("A ballot may choose up to 2 answers.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("The board shows the results to everyone.")));
    EXPECT_FALSE(read->Buttons().AttachButton()->isEnabled());

    // Results for voters: without the counts until the user (by name or alias) has a ballot.
    read->CmNextMessage();
    EXPECT_EQ(read->HeaderBand().Texts().front().text, QStringLiteral("4  of  4"));
    EXPECT_EQ(Text(*read).split(u'\n').mid(2, 2), QStringList({"  1. Yes", "  2. No"}));
    // The wording is singular because this poll has one ballot; even that number must stay hidden
    // from a user who has not voted.
    EXPECT_FALSE(Text(*read).contains(QStringLiteral("ballot in the packet")));
    EXPECT_TRUE(Text(*read).contains(
        QStringLiteral("The board shows the results to those who voted, and to everyone once the poll is closed.")));
    // Previous goes back through the first poll to the messages.
    read->CmPreviousMessage();
    read->CmPreviousMessage();
    // A poll has no message header, so -1 stands in for null and the comparison fails instead of
    // dereferencing it.
    EXPECT_EQ(read->Header() != nullptr ? read->Header()->Number : -1, 2);
    EXPECT_EQ(ReadFrame()->windowTitle(), QStringLiteral("General: Message # 2"));

    // The first voter is the user's name, the second the alias Rawhide in small letters, so the
    // match must ignore case.
    for (const std::string voter : {"JOHN DOE", "rawhide"}) {
        ClosePacket();
        Load(TodaysBoard(voter));
        TMessagesWindow* list = OpenList(Area("General"));
        // Row 3 is "Secret?", after two messages and the first poll.
        TReadWindow* secret = Read(list, 3);
        ASSERT_NE(secret, nullptr);
        EXPECT_TRUE(Text(*secret).contains(QStringLiteral("2 ballots in the packet."))) << voter;
        EXPECT_TRUE(Text(*secret).split(u'\n')[2].startsWith(QStringLiteral("  1. Yes  1  "))) << voter;
    }
}

TEST_F(VotesWindowTest, AllListsTheAreasTheBoardDoesNotSendMarked) {
    Load(TodaysBoard());
    MakeAreaList();
    // General counts 2: its polls and ballots are not added to its messages.
    EXPECT_EQ(AreaLines(), QStringList({"General\t2"})) << "Active: the areas with messages";
    areaWindow_->ToggleActiveOnly();
    EXPECT_EQ(AreaLines(),
              QStringList({"Dropped\t0 (not subscribed)", "General\t2", "Personal\t0", "Replies\t0", "Sent Empty\t0"}));
}

// The commands that queue votes and area changes, on the windows in front of the MDI client.
class BoardCommandsTest : public VotesWindowTest {
protected:
    // The commands act on the active subwindow, so each test must call this before it asks about a
    // command. The assertion catches an activation that did not take effect.
    void Activate(QWidget& window) {
        Client()->setActiveSubWindow(ChildFrame(window));
        ASSERT_EQ(Client()->activeSubWindow(), ChildFrame(window));
    }
    // Refers to the model's own queue, so each call shows its present state.
    const std::vector<packet::QueuedVote>& Votes() const { return model_->Replies().QueuedVotes(); }
    void SetUp() override {
        VotesWindowTest::SetUp();
        commands_.emplace(Client(), packets_);  // the MDI client is made by the set-up
    }
    // Optional because the commands need the MDI client, which does not exist yet when the fixture
    // is constructed.
    std::optional<BoardCommands> commands_;
};

TEST_F(BoardCommandsTest, VotesOnTheMessageReadAreQueuedReplacedAndTakenBack) {
    Load(TodaysBoard());
    TReadWindow* read = ReadMessage(Area("General"), 1);
    ASSERT_NE(read, nullptr);
    Activate(*read);
    // Voting is open for a message, while answering needs a poll in the window; the two kinds of
    // command exclude each other.
    EXPECT_TRUE(commands_->IsCommandEnabled(cm::VoteUp) && commands_->IsCommandEnabled(cm::VoteDown));
    EXPECT_FALSE(commands_->IsCommandEnabled(cm::AnswerPoll)) << "no poll shown";
    commands_->Handle(cm::VoteUp);
    ASSERT_EQ(Votes().size(), 1u);
    EXPECT_EQ(Votes()[0].kind, packet::VoteKind::Up);
    EXPECT_EQ(Votes()[0].inReplyTo, "<m@x>");
    EXPECT_EQ(Votes()[0].conference, 1);
    EXPECT_EQ(Votes()[0].subject, "Hello");
    // The user's own vote is added as a note and not counted in: the tally stays at 2 up, 1 down
    // until the vote has been sent.
    EXPECT_EQ(Labelled(*read, QStringLiteral("Votes:"))->text, QStringLiteral("2 up, 1 down; yours up, to send"));
    commands_->Handle(cm::VoteDown);  // replaces the up-vote
    ASSERT_EQ(Votes().size(), 1u);
    EXPECT_EQ(Votes()[0].kind, packet::VoteKind::Down);
    commands_->Handle(cm::VoteDown);  // the same again: taken back
    EXPECT_TRUE(Votes().empty());
    EXPECT_EQ(Labelled(*read, QStringLiteral("Votes:"))->text, QStringLiteral("2 up, 1 down"));
    // None of the votes above may ask or report anything.
    EXPECT_TRUE(dialogs_.Of(ui::Request::Kind::MessageBox).empty());

    // A message without a Message-ID: the board's reason in a box, nothing queued.
    ClosePacket();
    // The ballot is there so that the packet has voting data and the command is available; message
    // 1 lacks only the Message-ID that a vote has to refer to.
    PacketBuilder builder("VERT");
    builder.Conference(1, "General")
        .Message({.number = 1, .subject = "No id"})
        .Message({.number = 2, .status = 'V', .voting = {"[vote:<v@x>]", "UpVote = true", "In-Reply-To: <m@x>"}})
        .ToReader({"AREA 1 a"});
    Load(builder);
    read = ReadMessage(Area("General"), 1);
    Activate(*read);
    commands_->Handle(cm::VoteUp);
    EXPECT_TRUE(Votes().empty());
    ASSERT_EQ(dialogs_.Of(ui::Request::Kind::MessageBox).size(), 1u);
    EXPECT_TRUE(dialogs_.Of(ui::Request::Kind::MessageBox)[0].text.contains(QStringLiteral("Message-ID")));

    // Without VOTING.DAT the board takes no votes: the commands wait.
    ClosePacket();
    Load(Standard());
    read = ReadMessage(Area("Main Board"), 6);
    Activate(*read);
    EXPECT_FALSE(commands_->IsCommandEnabled(cm::VoteUp));
    EXPECT_FALSE(commands_->IsCommandEnabled(cm::SubscribeArea));
}

TEST_F(BoardCommandsTest, APollIsAnsweredWithNoMoreAnswersThanItAllows) {
    Load(TodaysBoard());
    TMessagesWindow* list = OpenList(Area("General"));
    TReadWindow* read = Read(list, 2);  // "Which editor?": up to two answers
    ASSERT_NE(read->HeaderBand().ShownPoll(), nullptr);
    Activate(*read);
    EXPECT_FALSE(commands_->IsCommandEnabled(cm::VoteUp)) << "a poll is answered, not voted on";
    ASSERT_TRUE(commands_->IsCommandEnabled(cm::AnswerPoll));
    dialogs_.dialogs.push_back([](QDialog& dialog) {
        // The cast to a reference throws if another dialog opens, so the callback cannot go on
        // with the wrong one.
        auto& answer = dynamic_cast<PollAnswerDlg&>(dialog);
        QPushButton* ok = answer.ButtonBox()->button(QDialogButtonBox::Ok);
        EXPECT_FALSE(ok->isEnabled()) << "no answer chosen yet";
        // Two answers reach the limit and block the remaining box, taking one back frees it, and
        // choosing it again leaves answers 0 and 2 for OK.
        answer.AnswerBox(0)->click();
        answer.AnswerBox(2)->click();
        EXPECT_FALSE(answer.AnswerBox(1)->isEnabled()) << "two chosen: the third waits";
        answer.AnswerBox(2)->click();
        EXPECT_TRUE(answer.AnswerBox(1)->isEnabled());
        answer.AnswerBox(2)->click();
        ok->click();
    });
    commands_->Handle(cm::AnswerPoll);
    ASSERT_EQ(Votes().size(), 1u);
    EXPECT_EQ(Votes()[0].kind, packet::VoteKind::Answers);
    // Answers 0 and 2 set bits 0 and 2, giving 0b101. The window counts from one and shows the
    // same choice as 1, 3.
    EXPECT_EQ(Votes()[0].answers, 0b101);
    EXPECT_EQ(Votes()[0].inReplyTo, "<p@x>");
    EXPECT_TRUE(Text(*read).contains(QStringLiteral("Your answers, to send with the replies: 1, 3.")));
    // Asked again, the dialog shows the queued answers; Cancel keeps them.
    dialogs_.dialogs.push_back([](QDialog& dialog) {
        auto& answer = dynamic_cast<PollAnswerDlg&>(dialog);
        EXPECT_EQ(answer.Chosen(), (std::vector<int>{0, 2}));
        dialog.reject();
    });
    commands_->Handle(cm::AnswerPoll);
    EXPECT_EQ(Votes().size(), 1u);

    // "Secret?" takes one answer: a choice replaces the other.
    read->CmNextMessage();
    dialogs_.dialogs.push_back([](QDialog& dialog) {
        auto& answer = dynamic_cast<PollAnswerDlg&>(dialog);
        answer.AnswerBox(0)->click();
        answer.AnswerBox(1)->click();
        EXPECT_EQ(answer.Chosen(), (std::vector<int>{1}));
        answer.ButtonBox()->button(QDialogButtonBox::Ok)->click();
    });
    commands_->Handle(cm::AnswerPoll);
    ASSERT_EQ(Votes().size(), 2u);
    // Only bit 1 is set, as the second click replaced the first choice. The vote joins the queue
    // after the one for the other poll.
    EXPECT_EQ(Votes()[1].answers, 0b10);
    EXPECT_EQ(Votes()[1].inReplyTo, "<q@x>");
}

TEST_F(BoardCommandsTest, TheAreaListQueuesSubscriptionsDropsAndResets) {
    Load(TodaysBoard());
    auto* areas = new TMsgAreaWindow(nullptr, QString(), listFont_, Client(), packets_);
    // The subwindow takes over the area window, and WA_DeleteOnClose lets closing the frame delete
    // both.
    QMdiSubWindow* frame = Client()->addSubWindow(areas);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    Activate(*areas);
    // Areas without messages are hidden at first; "Dropped" and "Personal" need a row before they
    // can be selected.
    areas->ToggleActiveOnly();
    // Goes from the name to the area and from there to its row, because the list's order differs
    // from the order of the areas.
    auto select = [&](const std::string& name) { areas->AreaList->SelectRow(areas->AreaList->RowOfArea(Area(name))); };
    auto line = [&](const std::string& name) {
        return areas->AreaList->LineText(areas->AreaList->RowOfArea(Area(name)));
    };
    // A reference, so it follows each change in the queue through the rest of the test.
    const std::vector<packet::AreaChange>& changes = model_->Replies().AreaChanges();

    select("Dropped");
    EXPECT_TRUE(commands_->IsCommandEnabled(cm::SubscribeArea));
    EXPECT_FALSE(commands_->IsCommandEnabled(cm::DropArea)) << "the board does not send it";
    commands_->Handle(cm::SubscribeArea);
    // The 2 is the conference number of "Dropped", not its row; the empty optional is the count
    // that only a reset carries.
    EXPECT_EQ(changes, (std::vector<packet::AreaChange>{{packet::AreaChangeKind::Subscribe, 2, std::nullopt}}));
    EXPECT_EQ(line("Dropped"), QStringLiteral("Dropped\t0 (not subscribed) (to subscribe)"));
    commands_->Handle(cm::SubscribeArea);
    EXPECT_TRUE(changes.empty()) << "again: taken back";
    EXPECT_EQ(line("Dropped"), QStringLiteral("Dropped\t0 (not subscribed)"));

    select("General");
    EXPECT_FALSE(commands_->IsCommandEnabled(cm::SubscribeArea));
    commands_->Handle(cm::DropArea);
    // Queued before the reset is handled, since the command opens a dialog that asks for a number.
    // The 50 set here must arrive in the queued change.
    dialogs_.dialogs.push_back([](QDialog& dialog) {
        auto* count = dialog.findChild<QSpinBox*>();
        ASSERT_NE(count, nullptr);
        count->setValue(50);
        dialog.accept();
    });
    commands_->Handle(cm::ResetArea);
    // A drop and a reset of the same area stand side by side; neither replaces the other.
    EXPECT_EQ(changes, (std::vector<packet::AreaChange>{{packet::AreaChangeKind::Drop, 1, std::nullopt},
                                                        {packet::AreaChangeKind::Reset, 1, 50u}}));
    EXPECT_EQ(line("General"), QStringLiteral("General\t2 (to drop) (to reset)"));
    // A reset asked again offers to take the queued one back.
    dialogs_.answers.push_back(ui::Answer::Yes);
    commands_->Handle(cm::ResetArea);
    EXPECT_EQ(changes, (std::vector<packet::AreaChange>{{packet::AreaChangeKind::Drop, 1, std::nullopt}}));

    // This area is not one of the conferences the packet declares, so there is nothing to
    // subscribe to, drop or reset.
    select("Personal");
    for (const int command : {cm::SubscribeArea, cm::DropArea, cm::ResetArea}) {
        EXPECT_FALSE(commands_->IsCommandEnabled(command)) << command;
    }
}

TEST_F(BoardCommandsTest, ReplyByNetmailWritesPrivatelyToTheSenderAtTheSendersBoard) {
    // The two messages differ in SenderNetAddr: only the first has one, and that is what makes a
    // reply by netmail possible. "E-Mail" is conference 0 and the area the reply must go to.
    PacketBuilder builder("VERT");
    builder.User("JOHN DOE")
        .Conference(0, "E-Mail")
        .Conference(1, "General")
        .Message({.number = 1, .from = "Digital Man", .subject = "Hello", .headers = {"SenderNetAddr: VERT/TL-QWK"}})
        .Message({.number = 2, .from = "Local User", .subject = "Here"})
        .ToReader({"AREA 0 a", "AREA 1 a"});
    Load(builder);
    TReadWindow* read = ReadMessage(Area("General"), 2);
    Activate(*read);
    EXPECT_FALSE(commands_->IsCommandEnabled(cm::ReplyByNetmail)) << "a sender of this board";
    read->CmPreviousMessage();
    ASSERT_EQ(read->MessageNumber(), 1);
    ASSERT_TRUE(commands_->IsCommandEnabled(cm::ReplyByNetmail));
    dialogs_.dialogs.push_back([](QDialog& dialog) {
        // The recipient joins the sender's name and net address with @. Box 313 must be checked,
        // which makes the reply private.
        EXPECT_EQ(ui::FindControl<QComboBox>(&dialog, 315)->currentText().trimmed(),
                  QStringLiteral("Digital Man@VERT/TL-QWK"));
        EXPECT_EQ(ui::FindControl<QComboBox>(&dialog, 324)->currentText(), QStringLiteral("E-Mail"));
        EXPECT_TRUE(ui::FindControl<QCheckBox>(&dialog, 313)->isChecked());
        EXPECT_EQ(ui::FindControl<QLineEdit>(&dialog, 312)->text().trimmed(), QStringLiteral("RE: Hello"));
        dialog.reject();
    });
    commands_->Handle(cm::ReplyByNetmail);
    // One dialog was run, so the expectations in the callback were really evaluated.
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::RunDialog).size(), 1u);
}

TEST_F(BoardCommandsTest, QueuedVotesStandInRepliesAndDeleteTakesThemBack) {
    Load(TodaysBoard());
    TReadWindow* read = ReadMessage(Area("General"), 1);
    Activate(*read);
    commands_->Handle(cm::VoteUp);
    read->CmNextMessage();
    // The first step goes to message 2 and this one crosses into the polls.
    read->CmNextMessage();  // "Which editor?"
    dialogs_.dialogs.push_back([](QDialog& dialog) {
        auto& answer = dynamic_cast<PollAnswerDlg&>(dialog);
        answer.AnswerBox(0)->click();
        answer.AnswerBox(2)->click();
        dialog.accept();
    });
    commands_->Handle(cm::AnswerPoll);
    ASSERT_EQ(Votes().size(), 2u);

    // "Replies" has no reply, but its two votes: listed, and opened.
    MakeAreaList();
    EXPECT_TRUE(AreaLines().contains(QStringLiteral("Replies\t2"))) << AreaLines().join(u'|').toStdString();
    TMessagesWindow* list = OpenList(Replies());
    EXPECT_EQ(
        Lines(*list->MessageList()),
        // The first cell: "Replies" lists each reply's area, none for a vote.
        QStringList({"\t \tVote\t\tJOHN DOE\t\tUp: Hello", "\t \tVote\t\tJOHN DOE\t\tAnswers 1, 3: Which editor?"}));
    read = Read(list, 0);
    // A queued vote is shown in the read window without being a message, so the band hands out the
    // vote itself.
    ASSERT_NE(read->HeaderBand().ShownQueuedVote(), nullptr);
    EXPECT_EQ(ReadFrame()->windowTitle(), QStringLiteral("Replies: Vote"));
    EXPECT_EQ(read->HeaderBand().Texts().front().text, QStringLiteral("1  of  2"));
    EXPECT_TRUE(Text(*read).startsWith(QStringLiteral("Your vote: up, on \"Hello\".")));
    ASSERT_TRUE(read->Buttons().DeleteButton()->isEnabled());
    // A vote can be deleted here but has no text that could be edited.
    EXPECT_FALSE(read->Buttons().EditButton()->isEnabled());

    read->Buttons().DeleteButton()->click();  // the box's Yes
    ASSERT_EQ(Votes().size(), 1u);
    EXPECT_EQ(Votes()[0].kind, packet::VoteKind::Answers);
    // Lets pending window events finish before the read window is looked up again; from here on
    // the test asks ReadWindow() and no longer uses read.
    Settle();
    ASSERT_NE(ReadWindow(), nullptr);
    // The addresses are compared: after the removal the poll answer has moved to the front of the
    // queue, and the window must show that entry in its present place.
    EXPECT_EQ(ReadWindow()->HeaderBand().ShownQueuedVote(), &Votes()[0]) << "on to the next one";
    ReadWindow()->Buttons().DeleteButton()->click();
    EXPECT_TRUE(Votes().empty());
    Settle();
    EXPECT_EQ(ReadWindow(), nullptr) << "none left";
}

// The open packet's commands answer these for the window in front.
TEST_F(BoardCommandsTest, ThePacketsCommandsCarryThemOut) {
    Load(TodaysBoard());
    TReadWindow* read = ReadMessage(Area("General"), 1);
    Activate(*read);
    // A second way to the same commands: it is built on the same client and packets, so its vote
    // lands in the queue that Votes() reads.
    FindCommands packetCommands(Client(), packets_, listFont_);
    for (const int command : {cm::VoteUp, cm::VoteDown, cm::AnswerPoll, cm::SubscribeArea, cm::DropArea, cm::ResetArea,
                              cm::ReplyByNetmail}) {
        EXPECT_TRUE(packetCommands.HasCommand(command)) << command;
    }
    EXPECT_TRUE(packetCommands.IsCommandEnabled(cm::VoteDown));
    // HasCommand was true for this one too: it tells that the command is known here, while
    // IsCommandEnabled depends on the window in front, which shows a message and no poll.
    EXPECT_FALSE(packetCommands.IsCommandEnabled(cm::AnswerPoll));
    packetCommands.Handle(cm::VoteDown);
    ASSERT_EQ(Votes().size(), 1u);
    EXPECT_EQ(Votes()[0].kind, packet::VoteKind::Down);
}

}  // namespace
}  // namespace browse_testing
