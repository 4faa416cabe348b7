// Finding mail in the windows: the Find dialog and its results window, the
// read window stepping through hits and threads, threads in the message
// list, sorting by the column headings, Mark Area Read and the "New" column.
#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRadioButton>

#include "archive/Archive.h"
#include "archive/PacketImport.h"
#include "browse/ArchiveResultsWindow.h"
#include "browse/MessageTextBox.h"
#include "ui/Commands.h"
#include "app/MainFrame.h"
#include "app/MdiClientWindow.h"
#include "app/TQWKApp.h"
#include "browse/BrowseFixture.h"
#include "browse/FindCommands.h"
#include "browse/FindDlg.h"
#include "browse/SearchHits.h"
#include "browse/SearchResultsWindow.h"
#include "browse/ChildFrame.h"
#include <QHeaderView>
#include "browse/TMsgAreaWindow.h"
#include "browse/ThreadWindow.h"
#include "platform/Trim.h"
#include "ui/ControlId.h"

namespace {

using browse_testing::BrowseTest;
using browse_testing::JoinLines;
using browse_testing::PacketBuilder;

// Runs the finding commands in the whole program: a real main window, its MDI client in place of
// the fixture's own, and FindCommands registered with the application. Commands sent through the
// router or the application therefore take the path a menu choice takes, and the windows they open
// are looked up in the same client as those the helpers open. No archive is opened here, so the
// tests that need one make it themselves.
class FindingTest : public BrowseTest {
protected:
    // The order matters: the client exists only after InitMainWindow, and FindCommands is given
    // that client, so it is made after client_ is set.
    void SetUp() override {
        BrowseTest::SetUp();
        app_ = std::make_unique<TQWKApp>();
        app_->InitMainWindow();
        app_->MainWindow()->show();
        // From here on OpenList, Read and ReadWindow of the base work in the program's client and
        // not in mdi_.
        client_ = app_->MdiClient;
        // "Main" 1..6: 1 starts a thread that 2 and 4 answer, 3 answers 2,
        // 5 answers a message not in the packet; "Chat" 7 says "fox" too.
        Load(PacketBuilder("MYBBS")
                 .User("JOHN DOE")
                 .Conference(1, "Main")
                 .Message({.number = 1, .from = "ALICE", .subject = "Foxes", .date = "01-01-24",
                           .text = JoinLines({"The quick brown fox", "jumps. Another fox."})})
                 .Message({.number = 2, .subject = "Re: Foxes", .date = "01-02-24", .reference = 1, .text = "Hi"})
                 .Message({.number = 3, .subject = "Re: Foxes", .date = "01-03-24", .reference = 2, .text = "fox"})
                 .Message({.number = 4, .from = "BOB", .subject = "Re: Foxes", .date = "01-01-24", .reference = 1,
                           .text = "hello"})
                 .Message({.number = 5, .subject = "Old", .date = "12-30-23", .reference = 99, .text = "late"})
                 .Message({.number = 6, .subject = "Other", .date = "01-05-24", .text = "nothing"})
                 .Conference(2, "Chat")
                 .Message({.number = 7, .subject = "Chat", .text = "a FOX here"}));
        commands_ = std::make_unique<FindCommands>(client_, packets_, listFont_);
        app_->SetPacketCommands(commands_.get());
    }
    // The application lets go of the commands before they are destroyed, so it is not left with a
    // pointer to a dead object. The application itself goes last, taking its windows with it,
    // while packets_ lives on until the fixture's members are destroyed.
    void TearDown() override {
        app_->SetPacketCommands(nullptr);
        commands_.reset();
        BrowseTest::TearDown();
        app_.reset();
    }

    // The window of the newest search. Null when there has been no search with hits, when the last
    // frame is gone, or when that frame holds another kind of window, such as the archive's
    // results.
    SearchResultsWindow* LastResults() const {
        if (commands_->ResultFrames().empty() || commands_->ResultFrames().back() == nullptr) return nullptr;
        return qobject_cast<SearchResultsWindow*>(commands_->ResultFrames().back()->widget());
    }
    static QStringList Lines(const MessageListView* list) {
        QStringList lines;
        for (int row = 0; row < list->Count(); ++row) lines << list->LineText(row);
        return lines;
    }
    // The message numbers in the order of the rows, the usual way here to check a sort or a thread
    // order.
    static std::vector<std::int32_t> Numbers(const MessageListView* list) {
        std::vector<std::int32_t> numbers;
        for (int row = 0; row < list->Count(); ++row) {
            numbers.push_back(list->KeyAt(row)->number);
        }
        return numbers;
    }

