// Reading a day's mail: Next Unread and Space through the messages not read
// yet, across areas; unread lines in bold; where the focus goes as the read
// window opens and closes.
#include <QApplication>
#include <QFont>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "BrowseFixture.h"
#include "browse/AreaLines.h"
#include "browse/AreaSelector.h"
#include "browse/MessageTextBox.h"
#include "ui/Commands.h"

namespace browse_testing {
namespace {

using Stop = std::pair<std::string, std::int32_t>;  // area name, message number

// Fixture for tests that open real windows and compare stops, flags, fonts and focus. Where and
// Bold only read state, while MarkRead prepares it, so each test calls MarkRead after Load and
// before it opens a window.
class ReadingFlowTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        mdi_->activateWindow();
        // Qt reports a focus widget only while one of the application's windows is active. A fatal
        // failure here also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(mdi_.get()));
    }
    Stop Where(const TReadWindow* window) const {
        return {model_->Areas().GetArea(window->AreaIndex())->Name, window->MessageNumber()};
    }
    // Sets the flag straight on the stored message, without opening it. The result of Find is
    // dereferenced unchecked, so the number must exist in that area.
    void MarkRead(const std::string& area, std::int32_t number) { model_->Areas().Find(Area(area), number)->Read = 1; }
    std::vector<ui::Request> Boxes() const { return dialogs_.Of(ui::Request::Kind::MessageBox); }
    // Asks the model for its font instead of looking at pixels. A row without a font of its own
    // yields a default QFont, which counts as not bold unless the application font is.
    static bool Bold(const MessageListView& list, int row) {
        const QModelIndex index = list.Messages().index(row, MessageListModel::kSubject);
        return index.data(Qt::FontRole).value<QFont>().bold();
    }
};

// Main Board 7 is still unread when the walk starts at 8, yet the first stop is Personal 7: the
// search goes on to the next area before it would turn back to earlier lines.
TEST_F(ReadingFlowTest, NextUnreadSkipsWhatIsReadAcrossAreasInTheSelectorsOrderThenSaysAllIsRead) {
    Load(Standard());
    MarkRead("alpha chat", 5);
    MarkRead("Main Board", 6);
    MarkRead("Zeta Talk", 2);
    TReadWindow* window = ReadMessage(Area("Main Board"), 8);
    // Main Board 7 is in "Personal" too: read there is read here, and not shown twice.
    const std::vector<Stop> walk = {{"Personal", 7}, {"Zeta Talk", 1}, {"Zeta Talk", 3}, {"alpha chat", 4}};
    for (const Stop& stop : walk) {
        window->CmNextUnread();
        EXPECT_EQ(Where(window), stop);
        EXPECT_EQ(window->Buttons().Selector()->currentText().toStdString(), stop.first);
    }
    EXPECT_EQ(model_->Areas().Find(Area("Main Board"), 7)->Read, 1);
    EXPECT_TRUE(Boxes().empty());
    // The fifth call finds nothing. Since no box was up before it, the single one counted below
    // must come from this call.
    window->CmNextUnread();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("Every message of the packet has been read."));
    EXPECT_EQ(Where(window), Stop("alpha chat", 4)) << "nothing left: the message stays";
}

// With 4 marked and 2 open, 1 and 3 are left. The search goes forward to 3, then passes over 4 and
// starts again at the top with 1.
TEST_F(ReadingFlowTest, NextUnreadWrapsRoundToTheLinesBeforeTheShownMessage) {
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Only");
    for (int i = 0; i < 4; ++i) builder.Message({.subject = "M" + std::to_string(i + 1)});
    Load(builder);
    MarkRead("Only", 4);
    TReadWindow* window = ReadMessage(Area("Only"), 2);
    window->CmNextUnread();
    EXPECT_EQ(Where(window), Stop("Only", 3));
    window->CmNextUnread();
    EXPECT_EQ(Where(window), Stop("Only", 1));
}

