// The user's filter and the stars in the browsing windows: hidden messages
// left out of the lists and of Next and Previous, counted on the area list's
// "Hidden by filter" line that lists them; marked ones in the link colour;
// the star column following the archive.
#include <QPalette>
#include <string>
#include <tuple>
#include <vector>

#include "archive/Archive.h"
#include "archive/PacketImport.h"
#include "browse/ArchiveResultsWindow.h"
#include "browse/BrowseFixture.h"
#include "browse/SearchResultsWindow.h"
#include "model/ArchiveMarks.h"
#include "platform/Settings.h"

namespace {

using archive::FilterAction;
using archive::FilterField;
using browse_testing::BrowseTest;
using browse_testing::PacketBuilder;

// Runs the real browsing windows on one small packet while a second handle on the archive writes
// rules and stars beside them. A rule or star written through archive_ reaches a packet when it is
// loaded afterwards. For a packet already open, the tests go through packets_ (ChangeFilter,
// ChangeStar, ChangeReadMarks), which brings the open windows up to date.
class FilterViewTest : public BrowseTest {
protected:
    // The base comes first so that its MDI client exists. If the archive does not open, the fatal
    // failure keeps the test body from running.
    void SetUp() override {
        BrowseTest::SetUp();
        ASSERT_TRUE(archive_.Open(archive::DefaultPath()).ok());
    }
    // The test that loops over the threads setting ends with it at 1. TearDown also runs after an
    // ASSERT has left a test early, so the setting is put back here and not at the end of that
    // test.
    void TearDown() override {
        settings::Write(settings::ShowThreads, 0);
        BrowseTest::TearDown();
    }

    // "Main" 1-5, where 2 answers 1 and 4 answers 2; "Chat" 6 (personal), 7;
    // "Troll Den" 8, all the troll's.
    static PacketBuilder Board() {
        PacketBuilder builder("MYBBS");
        builder.User("JOHN DOE");
        builder.Conference(1, "Main");
        builder.Message({.number = 1, .from = "ANNE", .subject = "Start"});
        builder.Message({.number = 2, .from = "TROLL KING", .subject = "Re: Start", .reference = 1});
        builder.Message({.number = 3, .from = "BOB", .subject = "Politics today"});
        builder.Message({.number = 4, .from = "ANNE", .subject = "Re: Start", .reference = 2});
        builder.Message({.number = 5, .from = "CAROL", .subject = "Last"});
        builder.Conference(2, "Chat");
        // The personal flag lists 6 in Personal as well as in Chat. With the troll's messages
        // hidden the count is therefore 4 and not 3: 2, 6, 8, and 6 once more.
        builder.Message({.number = 6, .to = "JOHN DOE", .from = "TROLL KING", .subject = "Hi", .personal = true});
        builder.Message({.number = 7, .from = "BOB", .subject = "Tea"});
        builder.Conference(3, "Troll Den");
        builder.Message({.number = 8, .from = "TROLL KING", .subject = "Mine"});
        return builder;
    }

    // Only writes the rule to the archive; a packet that is already loaded does not notice until
    // ChangeFilter. The ASSERT leaves this helper alone, so a test goes on after a failed rule.
    void Rule(const archive::FilterRule& rule) { ASSERT_TRUE(archive_.AddFilter(rule).ok()); }

    // The numbers in the order of the rows, joined by single blanks, so one comparison checks both
    // what is listed and how it is sorted. A list without rows gives an empty string.
    static std::string Numbers(const MessageListView* list) {
        std::string out;
        for (int row = 0; row < list->Count(); ++row)
            out += (out.empty() ? "" : " ") + std::to_string(list->KeyAt(row)->number);
        return out;
    }