    std::unique_ptr<TQWKApp> app_;
    std::unique_ptr<FindCommands> commands_;
};

TEST_F(FindingTest, FindOpensTheResultsAndTheReadWindowStepsThroughThem) {
    // The step is queued before the command is sent, because the dialog is answered while Send is
    // still running.
    dialogs_.dialogs.push_back([](QDialog& shown) {
        // A cast to a reference throws when another dialog appears, so the step cannot go on with
        // the wrong one.
        auto& dialog = dynamic_cast<FindDlg&>(shown);
        EXPECT_TRUE(dialog.FromBox()->isChecked() && dialog.MessageTextBox()->isChecked());
        EXPECT_TRUE(dialog.AllAreasButton()->isChecked());
        EXPECT_FALSE(dialog.MatchCaseBox()->isChecked());
        dialog.TextEdit()->setText(QStringLiteral("fox"));
        // With the subject searched too, 2 and 4 would be hits by "Re: Foxes" and the count would
        // be 5. The texts alone give 1, 3 and 7.
        dialog.SubjectBox()->setChecked(false);
        dialog.accept();
    });
    ASSERT_TRUE(app_->MainWindow()->Router().Send(cm::Find));
    SearchResultsWindow* results = LastResults();
    ASSERT_NE(results, nullptr);
    // The title counts messages and not places: 1 holds the word twice and counts once.
    EXPECT_EQ(results->parentWidget()->windowTitle(), QStringLiteral("Find \"fox\": 3 found"));
    const QStringList lines = Lines(results->Results());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Main\t \t1\t01-01-24\tALICE")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Chat\t \t7\t")));

    results->Results()->SelectRow(0);
    results->ReadButton()->click();
    TReadWindow* read = ReadWindow();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->MessageNumber(), 1);
    EXPECT_EQ(read->TextBox()->textCursor().selectedText(), QStringLiteral("fox"));
    // Kept to tell the two places in message 1 apart, since the message number and the selected
    // text are the same for both.
    const int first = read->TextBox()->textCursor().selectionStart();
    EXPECT_TRUE(results->Results()->IsSeen(0));

    // F3: the second place in the same text, then the next hit.
    read->CmFindNext();
    EXPECT_EQ(read->MessageNumber(), 1);
    EXPECT_GT(read->TextBox()->textCursor().selectionStart(), first);
    read->CmFindNext();
    EXPECT_EQ(read->MessageNumber(), 3);
    EXPECT_EQ(read->TextBox()->textCursor().selectedText(), QStringLiteral("fox"));

    // Next and Previous follow the hits across areas, and stop at the ends.
    read->CmNextMessage();
    EXPECT_EQ(read->MessageNumber(), 7);
    EXPECT_EQ(read->AreaIndex(), Area("Chat"));
    // The selection is the text as it stands in the message, in capitals here, though "fox" was
    // looked for.
    EXPECT_EQ(read->TextBox()->textCursor().selectedText(), QStringLiteral("FOX"));
    read->CmNextMessage();
    EXPECT_EQ(read->MessageNumber(), 7);
    // The step past the last hit leaves the message where it is and gives one beep; the steps
    // before it gave none.
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::Beep).size(), 1u);
    read->CmPreviousMessage();
    read->CmPreviousMessage();
    EXPECT_EQ(read->MessageNumber(), 1);

    // A message read from a list leaves the hits.
    TMessagesWindow* list = OpenList(Area("Main"));
    // Row 4 is message 5. The list reuses the open read window, so the pointer from before is
    // still good and its hits can be asked about.
    Read(list, 4);
    EXPECT_FALSE(read->HasHits());
    EXPECT_FALSE(app_->MainWindow()->Router().IsEnabled(cm::FindNext));
}

TEST_F(FindingTest, AClickOnAResultsHeadingSortsTheHitsAndASecondReverses) {
    dialogs_.dialogs.push_back([](QDialog& shown) {
        auto& dialog = dynamic_cast<FindDlg&>(shown);
        dialog.TextEdit()->setText(QStringLiteral("fox"));
        dialog.SubjectBox()->setChecked(false);
        dialog.accept();
    });
    ASSERT_TRUE(app_->MainWindow()->Router().Send(cm::Find));
    SearchResultsWindow* results = LastResults();
    ASSERT_NE(results, nullptr);
    // Makes the frame wide enough for the headings to be on the screen, where they can be clicked.
    ChildFrame(*results)->resize(800, 300);
    MessageListView* list = results->Results();
    ASSERT_EQ(Numbers(list), (std::vector<std::int32_t>{1, 3, 7}));
    QHeaderView* heading = results->Heading();
    // Clicks the middle of a heading, because near its edge a press would take hold of the border
    // to resize the column. A failed ASSERT only leaves the lambda, and the comparison after the
    // click then fails too.
    auto click = [&](int section) {
        ASSERT_GT(heading->sectionSize(section), 0);
        const QPoint middle(heading->sectionViewportPosition(section) + heading->sectionSize(section) / 2,
                            heading->height() / 2);
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, middle);
    };

    list->SelectRow(1);  // 3
    click(SearchResultsWindow::kArea);
    EXPECT_EQ(Numbers(list), (std::vector<std::int32_t>{7, 1, 3})) << "Chat before Main; one area keeps its order";
    // Message 3 was on row 1 and stands on row 2 after the sort, so the selection has followed the
    // message and not the row.
    EXPECT_EQ(list->SelectedRow(), 2) << "the selected hit stays selected";
    click(SearchResultsWindow::kArea);
    // Only the areas change places. Within Main 1 still comes before 3, so reversing does not turn
    // round hits that are equal in the sorted column.
    EXPECT_EQ(Numbers(list), (std::vector<std::int32_t>{1, 3, 7}));
    click(SearchResultsWindow::kNumber);
    // The first click on another column starts ascending, 1 3 7; this second one turns it to 7 3
    // 1.
    click(SearchResultsWindow::kNumber);
    EXPECT_EQ(Numbers(list), (std::vector<std::int32_t>{7, 3, 1}));
    EXPECT_EQ(heading->sortIndicatorSection(), SearchResultsWindow::kNumber);
    EXPECT_EQ(heading->sortIndicatorOrder(), Qt::DescendingOrder);

    // The read window steps through the hits in the order they are listed.
    list->SelectRow(0);
    results->ReadButton()->click();
    TReadWindow* read = ReadWindow();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->MessageNumber(), 7);
    read->CmNextMessage();
    EXPECT_EQ(read->MessageNumber(), 3);
}

TEST_F(FindingTest, EnterOnAHitReadsItAndTheReadWindowTakesTheKeys) {
    // Keys go to the focus widget, and there is one only while a window of the program is active.
    app_->MainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app_->MainWindow()));
    ASSERT_TRUE(commands_->RunSearch({.text = "fox", .inSubject = false}));
    SearchResultsWindow* results = LastResults();
    ASSERT_NE(results, nullptr);
    results->Results()->setFocus();
    QTest::keyClick(results->Results(), Qt::Key_Return);
    ASSERT_NE(ReadWindow(), nullptr);
    QApplication::processEvents();
    QApplication::processEvents();
    // The next keys are sent to whatever has the focus and not to the read window by name, so they
    // would miss it if the focus had stayed in the results.
    EXPECT_TRUE(ReadWindow()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(app_->MainWindow()->Router().IsEnabled(cm::FindNext));
    // Message 1 holds the word twice, so the first F3 stays in it and the second goes on to 3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(ReadWindow()->MessageNumber(), 3);
}