TEST_F(ReadingFlowTest, SpacePagesDownAndAtTheEndGoesOnToTheNextUnread) {
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Long");
    std::vector<std::string> lines;
    // Long enough to need several pages; the loop below depends on a scroll range.
    for (int i = 0; i < 200; ++i) lines.push_back("line " + std::to_string(i));
    builder.Message({.subject = "Long one", .text = JoinLines(lines)});
    builder.Message({.subject = "Read already"});
    builder.Conference(2, "Next");
    builder.Message({.subject = "Short"});
    Load(builder);
    MarkRead("Long", 2);
    TReadWindow* window = ReadMessage(Area("Long"), 1);
    QApplication::processEvents();
    MessageTextBox* text = window->TextBox();
    ASSERT_EQ(QApplication::focusWidget(), text) << "the text has the focus as the message opens";
    QScrollBar* bar = text->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    int pages = 0;
    // Each Space has to move the bar, and the cap of 100 bounds the loop as well.
    while (bar->value() < bar->maximum() && pages < 100) {
        const int before = bar->value();
        // The key goes to whatever has the focus, so a focus lost while paging would show up here.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_GT(bar->value(), before);
        ++pages;
    }
    EXPECT_GT(pages, 1);
    // Reaching the bottom does not leave the message; that takes one more Space.
    EXPECT_EQ(Where(window), Stop("Long", 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Numbers run on through the packet, not per area: Long holds 1 and 2, so the first message of
    // Next is 3. Number 2 is passed over as read.
    EXPECT_EQ(Where(window), Stop("Next", 3));
    EXPECT_EQ(QApplication::focusWidget(), text);
    EXPECT_EQ(bar->value(), 0) << "the next message shows from its top";
}

TEST_F(ReadingFlowTest, UnreadLinesAreBoldUntilReadHereOrThroughTheirCopyInPersonal) {
    Load(Standard());
    MarkRead("Main Board", 6);
    TMessagesWindow* personal = OpenList(Personal());
    // Both lists are open before anything is read, so the change has to reach a list already on
    // screen. Rows 0, 1 and 2 here are messages 6, 7 and 8, and row 0 of Personal is the copy of
    // 7.
    TMessagesWindow* main = OpenList(Area("Main Board"));
    const MessageListView& lines = *main->MessageList();
    EXPECT_FALSE(Bold(lines, 0));
    EXPECT_TRUE(Bold(lines, 1));
    EXPECT_TRUE(Bold(lines, 2));
    EXPECT_TRUE(Bold(*personal->MessageList(), 0));
    TReadWindow* window = Read(personal, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Bold(*personal->MessageList(), 0));
    EXPECT_FALSE(Bold(lines, 1)) << "its copy was read";
    EXPECT_TRUE(lines.IsSeen(1));
    // Message 8 was not opened, so only the line of the shared message may change.
    EXPECT_TRUE(Bold(lines, 2));
}

TEST_F(ReadingFlowTest, NextUnreadFromTheListsStartsAtTheSelectedLineOrArea) {
    Load(Standard());
    MarkRead("Main Board", 6);
    TMessagesWindow* main = OpenList(Area("Main Board"));
    // Row 0 is message 6, already read, so the search moves on to 7.
    main->MessageList()->SelectRow(0);
    main->CmNextUnread();
    ASSERT_NE(ReadWindow(), nullptr);
    EXPECT_EQ(Where(ReadWindow()), Stop("Main Board", 7));
    EXPECT_EQ(ReadWindow()->SourceList(), main->MessageList());
    // Closed so that the window found in the second half is one the area list opened.
    CloseWithFrame(*ReadWindow());
    Settle();

    AreaListView* areas = MakeAreaList();
    // Main Board 8 is still unread, so landing on Zeta Talk 1 shows that the search starts at the
    // selected area and not at the top. RowOfArea is needed because a row in the list is not an
    // area index.
    areas->SelectRow(areas->RowOfArea(Area("Zeta Talk")));
    areaWindow_->CmNextUnread();
    ASSERT_NE(ReadWindow(), nullptr);
    EXPECT_EQ(Where(ReadWindow()), Stop("Zeta Talk", 1));
}

TEST_F(ReadingFlowTest, EscapeClosesTheReadWindowAndTheFocusGoesBackToTheListItCameFrom) {
    Load(Standard());
    TMessagesWindow* zeta = OpenList(Area("Zeta Talk"));
    TMessagesWindow* main = OpenList(Area("Main Board"));
    Settle();
    ChildFrame(*main)->mdiArea()->setActiveSubWindow(ChildFrame(*main));
    main->MessageList()->setFocus();
    main->MessageList()->SelectRow(1);
    // Opens the message by key from the list, which makes this list the one to return to.
    QTest::keyClick(main->MessageList(), Qt::Key_Return);
    QApplication::processEvents();
    TReadWindow* window = ReadWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), window->TextBox());
    // Another list is activated in between (the MDI client would go back
    // to it); the read window still returns to its own.
    Client()->setActiveSubWindow(ChildFrame(*zeta));
    // The read window must be active again before it gets the focus and the Escape.
    Client()->setActiveSubWindow(ChildFrame(*window));
    window->TextBox()->setFocus();
    QTest::keyClick(window->TextBox(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(ReadWindow(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), main->MessageList());
    EXPECT_EQ(Client()->activeSubWindow(), ChildFrame(*main));
    // Escape closes the message list too.
    const int area = main->AreaIndex();
    // The area index is taken before this key, as main must not be used once its window has
    // closed.
    QTest::keyClick(main->MessageList(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(ListFrame(area), nullptr);
    EXPECT_NE(ListFrame(Area("Zeta Talk")), nullptr);
}

// Needs no window or packet: the search is a free function that gets its lists through a callback.
TEST(ReadingOrderTest, FirstUnreadOnAnEmptyOrderLooksOnlyAtItsOwnArea) {
    MessageListModel model(MessageListModel::Compare::ShownText);
    std::vector<MessageListModel::Line> lines(2);
    lines[0].key = MessageKey(1);
    lines[0].seen = true;
    lines[1].key = MessageKey(2);
    model.SetLines(std::move(lines));
    // The return type is spelled out because a lambda would otherwise return the model by value.
    // The area argument is ignored, so the 7 in the result can only come from the call.
    const browse::ListOf listOf = [&model](int) -> const MessageListModel& { return model; };
    const std::optional<browse::ListPlace> found = browse::FirstUnread({}, 7, 0, listOf);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->area, 7);
    EXPECT_EQ(found->key.number, 2);
    // Starting at 2, past the last row, finds nothing although row 1 is unseen: with an empty
    // order the search does not wrap.
    EXPECT_FALSE(browse::FirstUnread({}, 7, 2, listOf));
}

}  // namespace
}  // namespace browse_testing