    archive::Archive archive_;
};

TEST_F(FilterViewTest, HiddenMessagesAreLeftOutOfTheListsAndOfNextAndPrevious) {
    // The pattern is in small letters and the sender in capitals, so the test also needs the match
    // to ignore case.
    Rule({.field = FilterField::From, .pattern = "troll king"});
    for (const bool threads : {false, true}) {
        SCOPED_TRACE(threads ? "threads" : "no threads");
        settings::Write(settings::ShowThreads, threads ? 1 : 0);
        // The packet is loaded anew in each pass, after the setting is written; the rule stays in
        // the archive from before the loop and is applied again by this load.
        Load(Board());
        TMessagesWindow* list = OpenList(Area("Main"));
        // With threads, 4 stands alone once the message it answers is hidden.
        EXPECT_EQ(Numbers(list->MessageList()), "1 3 4 5");
        EXPECT_EQ(list->MessageList()->DepthAt(2), 0);
        TReadWindow* read = Read(list, 0);
        ASSERT_NE(read, nullptr);
        std::vector<std::int32_t> walked{read->MessageNumber()};
        for (int step = 0; step < 3; ++step) {
            read->CmNextMessage();
            walked.push_back(read->MessageNumber());
            // The first header text gives the place among the shown messages: the first step reads
            // "2  of  4", though the area holds five messages.
            EXPECT_EQ(read->HeaderBand().Texts().front().text, QStringLiteral("%1  of  4").arg(step + 2));
        }
        EXPECT_EQ(walked, (std::vector<std::int32_t>{1, 3, 4, 5}));
        // On past "Troll Den", whose every message is hidden, to "Chat" (wrapping round), without 6.
        read->CmNextMessage();
        EXPECT_EQ(read->AreaIndex(), Area("Chat"));
        EXPECT_EQ(read->MessageNumber(), 7);
        read->CmPreviousMessage();
        EXPECT_EQ(read->AreaIndex(), Area("Main"));
        EXPECT_EQ(read->MessageNumber(), 5);
        // The frames delete themselves on close, but only by a deferred deletion. Settle carries
        // it out before the packet goes, so the next pass finds no window left from this one.
        read->CloseWindow();
        list->CloseWindow();
        Settle();
        ClosePacket();
    }
}

TEST_F(FilterViewTest, MarkedMessagesShowInTheLinkColour) {
    // Matches "Politics today", so a pattern may be a part of the subject and differ in case. With
    // Mark as its action the rule leaves the message in the list.
    Rule({.field = FilterField::Subject, .pattern = "politics", .action = FilterAction::Mark});
    Load(Board());
    TMessagesWindow* list = OpenList(Area("Main"));
    MessageListView* view = list->MessageList();
    ASSERT_EQ(Numbers(view), "1 2 3 4 5") << "marked, not hidden";
    for (int row = 0; row < view->Count(); ++row) {
        const bool marked = view->KeyAt(row)->number == 3;
        EXPECT_EQ(view->IsMarked(row), marked) << row;
        const QModelIndex cell =
            view->Messages().index(row, MessageListModel::kSubject);
        const QVariant colour = cell.data(Qt::ForegroundRole);
        // An unmarked row answers the role with an invalid value, which leaves the colour to the
        // view; only row 2, message 3, brings one of its own.
        EXPECT_EQ(colour.isValid(), marked) << row;
        if (marked) {
            EXPECT_EQ(colour.value<QBrush>().color(), view->palette().color(QPalette::Link));
        }
    }
}

TEST_F(FilterViewTest, TheAreaListCountsTheHiddenAndGoToListsThem) {
    Load(Board());
    // No rule: no line, as before.
    MakeAreaList();
    EXPECT_EQ(AreaLines(), (QStringList{"Chat\t2", "Main\t5", "Personal\t1", "Troll Den\t1"}));

    Rule({.field = FilterField::From, .pattern = "troll king"});
    // The rule is in the archive by now, but the packet was loaded without it, so a list opened at
    // this point still has all five messages.
    TMessagesWindow* list = OpenList(Area("Main"));
    ASSERT_EQ(Numbers(list->MessageList()), "1 2 3 4 5") << "judged when made";
    packets_.ChangeFilter();
    EXPECT_EQ(Numbers(list->MessageList()), "1 3 4 5") << "the open list follows the rules";
    // The line comes last, whatever the order of the names; "New" counts the unread among them.
    EXPECT_EQ(AreaLines(), (QStringList{"Chat\t2", "Main\t5", "Personal\t1", "Troll Den\t1", "Hidden by filter\t4"}));
    AreaListView& areas = *areaWindow_->AreaList;
    const int last = areas.RowCount() - 1;
    EXPECT_EQ(areas.LineText(last, true), "Hidden by filter\t4\t4");
    // Setting the field on the record tells no window. The empty change passed to ChangeReadMarks
    // does that, and the unread count of the line falls from 4 to 3.
    model_->Cursors().FindMessage(Area("Troll Den"), 8)->Read = 1;
    packets_.ChangeReadMarks([](packet::MessageData&) {});
    EXPECT_EQ(areas.LineText(last, true), "Hidden by filter\t4\t3");

    // Go To on it lists them, with their areas, to be read.
    areas.SelectRow(last);
    areaWindow_->GoToButton->click();
    ASSERT_NE(mdi_->activeSubWindow(), nullptr);
    auto* hidden = qobject_cast<SearchResultsWindow*>(mdi_->activeSubWindow()->widget());
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(mdi_->activeSubWindow()->windowTitle(), "Hidden by filter: 4");
    QStringList shown;
    // Each entry is the first column, the area's name, with the message number after it. The area
    // is needed because 6 is listed twice, under Chat and under Personal.
    for (int row = 0; row < hidden->Results()->Count(); ++row) {
        shown << hidden->Results()->LineText(row).section(u'\t', 0, 0) + u' ' +
                     QString::number(hidden->Results()->KeyAt(row)->number);
    }
    EXPECT_EQ(shown, (QStringList{"Main 2", "Chat 6", "Troll Den 8", "Personal 6"}));
    // Nothing was selected by the test, so this reads the first hit, 2. A hidden message can still
    // be opened from this list.
    hidden->ReadSelectedHit();
    ASSERT_NE(ReadWindow(), nullptr);
    EXPECT_EQ(ReadWindow()->MessageNumber(), 2);
    EXPECT_EQ(areaWindow_->EnterMessageArea(), 0) << "no new message in the line of the hidden";

    // Without the rule the line goes again.
    ASSERT_TRUE(archive_.RemoveFilter(archive_.Filters()->front().id).ok());
    packets_.ChangeFilter();
    EXPECT_EQ(AreaLines(), (QStringList{"Chat\t2", "Main\t5", "Personal\t1", "Troll Den\t1"}));
    EXPECT_EQ(Numbers(list->MessageList()), "1 2 3 4 5");
}

// The star column: the archive's stars when the list opens (those of an
// earlier packet among them), then each star given or taken away.
TEST_F(FilterViewTest, TheStarColumnFollowsTheArchive) {
    // The same board, conferences and numbers as the packet loaded below, so a star given to a
    // message of this one belongs to its counterpart there too.
    auto earlier = Open(Board(), "EARLIER.QWK");
    ASSERT_TRUE(archive::ImportPacket(archive_, *earlier).ok());
    ASSERT_TRUE(archive_.SetStarred(archive_.Find("MYBBS", 1, 3)->id, true).ok());
    // The earlier packet is let go before the new one is loaded, so the star seen below can only
    // come from the archive.
    earlier.reset();

    Load(Board());
    TMessagesWindow* list = OpenList(Area("Main"));
    MessageListView* view = list->MessageList();
    // Takes view by reference because the pointer is set to another list at the end of the test; a
    // copy would still point at the closed one.
    auto starred = [&view] {
        std::vector<std::int32_t> numbers;
        for (int row = 0; row < view->Count(); ++row) {
            if (view->IsStarred(row)) numbers.push_back(view->KeyAt(row)->number);
        }
        return numbers;
    };
    EXPECT_EQ(starred(), std::vector<std::int32_t>{3});
    const QModelIndex star = view->Messages().index(2, MessageListModel::kStar);
    EXPECT_EQ(star.data().toString(), QString(MessageListModel::kStarMark));
    EXPECT_EQ(view->LineText(2), QString(u' ') + "\t3\t01-15-24\tBOB\tALL\tPolitics today") << "the star stands apart";

    // Both changes go through packets_ while the list is open: 5 gains a star and 3 loses the one
    // it had from the archive, without the list being opened again.
    packets_.ChangeStar(*model_->Cursors().FindMessage(Area("Main"), 5), true);
    packets_.ChangeStar(*model_->Cursors().FindMessage(Area("Main"), 3), false);
    EXPECT_EQ(starred(), std::vector<std::int32_t>{5});
    // A click on a star cell gives the star in the archive (this packet's messages archived now), or takes it away.
    ASSERT_TRUE(archive::ImportPacket(archive_, *model_).ok());
    // Gives the list a known size before the cells are measured, as the clicks below aim at
    // positions on the screen.
    ListFrame(Area("Main"))->resize(700, 300);
    QApplication::processEvents();
    const auto clickStar = [&view](int row) {
        const QRect cell = view->visualRect(view->Messages().index(row, MessageListModel::kStar));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    };
    clickStar(0);
    EXPECT_EQ(starred(), (std::vector<std::int32_t>{1, 5}));
    EXPECT_TRUE(archive_.Find("MYBBS", 1, 1)->starred);
    // The same cell again: the click turns the star round, in the list and in the archive alike.
    clickStar(0);
    EXPECT_EQ(starred(), std::vector<std::int32_t>{5});
    EXPECT_FALSE(archive_.Find("MYBBS", 1, 1)->starred);
    EXPECT_TRUE(dialogs_.Of(ui::Request::Kind::MessageBox).empty());
    // A list opened now shows the same.
    list->CloseWindow();
    // Without this the closed list could still be in the client when the next one is looked up by
    // its area.
    Settle();
    EXPECT_EQ(Numbers(OpenList(Area("Main"))->MessageList()), "1 2 3 4 5");
    view = TMessagesWindow::Of(Client(), Area("Main"))->MessageList();
    EXPECT_EQ(starred(), std::vector<std::int32_t>{5});
}

// The area list's "Starred" line counts the board's starred messages of
// every archived packet and lists them.
TEST_F(FilterViewTest, TheAreaListsStarredLineListsTheBoardsStars) {
    // Conference 9 does not exist in the packet loaded later, so this star can be reached only
    // through the "Starred" line and not through an area of the packet.
    auto earlier = Open(PacketBuilder("MYBBS").Conference(9, "Old Area").Message({.number = 90, .subject = "Gone by"}),
                        "EARLIER.QWK");
    ASSERT_TRUE(archive::ImportPacket(archive_, *earlier).ok());
    auto other = Open(PacketBuilder("OTHER").Conference(1, "Main").Message({.number = 1, .subject = "Elsewhere"}),
                      "OTHER.QWK");
    ASSERT_TRUE(archive::ImportPacket(archive_, *other).ok());
    for (const auto& [board, conference, number] : {std::tuple{"MYBBS", 9, 90}, std::tuple{"OTHER", 1, 1}}) {
        ASSERT_TRUE(archive_.SetStarred(archive_.Find(board, conference, number)->id, true).ok());
    }
    earlier.reset();
    other.reset();

    Load(Board());
    ASSERT_TRUE(archive::ImportPacket(archive_, *model_).ok());
    Rule({.board = "", .field = FilterField::From, .pattern = "troll king"});
    MakeAreaList();
    // After the areas, before the hidden; the other board's star is not counted.
    EXPECT_EQ(AreaLines(), (QStringList{"Chat\t2", "Main\t5", "Personal\t1", "Troll Den\t1", "Starred\t1",
                                        "Hidden by filter\t4"}));
    AreaListView& areas = *areaWindow_->AreaList;
    // The rows are Chat 0, Main 1, Personal 2, Troll Den 3, Starred 4. The selection is put just
    // above the line whose count changes, to show that the update does not move it.
    areas.SelectRow(3);
    packets_.ChangeStar(*model_->Cursors().FindMessage(Area("Main"), 5), true);
    EXPECT_EQ(areas.LineText(4), "Starred\t2");
    EXPECT_EQ(areas.SelectedArea(), Area("Troll Den")) << "the selection stays";
    packets_.ChangeStar(*model_->Cursors().FindMessage(Area("Main"), 5), false);
    // With the "New" column asked for, this line ends in an empty field: it has no count of unread
    // messages.
    EXPECT_EQ(areas.LineText(4, true), "Starred\t1\t");

    areas.SelectRow(4);
    areaWindow_->GoToButton->click();
    ASSERT_NE(mdi_->activeSubWindow(), nullptr);
    auto* shown = qobject_cast<ArchiveResultsWindow*>(mdi_->activeSubWindow()->widget());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(mdi_->activeSubWindow()->windowTitle(), "Starred Messages: 1");
    ASSERT_EQ(shown->Found().size(), 1u);
    // The one message listed is not in the open packet at all, which is why the line opens the
    // archive's results window and not the packet's.
    EXPECT_EQ(shown->Found()[0].subject, "Gone by");
}

}  // namespace