TEST_F(FindingTest, ARunningSearchFillsItsWindowInItsOrderAndCancelStopsIt) {
    const find::SearchQuery query{.text = "o"};
    // A search run in one go gives the number that the stepwise one must reach. More than three
    // hits make sure that work is left after the first.
    const std::size_t all = find::Search(*model_, query).hits.size();
    ASSERT_GT(all, 3u);
    // A window made on the first hit, the search going on from there.
    auto start = [&](bool sortedDown) {
        // Steps until there is one hit. The loop has no other end, so it depends on the check
        // above that the query finds something.
        auto searcher = std::make_unique<find::Searcher>(*model_, query);
        find::SearchResult first;
        while (first.hits.empty()) searcher->Step(1, first.hits);
        auto* window = new SearchResultsWindow(listFont_, client_, packets_, query, first);
        QMdiSubWindow* frame = client_->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        if (sortedDown) {
            // Sorting twice by the same column gives the descending order, as two clicks on the
            // heading do.
            window->SortBy(SearchResultsWindow::kNumber);
            window->SortBy(SearchResultsWindow::kNumber);
        }
        // Hands the searcher over to the window, which carries on from where the loop stopped; the
        // lambda must not use it afterwards.
        window->Continue(std::move(searcher));
        return window;
    };

    SearchResultsWindow* filling = start(true);
    EXPECT_TRUE(filling->Searching());
    EXPECT_TRUE(filling->CancelButton()->isVisible());
    // Continue adds nothing by itself. The remaining hits come while events are handled, so there
    // is still one line here.
    EXPECT_EQ(filling->Results()->Count(), 1);
    // Keeps the event loop going until the search has ended, and fails the test if that takes too
    // long.
    QTRY_VERIFY(!filling->Searching());
    EXPECT_FALSE(filling->CancelButton()->isVisible());
    const std::vector<std::int32_t> numbers = Numbers(filling->Results());
    ASSERT_EQ(numbers.size(), all);
    // Sorted when read backwards means descending, the order chosen while only one hit was known.
    EXPECT_TRUE(std::is_sorted(numbers.rbegin(), numbers.rend())) << "the hits found later take their places";
    EXPECT_EQ(filling->parentWidget()->windowTitle(), QStringLiteral("Find \"o\": %1 found").arg(all));
    EXPECT_EQ(filling->Hits().hits.size(), all);
    // The hits are kept in the order of the lines, so stepping from the read window follows the
    // sorted list.
    EXPECT_EQ(filling->Hits().hits.front().number, numbers.front());

    SearchResultsWindow* stopped = start(false);
    stopped->CancelButton()->click();
    EXPECT_FALSE(stopped->Searching());
    // Gives a step that might still be waiting the chance to run; none may add a hit after Cancel.
    QApplication::processEvents();
    EXPECT_EQ(stopped->Results()->Count(), 1) << "the hits found so far stay";
}

TEST_F(FindingTest, NoHitSaysSoAndOpensNothing) {
    EXPECT_FALSE(commands_->RunSearch({.text = "zebra"}));
    const auto boxes = dialogs_.Of(ui::Request::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("No message contains \"zebra\""));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Nothing Found"));
    EXPECT_TRUE(commands_->ResultFrames().empty());

    // An empty text and no field are refused by the dialog.
    FindDlg dialog(nullptr, {}, -1, {});
    // Called directly, without showing the dialog. A refused accept leaves the result at 0 and
    // puts up a message box.
    dialog.accept();
    EXPECT_EQ(dialog.result(), 0);
    dialog.TextEdit()->setText(QStringLiteral("x"));
    // The text is filled in now, so the second refusal can only come from having no field to
    // search.
    for (QCheckBox* box : {dialog.FromBox(), dialog.ToBox(), dialog.SubjectBox(), dialog.MessageTextBox()}) {
        box->setChecked(false);
    }
    dialog.accept();
    EXPECT_EQ(dialog.result(), 0);
    // One box from the search without hits, and one from each of the two refusals.
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::MessageBox).size(), 3u);
    EXPECT_FALSE(dialog.SelectedAreaButton()->isEnabled()) << "no area is selected";
}

TEST_F(FindingTest, ProgressShowsAfterHalfASecondAndCancels) {
    // The test passes the elapsed milliseconds itself, so the delay is checked without waiting for
    // it.
    SearchProgressRun run(app_->MainWindow(), QStringLiteral("Searching"));
    EXPECT_TRUE(run.Step(10, 100, 100));
    EXPECT_EQ(run.Window(), nullptr) << "a quick search shows nothing";
    EXPECT_TRUE(run.Step(20, 100, SearchProgressRun::kShowAfterMs));
    ASSERT_NE(run.Window(), nullptr);
    EXPECT_TRUE(run.Window()->isVisible());
    // The bar counts in thousandths: 20 of 100 gives 200.
    EXPECT_EQ(run.Window()->value(), 200);
    // Cancelling shows in the next call of Step, whose false tells the caller to stop.
    QTest::keyClick(run.Window(), Qt::Key_Escape);
    EXPECT_FALSE(run.Step(30, 100, 700));
}

TEST_F(FindingTest, EscapeCancelsBeforeTheProgressShows) {
    // Ticks by hand: Escape and a key for another window arrive at once.
    {
        SearchProgressRun run(app_->MainWindow(), QStringLiteral("Searching"));
        QLineEdit other;
        // Both keys are posted, not sent, so they wait in the queue until Step looks at it. Qt
        // takes ownership of posted events and deletes them.
        QApplication::postEvent(&other, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        QApplication::postEvent(app_->MainWindow(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        // Step finds Escape although no time has passed and there is no window yet to receive it.
        EXPECT_FALSE(run.Step(1, 100, 0));
        EXPECT_EQ(run.Window(), nullptr);
        EXPECT_TRUE(other.text().isEmpty()) << "no other input reaches a window during the search";
        EXPECT_FALSE(run.Step(2, 100, SearchProgressRun::kShowAfterMs)) << "a cancelled search stays cancelled";
    }
    // The whole search: nothing opens and no box says nothing was found.
    QApplication::postEvent(app_->MainWindow(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(commands_->RunSearch({.text = "fox"}));
    EXPECT_TRUE(commands_->ResultFrames().empty());
    EXPECT_TRUE(dialogs_.Of(ui::Request::Kind::MessageBox).empty());
    // Without Escape the same search finds its hits.
    EXPECT_TRUE(commands_->RunSearch({.text = "fox"}));
}

TEST_F(FindingTest, OriginalAndThreadSteps) {
    // Starts at the end of the chain: 3 answers 2, and 2 answers 1.
    TReadWindow* read = ReadMessage(Area("Main"), 3);
    ASSERT_NE(read, nullptr);
    // The link in the header band leads to the original.
    const QRect link = read->HeaderBand().OriginalLinkRect();
    ASSERT_FALSE(link.isEmpty());
    // The rectangle is in the read window's own coordinates, so the click goes to the window
    // itself.
    QTest::mouseClick(read, Qt::LeftButton, {}, link.center());
    EXPECT_EQ(read->MessageNumber(), 2);
    read->CmOriginalMessage();
    EXPECT_EQ(read->MessageNumber(), 1);
    EXPECT_TRUE(read->HeaderBand().OriginalLinkRect().isEmpty()) << "1 answers nothing";

    // The thread: 1, its replies by date (4 before 2), 2's reply 3.
    std::vector<std::int32_t> walked{read->MessageNumber()};
    for (int i = 0; i < 4; ++i) {
        read->CmNextInThread();
        walked.push_back(read->MessageNumber());
    }
    // The fourth step finds no later message in the thread and stays on 3, which is why 3 stands
    // there twice.
    EXPECT_EQ(walked, (std::vector<std::int32_t>{1, 4, 2, 3, 3}));
    read->CmPreviousInThread();
    EXPECT_EQ(read->MessageNumber(), 2);

    // 5 answers a message the packet does not hold.
    read->SwitchToMessage(Area("Main"), 5, nullptr);
    read->CmOriginalMessage();
    EXPECT_EQ(read->MessageNumber(), 5);
    const auto boxes = dialogs_.Of(ui::Request::Kind::MessageBox);
    // The only box of the whole test: stepping beyond the end of the thread has not put one up.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("The original of this message is not in this packet"));
}

TEST_F(FindingTest, ShowThreadsSortingAndReadMarksInTheOpenLists) {
    // Set on the record before the list opens, so that 2, on row 1, is the first unread message.
    model_->Areas().GetArea(Area("Main"))->First->Read = 1;  // without making it the current message
    TMessagesWindow* list = OpenList(Area("Main"));
    EXPECT_EQ(list->MessageList()->SelectedRow(), 1) << "the first unread message";
    EXPECT_EQ(Numbers(list->MessageList()), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));

    ASSERT_TRUE(app_->MainWindow()->Router().Send(cm::ShowThreads));
    EXPECT_TRUE(app_->MainWindow()->CommandAction(cm::ShowThreads)->isChecked());
    EXPECT_EQ(settings::Read(settings::ShowThreads), 1);
    // 4 is dated a day before 2 and so comes first among the replies to 1. 3 follows 2, which it
    // answers, and 5 and 6 stand alone.
    EXPECT_EQ(Numbers(list->MessageList()), (std::vector<std::int32_t>{1, 4, 2, 3, 5, 6}));
    // The text of the line holds no indentation; how deep a reply stands is asked for separately,
    // by DepthAt.
    EXPECT_TRUE(list->MessageList()->LineText(3).endsWith(QStringLiteral("\tRe: Foxes")));
    EXPECT_EQ(list->MessageList()->DepthAt(3), 2) << "3 is two deep";
    EXPECT_EQ(list->MessageList()->DepthAt(1), 1);
    EXPECT_EQ(list->MessageList()->DepthAt(4), 0);
    // A reply's subject is drawn indented under its original's: where its
    // first stroke stands in the list as painted, away from the row's background.
    MessageListView* view = list->MessageList();
    // A selected row is painted in another background, which would disturb the comparison of
    // pixels below.
    view->selectionModel()->clearSelection();
    ListFrame(Area("Main"))->resize(900, 300);
    QApplication::processEvents();
    const QImage painted = view->viewport()->grab().toImage();
    // Looks from the left for the first column with a pixel unlike the one at the right end of the
    // same line, which is taken as the background. This needs a cell wider than its text, hence
    // the resize. Gives the distance from the left of the cell, or -1 when nothing is drawn.
    auto subjectLeft = [view, &painted](int row) {
        const QRect cell =
            view->visualRect(view->Messages().index(row, MessageListModel::kSubject)).intersected(painted.rect());
        for (int x = cell.left(); x < cell.right(); ++x) {
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                if (painted.pixel(x, y) != painted.pixel(cell.right() - 1, y)) return x - cell.left();
            }
        }
        return -1;
    };
    EXPECT_GT(view->indentation(), 0);
    EXPECT_GE(subjectLeft(0), 0) << "the original's subject is drawn";
    // Row 3 is two deep and row 1 one deep. The subjects begin with different letters, F and R,
    // whose strokes need not start at the same pixel, so 1 is allowed either way.
    EXPECT_NEAR(subjectLeft(3) - subjectLeft(0), 2 * view->indentation(), 1);
    EXPECT_NEAR(subjectLeft(1) - subjectLeft(0), view->indentation(), 1);

    // The date heading sorts the threads by date; a second click reverses.
    QHeaderView* heading = list->Heading();
    constexpr int kDate = MessageListModel::kDate;
    const QPoint dateHeading(heading->sectionViewportPosition(kDate) + 4, heading->height() / 2);
    ASSERT_EQ(heading->model()->headerData(kDate, Qt::Horizontal).toString(), "Date");
    // ColumnAt takes positions in the list window, so the point in the heading is converted first.
    ASSERT_EQ(list->ColumnAt(heading->mapTo(list, dateHeading).x()), TMessagesWindow::Column::Date);
    ASSERT_EQ(list->ColumnAt(4), TMessagesWindow::Column::Number);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, dateHeading);
    EXPECT_EQ(settings::Read(settings::ListOrderKey), "date");
    // Threads are placed by the date of their first message: 5 from 12-30-23, 1 from 01-01-24 with
    // its replies, then 6 from 01-05-24. Compared as text, 12-30-23 would have come last.
    EXPECT_EQ(Numbers(list->MessageList()), (std::vector<std::int32_t>{5, 1, 4, 2, 3, 6}));
    EXPECT_TRUE(app_->MainWindow()->CommandAction(cm::SortByDate)->isChecked());
    EXPECT_EQ(heading->sortIndicatorSection(), kDate);
    EXPECT_EQ(heading->sortIndicatorOrder(), Qt::AscendingOrder);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, dateHeading);
    // The order is stored as the name of the column, with a minus sign for descending.
    EXPECT_EQ(settings::Read(settings::ListOrderKey), "-date");
    EXPECT_EQ(heading->sortIndicatorOrder(), Qt::DescendingOrder);

    // Turns the threads off again. The date order stays, so now each message takes its place by
    // its own date.
    ASSERT_TRUE(app_->MainWindow()->Router().Send(cm::ShowThreads));
    EXPECT_EQ(Numbers(list->MessageList()), (std::vector<std::int32_t>{6, 3, 2, 1, 4, 5}))
        << "newest first; 1 and 4 share a day and keep their order";
    // A plain column is a "Sort By" value again, and no box says "later".
    ASSERT_TRUE(app_->MainWindow()->Router().Send(cm::SortByNumber));
    EXPECT_EQ(settings::Read(settings::SortBy), 0);
    EXPECT_EQ(settings::Read(settings::ListOrderKey), "");
    EXPECT_EQ(Numbers(list->MessageList()), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(dialogs_.Of(ui::Request::Kind::MessageBox).empty());

    // Mark Area Read marks the list's lines.
    client_->setActiveSubWindow(ListFrame(Area("Main")));
    // Mark Area Read works on the area of the active window, so the test makes sure first that it
    // is this one.
    ASSERT_EQ(commands_->ActiveArea(), Area("Main"));
    ASSERT_TRUE(app_->MainWindow()->Router().Send(cm::MarkAreaRead));
    for (int row = 0; row < list->MessageList()->Count(); ++row) EXPECT_TRUE(list->MessageList()->IsSeen(row));
}

// The lines are asked for again after each step, and nothing refreshes the window in between. The
// counts must therefore follow the packet by themselves.
TEST_F(FindingTest, AreaListCountsTheUnreadMessages) {
    TMsgAreaWindow window(nullptr, QString(), listFont_, client_, packets_);
    auto shown = [&] {
        QStringList lines;
        for (int row = 0; row < window.AreaList->RowCount(); ++row) lines << window.AreaList->LineText(row, true);
        return lines;
    };
    EXPECT_EQ(shown(), (QStringList{"Chat\t1\t1", "Main\t6\t6"}));
    TReadWindow* read = ReadMessage(Area("Main"), 2);
    ASSERT_NE(read, nullptr);
    read->CmNextMessage();
    // ReadMessage has read 2 and Next has read 3, so 6 less 2 leaves 4. Opening the list alone
    // marked nothing.
    EXPECT_EQ(shown(), (QStringList{"Chat\t1\t1", "Main\t6\t4"}));
    // Goes by the area given and not by the active window, which shows Main at this point.
    commands_->MarkAreaRead(Area("Chat"));
    EXPECT_EQ(shown(), (QStringList{"Chat\t1\t0", "Main\t6\t4"}));
    EXPECT_EQ(window.AreaList->LineText(0), QStringLiteral("Chat\t1")) << "the line itself is unchanged";
}

}  // namespace

// "Every Archived Packet": the search goes to the archive, where an earlier
// packet's messages stand beside today's; a result shows the message as the
// archive keeps it.
TEST_F(FindingTest, EveryArchivedPacketFindsMessagesOfEarlierPackets) {
    archive::Archive archive;
    ASSERT_TRUE(archive.Open(archive::DefaultPath()).ok());
    // The literal is split because "e" is a hex digit and would otherwise be taken into the escape
    // before it.
    const std::string grusse = "Gr\x81\xE1" "e";  // "Grüße" in CP437
    // The header has the short subject and the kludge line the long one. The window title further
    // down must show the long one.
    auto earlier = Open(PacketBuilder("MYBBS")
                            .Conference(1, "Main")
                            .Message({.number = 40, .from = "CAROL", .subject = "Fox den", .date = "12-01-23",
                                      .text = packetbuilder::KludgeLines("", "", "Fox den, a long subject") +
                                              JoinLines({grusse + " from the fox den", "Bye"})}),
                        "EARLIER.QWK");
    ASSERT_TRUE(archive::ImportPacket(archive, *earlier).ok());
    ASSERT_TRUE(archive::ImportPacket(archive, *model_).ok());

    // Messages of today hold "fox" but none holds "fox den", so only 40 is found, although both
    // packets are in the archive.
    ASSERT_TRUE(commands_->RunArchiveSearch({.text = "fox den", .inFrom = false, .inTo = false}));
    auto* results = qobject_cast<ArchiveResultsWindow*>(commands_->ResultFrames().back()->widget());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(commands_->ResultFrames().back()->windowTitle(), "Found in the Archive: 1");
    ASSERT_EQ(results->Found().size(), 1u);
    EXPECT_EQ(results->Found()[0].number, 40);
    EXPECT_EQ(results->Found()[0].board, "MYBBS");

    // Enter on the result shows it in a window of the MDI client.
    QTest::keyClick(results->View(), Qt::Key_Return);
    auto* shown = qobject_cast<ArchivedMessageWindow*>(client_->activeSubWindow()->widget());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(client_->activeSubWindow()->windowTitle(), "Archived: Fox den, a long subject");
    // As the read window shows it: the kludge lines left out, CP437 as it reads.
    const packet::MessageHeader* original = earlier->Areas().GetArea(0)->First;
    EXPECT_EQ(shown->Text()->StrippedText(), earlier->ShownText(original));
    EXPECT_TRUE(shown->Text()->StrippedText().starts_with("Gr\xC3\xBC\xC3\x9F" "e from the fox den\nBye"));

    // Every packet's "fox" (a word of the text): today's and the earlier one, newest first.
    ASSERT_TRUE(commands_->RunArchiveSearch({.text = "fox", .inFrom = false, .inTo = false, .inSubject = false}));
    results = qobject_cast<ArchiveResultsWindow*>(commands_->ResultFrames().back()->widget());
    ASSERT_NE(results, nullptr);
    std::vector<std::int32_t> numbers;
    for (const archive::Found& m : results->Found()) numbers.push_back(m.number);
    // Message 7 was given no date and gets the builder's, 01-15-24. After it come 3 from 01-03-24,
    // 1 from 01-01-24 and 40 from 12-01-23.
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{7, 3, 1, 40}));

    EXPECT_FALSE(commands_->RunArchiveSearch({.text = "zebra"}));
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::MessageBox).back().text, QStringLiteral("No message contains \"zebra\""));

    // The dialog's choice.
    FindDlg dialog(nullptr, {}, -1, {});
    // The archive is searched only when it is chosen; a new dialog starts on the open packet.
    EXPECT_FALSE(dialog.Archived());
    dialog.ArchivedButton()->setChecked(true);
    EXPECT_TRUE(dialog.Archived());
}

// Stars are kept in the archive: the read window's message starred, listed
// among the starred messages, and its star taken away again.
TEST_F(FindingTest, StarsAreKeptInTheArchive) {
    TReadWindow* read = ReadMessage(Area("Main"), 3);
    ASSERT_NE(read, nullptr);
    // Not archived yet: said so, nothing starred.
    EXPECT_TRUE(app_->IsCommandEnabled(cm::StarMessage));
    // The command is enabled for a message the archive lacks, and answers with a box and not with
    // a star.
    app_->Handle(cm::StarMessage);
    ASSERT_FALSE(dialogs_.Of(ui::Request::Kind::MessageBox).empty());
    EXPECT_TRUE(dialogs_.Of(ui::Request::Kind::MessageBox).back().text.startsWith("The archive does not hold"));

    archive::Archive archive;
    ASSERT_TRUE(archive.Open(archive::DefaultPath()).ok());
    // From here the archive holds message 3, and the same command that was refused above can
    // succeed.
    ASSERT_TRUE(archive::ImportPacket(archive, *model_).ok());
    // Star Message works on the active window, so the read window's frame is made active before
    // the command is given.
    client_->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(read->parentWidget()));
    app_->Handle(cm::StarMessage);
    ASSERT_EQ(archive.Starred()->size(), 1u);
    EXPECT_EQ(archive.Starred()->front().number, 3);
    // The list of the area shows the star at once.
    MessageListView* list = TMessagesWindow::Of(client_, Area("Main"))->MessageList();
    const int row = list->RowOf(MessageKey(3, read->Header()->Conference));
    EXPECT_TRUE(list->IsStarred(row));

    app_->Handle(cm::StarredMessages);
    auto* results = qobject_cast<ArchiveResultsWindow*>(commands_->ResultFrames().back()->widget());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(commands_->ResultFrames().back()->windowTitle(), "Starred Messages: 1");
    EXPECT_TRUE(results->Found().front().starred);

    // The results window opened by the previous command is the active one now, so the read window
    // has to be brought back before its star can be changed.
    client_->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(read->parentWidget()));
    app_->Handle(cm::StarMessage);
    EXPECT_TRUE(archive.Starred()->empty());
    // The box from the first, refused attempt is still on record, so the test compares with the
    // count before and not with 1.
    const std::size_t boxes = dialogs_.Of(ui::Request::Kind::MessageBox).size();
    app_->Handle(cm::StarredMessages);
    ASSERT_EQ(dialogs_.Of(ui::Request::Kind::MessageBox).size(), boxes + 1);
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::MessageBox).back().text, "No message is starred");
    EXPECT_FALSE(list->IsStarred(row));

    // Star Message on the selected line of a message list.
    client_->setActiveSubWindow(ListFrame(Area("Main")));
    // The line after 3 is message 4. With the list's frame active the command takes the selected
    // line and not the message in the read window.
    list->SelectRow(row + 1);
    ASSERT_TRUE(app_->IsCommandEnabled(cm::StarMessage));
    app_->Handle(cm::StarMessage);
    ASSERT_EQ(archive.Starred()->size(), 1u);
    EXPECT_EQ(archive.Starred()->front().number, list->KeyAt(row + 1)->number);
    EXPECT_TRUE(list->IsStarred(row + 1));
}

// "RE Message#" is a link only when the original can be shown; else plain
// text whose tool tip says why.
TEST_F(FindingTest, AnOriginalOutOfReachIsPlainTextWithAToolTip) {
    // Finds the header text that shows the number of the answered message; the check on x passes
    // over texts at the left edge. When nothing matches, the empty text returned has an empty box,
    // which the caller checks for.
    const auto reference = [](const TReadWindow& read) {
        for (const ReadHeaderBand::HeaderText& text : read.HeaderBand().Texts()) {
            if (text.position.x() > 0 && text.text.trimmed() == QString::number(read.Header()->ReferenceNumber))
                return text;
        }
        return ReadHeaderBand::HeaderText{};
    };
    TReadWindow* read = ReadMessage(Area("Main"), 5);  // answers 99, which no packet holds
    ASSERT_NE(read, nullptr);
    ReadHeaderBand::HeaderText shown = reference(*read);
    ASSERT_FALSE(shown.box.isEmpty());
    EXPECT_FALSE(shown.link);
    EXPECT_EQ(read->HeaderBand().ToolTipAt(shown.box.center()),
              QStringLiteral("The message this one answers is not in this packet"));
    read->SwitchToMessage(Area("Main"), 3, nullptr);  // answers 2, here
    // Asked for again, because the header texts belong to the message shown and the window has
    // just changed to another one.
    shown = reference(*read);
    EXPECT_TRUE(shown.link);
    EXPECT_EQ(read->HeaderBand().ToolTipAt(shown.box.center()), QString());
}

// "RE Message#" of a reply whose original came in an earlier packet: a link
// once the archive holds that packet, opening the original from the archive.
TEST_F(FindingTest, TheOriginalOfAnEarlierPacketOpensFromTheArchive) {
    // No archive yet: no link, the box, and no archive made by looking.
    TReadWindow* read = ReadMessage(Area("Main"), 5);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->HeaderBand().OriginalLinkRect().isEmpty());
    read->CmOriginalMessage();
    ASSERT_EQ(dialogs_.Of(ui::Request::Kind::MessageBox).size(), 1u);
    // Looking for an original must not create the archive as a side effect. No test code has
    // opened one up to this point.
    EXPECT_FALSE(std::filesystem::exists(archive::DefaultPath()));

    // Another board's 99 is not the original.
    archive::Archive archive;
    ASSERT_TRUE(archive.Open(archive::DefaultPath()).ok());
    // Conference and number are the same as those of the original looked for; only the board
    // differs.
    auto otherBoard = Open(PacketBuilder("ELSEBBS").Conference(1, "Main").Message({.number = 99, .subject = "Not it"}),
                           "ELSEBBS.QWK");
    ASSERT_TRUE(archive::ImportPacket(archive, *otherBoard).ok());
    // Shows the same message again, so that the header band decides anew whether there is a link,
    // now that the archive has changed.
    read->SwitchToMessage(Area("Main"), 5, nullptr);
    EXPECT_TRUE(read->HeaderBand().OriginalLinkRect().isEmpty());

    // 99 itself answers 60, which gives the archived message's window an original of its own to go
    // on to.
    auto earlier = Open(PacketBuilder("MYBBS")
                            .Conference(1, "Main")
                            .Message({.number = 99,
                                      .from = "CAROL",
                                      .subject = "Year's end",
                                      .date = "12-29-23",
                                      .reference = 60,
                                      .text = "The last one of the year"})
                            .Message({.number = 60, .subject = "Year's start", .date = "01-01-23", .text = "First"}),
                        "EARLIER.QWK");
    ASSERT_TRUE(archive::ImportPacket(archive, *earlier).ok());
    read->SwitchToMessage(Area("Main"), 5, nullptr);
    const QRect link = read->HeaderBand().OriginalLinkRect();
    ASSERT_FALSE(link.isEmpty());
    QTest::mouseClick(read, Qt::LeftButton, {}, link.center());
    auto* shown = qobject_cast<ArchivedMessageWindow*>(client_->activeSubWindow()->widget());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(client_->activeSubWindow()->windowTitle(), "Archived: Year's end");
    // Messages stand by number in the area: 60 is first and 99 next, although 99 was put into the
    // packet first.
    EXPECT_EQ(shown->Text()->StrippedText(), earlier->ShownText(earlier->Areas().GetArea(0)->First->Next));
    EXPECT_TRUE(shown->Text()->StrippedText().starts_with("The last one of the year"));
    EXPECT_EQ(read->MessageNumber(), 5) << "the read window stays where it was";
    // Still the one box from the attempt without an archive; opening the original from the archive
    // adds none.
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::MessageBox).size(), 1u);
    // On to the original's original, which answers none.
    ASSERT_TRUE(shown->OriginalButton()->isEnabled());
    shown->OriginalButton()->click();
    auto* first = qobject_cast<ArchivedMessageWindow*>(client_->activeSubWindow()->widget());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Message().found.number, 60);
    // 60 was made without a reference, so the chain ends and the button has nothing to open.
    EXPECT_FALSE(first->OriginalButton()->isEnabled());

    // The packet's own original still comes first.
    read->SwitchToMessage(Area("Main"), 3, nullptr);
    read->CmOriginalMessage();
    EXPECT_EQ(read->MessageNumber(), 2);
}

// A reply to an archived message goes into the open packet's replies, in
// its conference, answering its number, its text quoted; a message of
// another board cannot be answered there.
TEST_F(FindingTest, AnArchivedMessageOfTheOpenBoardIsAnsweredIntoItsReplies) {
    archive::Archive archive;
    ASSERT_TRUE(archive.Open(archive::DefaultPath()).ok());
    auto earlier =
        Open(PacketBuilder("MYBBS").Conference(1, "Main").Message({.number = 99,
                                                                   .from = "CAROL",
                                                                   .subject = "Year's end",
                                                                   .date = "12-29-23",
                                                                   .text = JoinLines({"The last one", "of the year"})}),
             "EARLIER.QWK");
    // Conference 1 and number 99 again, so that nothing but the board tells this message from the
    // one that is answered.
    auto otherBoard = Open(PacketBuilder("ELSEBBS").Conference(1, "Main").Message({.number = 99, .subject = "Not it"}),
                           "ELSEBBS.QWK");
    ASSERT_TRUE(archive::ImportPacket(archive, *earlier).ok());
    ASSERT_TRUE(archive::ImportPacket(archive, *otherBoard).ok());

    TReadWindow* read = ReadMessage(Area("Main"), 5);
    ASSERT_NE(read, nullptr);
    // 5 answers 99, which the open packet lacks, so this opens the archive's copy in a window of
    // its own.
    read->CmOriginalMessage();
    auto* shown = qobject_cast<ArchivedMessageWindow*>(client_->activeSubWindow()->widget());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->ReplyButton()->isEnabled());
    shown->activateWindow();
    shown->setFocus();
    // Whether Reply is enabled depends on the window that has the focus, so the test waits until
    // the activation has really happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown->window()));
    EXPECT_TRUE(app_->MainWindow()->Router().IsEnabled(cm::Reply));

    // Queued before the command, as the dialog is worked through while Send runs. The answer
    // inside is queued before the click, because the click is what brings up the question.
    dialogs_.dialogs.push_back([this](QDialog& d) {
        EXPECT_EQ(ui::FindControl<QLineEdit>(&d, 312)->text().trimmed(), "RE: Year's end");
        EXPECT_EQ(ui::FindControl<QComboBox>(&d, 324)->currentText(), "Main");
        ui::FindControl<QCheckBox>(&d, 326)->setChecked(false);  // no signature block
        dialogs_.answers.push_back(ui::Answer::Yes);             // the quote alone is sent
        ui::FindControl<QPushButton>(&d, 308)->click();
    });
    ASSERT_TRUE(app_->MainWindow()->Router().Send(cm::Reply));
    ASSERT_EQ(model_->Areas().GetMessageCount(Replies()), 1);
    const packet::MessageHeader* reply = model_->Areas().GetArea(Replies())->First;
    EXPECT_EQ(reply->To.str(), "CAROL");
    EXPECT_EQ(reply->Subject.str(), "RE: Year's end");
    // The reply goes to number 99 in conference 1, though the open packet has no such message.
    EXPECT_EQ(reply->ReferenceNumber, 99);
    EXPECT_EQ(reply->Conference, 1);
    // In the packet's message text this character ends a line, as in the QWK format, so the two
    // quoted lines are joined by it and not by a newline.
    const char kSep = '\xE3';
    EXPECT_EQ(platform::TrimEnd(model_->MessageText(reply)), std::string("C> The last one") + kSep + "C> of the year");

    // Another board's message: no reply into this packet.
    const auto other = archive.Original("ELSEBBS", {.conference = 1, .number = 100, .reference = 99});
    ASSERT_TRUE(other.ok());
    ASSERT_NE(other->id, 0);
    // Given the open packet as well, which is one of MYBBS, so the refusal comes from the board
    // and not from having no packet.
    ArchivedMessageWindow* foreign = ArchivedMessageWindow::Open(read, archive, other->id, &packets_);
    ASSERT_NE(foreign, nullptr);
    EXPECT_FALSE(foreign->CanReply());
    EXPECT_FALSE(foreign->ReplyButton()->isEnabled());
}

// Whole Thread: the read message's thread with its original from an earlier
// packet, marked as archived; each line opens where its message is.
TEST_F(FindingTest, TheWholeThreadShowsArchivedOriginalsAndOpensEachLine) {
    archive::Archive archive;
    ASSERT_TRUE(archive.Open(archive::DefaultPath()).ok());
    auto earlier = Open(PacketBuilder("MYBBS").Conference(1, "Main").Message({.number = 99,
                                                                              .from = "CAROL",
                                                                              .subject = "Year's end",
                                                                              .date = "12-29-23",
                                                                              .text = "The last one of the year"}),
                        "EARLIER.QWK");
    ASSERT_TRUE(archive::ImportPacket(archive, *earlier).ok());

    TReadWindow* read = ReadMessage(Area("Main"), 5);
    ASSERT_NE(read, nullptr);
    // Whole Thread takes its message from the active window, so the read frame is activated first.
    client_->setActiveSubWindow(ReadFrame());
    EXPECT_TRUE(app_->IsCommandEnabled(cm::WholeThread));
    app_->Handle(cm::WholeThread);
    auto* thread = qobject_cast<ThreadWindow*>(client_->activeSubWindow()->widget());
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(client_->activeSubWindow()->windowTitle(), "Whole Thread: Old");
    ASSERT_EQ(thread->Thread().size(), 2u);
    EXPECT_EQ(thread->Thread()[0].archived.number, 99);
    // An archived line carries what the archive found, while a line of the open packet points at
    // the packet's own record. That pointer is why the window must not outlive the packet.
    EXPECT_EQ(thread->Thread()[1].record, read->Header());
    EXPECT_EQ(thread->Thread()[1].depth, 1);
    // The archived line says so; the read message's line is the current one.
    const QAbstractItemModel* lines = thread->View()->model();
    const QModelIndex original = lines->index(0, 0);
    EXPECT_TRUE(lines->index(0, 4).data().toString().startsWith("Archived"));
    EXPECT_TRUE(lines->data(original, Qt::FontRole).value<QFont>().italic());
    // The reply is a child of the original's line in the tree, so its index is row 0 under that
    // parent and not row 1.
    EXPECT_EQ(thread->View()->currentIndex(), lines->index(0, 0, original));

    // One line up from 5 is 99. Return on it opens the archived message's window, as 99 is not in
    // the packet.
    QTest::keyClick(thread->View(), Qt::Key_Up);
    QTest::keyClick(thread->View(), Qt::Key_Return);
    auto* shown = qobject_cast<ArchivedMessageWindow*>(client_->activeSubWindow()->widget());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Message().found.number, 99);

    // Takes the read window to another message first, so that OpenLine has something to do. It
    // shows 5 again in the same window and opens no second one.
    read->SwitchToMessage(Area("Main"), 1, nullptr);
    EXPECT_EQ(thread->OpenLine(1), read);
    EXPECT_EQ(read->MessageNumber(), 5);

    // The same thread from the archived message's window, its line the current one.
    shown->ThreadButton()->click();
    // A guarded pointer, as the window is about to be deleted and the test must be able to ask
    // whether it is gone.
    QPointer<ThreadWindow> again = qobject_cast<ThreadWindow*>(client_->activeSubWindow()->widget());
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->Thread().size(), 2u);
    EXPECT_EQ(again->Thread()[1].record, read->Header());
    EXPECT_EQ(again->View()->currentIndex(), again->View()->model()->index(0, 0));
    // Its packet's lines point into the packet: it closes with it. (The
    // program closes the packet's other windows first, as here.)
    for (QMdiSubWindow* window : client_->subWindowList()) {
        // ClosePacket of the fixture deletes only the windows in mdi_, and these are in the
        // program's client. The list looped over is a copy, so deleting frames does not disturb
        // it. The read window goes as well, and read must not be used after this.
        if (window->widget() != again) delete window;
    }
    ClosePacket();
    // The thread window is removed by a deferred deletion, which is carried out here so that the
    // check below can see its result.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(again.isNull());
}
