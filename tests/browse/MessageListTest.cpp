// The message list window: its lines, the line it selects, Read and Close,
// the read window it makes and moves, and the read marks.
#include <QPushButton>

#include "BrowseFixture.h"
#include <QHeaderView>
#include "browse/ButtonBand.h"
#include "browse/ListColumns.h"
#include "platform/Settings.h"

namespace browse_testing {
namespace {

// Fixture with the Standard() packet loaded before each test body. Its tests open an area's list,
// read lines from it, and compare the rows, the single read window and the model's cursors. A test
// that needs other messages calls Load again with a builder of its own. Tests here on plain
// BrowseTest do without the standard packet and load one themselves.
class MessageListTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        Load(Standard());
    }
    // Goes through the rows from top to bottom and takes each as LineText gives it, with tabs
    // between the fields, so one comparison covers the order, the marks and the texts.
    static QStringList Lines(const TMessagesWindow* list) {
        QStringList lines;
        for (int row = 0; row < list->MessageList()->Count(); ++row) lines << list->MessageList()->LineText(row);
        return lines;
    }
};

packet::MessageHeader ARecord() {
    packet::MessageHeader record;
    record.Number = 1234;
    record.Date = "01-15-24";
    // The sender has 25 characters and the subject 26, each more than a line shows of it, so a
    // test that needs uncut fields has to replace them.
    record.From = "a sender with a long name";
    record.To = "sysop";
    record.Subject = "Subject of any length here";
    return record;
}

TEST(MessageLineTest, EachFieldHasItsCellWithSenderAndAddresseeCutTo15) {
    packet::MessageHeader record = ARecord();
    MessageListView list(false, MessageListModel::Compare::PacketFields);
    // The sender's cut keeps 14 characters and adds the ellipsis, but drops a blank in front of
    // it: "a sender with " is 14 long and shows as "a sender with…". The subject goes from 26
    // characters to 25 and gets no ellipsis.
    list.SetLines({MessageListModel::MakeLine(record)});
    // A name cut to its column ends with "…".
    EXPECT_EQ(list.LineText(0),
              QStringLiteral(" \t1234\t01-15-24\ta sender with\u2026\tsysop\tSubject of any length her"));
    EXPECT_EQ(list.KeyAt(0)->number, 1234);

    record.Read = 1;
    list.SetLines({MessageListModel::MakeLine(record)});
    // Seven characters are the mark, a tab, the four digits and a tab, so this looks at the mark
    // and the number and leaves the cut fields to the check above.
    EXPECT_EQ(list.LineText(0).left(7), QStringLiteral("\u00A7\t1234\t"));
}

// Both ways a list compares (the packet's fields, the search results' shown
// texts) keep a discussion together whatever its "Re:" marks and case, in
// the order it was written.
TEST(MessageLineTest, BySubjectEachDiscussionStandsTogetherInDateOrder) {
    struct Message {
        std::int32_t number;
        const char* subject;
        const char* date;
    };
    // By subject without marks and case there are three discussions: apples (5, 4, 3), mangos (6)
    // and zebras (2, 1). Message 5 is from December 1923 or 2023 by its two digits, but in either
    // case from an earlier year than "01-04-24". Comparing the dates as plain text would put
    // "12-30-23" last in its discussion instead of first.
    const std::vector<Message> messages = {{1, "Re: Zebras", "01-03-24"}, {2, "zebras", "01-01-24"},
                                           {3, "RE: apples", "01-05-24"}, {4, "Re[2]: Apples", "01-04-24"},
                                           {5, "Apples", "12-30-23"},     {6, "Mangos", "01-02-24"}};
    // The records stand outside the loop over the compare modes, so both modes get lines made from
    // the same records and must reach the same order.
    std::vector<packet::MessageHeader> records(messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        records[i].Number = messages[i].number;
        records[i].Subject = messages[i].subject;
        records[i].Date = messages[i].date;
    }
    for (const MessageListModel::Compare compare :
         {MessageListModel::Compare::PacketFields, MessageListModel::Compare::ShownText}) {
        MessageListModel list(compare);
        std::vector<MessageListModel::Line> lines;
        for (const packet::MessageHeader& record : records) lines.push_back(MessageListModel::MakeLine(record));
        list.SetLines(std::move(lines));
        list.sort(MessageListModel::kSubject);
        std::vector<std::int32_t> numbers;
        // Sorting changes which line a row shows, not the index of the line, so each row is first
        // turned into a line index by LineAtRow and then looked up.
        for (int row = 0; row < list.rowCount(); ++row) numbers.push_back(list.LineAt(list.LineAtRow(row)).key.number);
        EXPECT_EQ(numbers, (std::vector<std::int32_t>{5, 4, 3, 6, 2, 1})) << static_cast<int>(compare);
    }
}

TEST(MessageLineTest, ColumnsStartAtTheirPlacesInDialogUnitsOfTheSystemFont) {
    MessageListView list(false, MessageListModel::Compare::PacketFields);
    list.resize(900, 300);
    QFont small = list.font();  // the places are the system font's, whatever the list's
    small.setPixelSize(8);
    list.setFont(small);
    // The exact positions below hold only while no field needs more room than its column has. The
    // long sender of ARecord is therefore replaced by a short one, and the number gets two digits.
    packet::MessageHeader record = ARecord();  // fields that fit their columns
    record.Number = 12;
    record.From = "bob";
    list.SetLines({MessageListModel::MakeLine(record)});
    // A horizontal dialog unit is a quarter of the font's average character width. With an average
    // of 8 pixels the unit is 2, which puts the date at 100, From at 180, To at 300 and the
    // subject at 420.
    const qreal unit = QFontMetrics(QApplication::font()).averageCharWidth() / 4.0;
    const QHeaderView* heading = list.header();
    EXPECT_TRUE(heading->isSectionHidden(MessageListModel::kArea)) << "one area: no area column";
    EXPECT_EQ(heading->sectionPosition(MessageListModel::kMark), 0);
    // The star and the number are checked against a least position, since the drawn mark, clip and
    // star may need more than their 10 units each. From the date on, the places must match
    // exactly.
    EXPECT_GE(heading->sectionPosition(MessageListModel::kStar), qCeil(10 * unit)) << "the mark and its paper clip fit";
    EXPECT_GE(heading->sectionPosition(MessageListModel::kNumber), qCeil(20 * unit)) << "the star fits";
    EXPECT_EQ(heading->sectionPosition(MessageListModel::kDate), qCeil(50 * unit));
    EXPECT_EQ(heading->sectionPosition(MessageListModel::kFrom), qCeil(90 * unit));
    EXPECT_EQ(heading->sectionPosition(MessageListModel::kTo), qCeil(150 * unit));
    EXPECT_EQ(heading->sectionPosition(MessageListModel::kSubject), qCeil(210 * unit));
}

TEST_F(BrowseTest, ColumnsHoldTheirWidestFieldAndTheirHeadings) {
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Wide");
    // Both long names exceed 15 characters, one in From and one in To, and each shares its message
    // with a short name. The column width thus has to come from the widest field of all lines, not
    // from the first line.
    builder.Message({.to = "ALL", .from = "MAXIMILIAN WOODWARD", .subject = "One"});
    builder.Message({.to = "WILHELMINA MWANGI", .from = "bo", .subject = "Two"});
    Load(builder);
    TMessagesWindow* window = OpenList(Area("Wide"));
    ListFrame(Area("Wide"))->resize(900, 300);
    // Pending resize and layout events have to run before the section sizes are read.
    QApplication::processEvents();
    MessageListView* list = window->MessageList();
    QHeaderView* heading = window->Heading();
    const QFontMetricsF metrics(list->font());
    const qreal unit = QFontMetrics(QApplication::font()).averageCharWidth() / 4.0;
    // From and To hold their widest names, cut to 15 characters (14 and "…"), with their margins.
    const int margins = browse::CellMargins(*list);
    EXPECT_GE(heading->sectionSize(MessageListModel::kFrom),
              metrics.horizontalAdvance(QStringLiteral("MAXIMILIAN WOO\u2026")) + margins);
    EXPECT_GE(heading->sectionSize(MessageListModel::kTo),
              metrics.horizontalAdvance(QStringLiteral("WILHELMINA MWA\u2026")) + margins);
    EXPECT_GE(heading->sectionPosition(MessageListModel::kFrom), qCeil(90 * unit))
        << "never narrower than their places";
    // Counted from 0, the tab-separated fields are the mark, number, date and From, so field 3 is
    // the sender.
    EXPECT_EQ(list->LineText(0).section(u'\t', 3, 3), QStringLiteral("MAXIMILIAN WOO\u2026"));
    // No heading is cut: each section is at least as wide as its label needs.
    for (int section = MessageListModel::kMark; section < MessageListModel::kSubject; ++section) {
        EXPECT_GE(heading->sectionSize(section), heading->sectionSizeHint(section)) << section;
    }
}

// Headers for the model's own tests: number, conference, From, subject, date.
struct Header {
    std::int32_t number;
    std::uint16_t conference;
    // From and subject have the same type, so swapping these two fields would still compile and
    // would quietly change the meaning of every table below.
    const char* from;
    const char* subject;
    const char* date;
};

std::vector<packet::MessageHeader> Records(std::initializer_list<Header> headers) {
    std::vector<packet::MessageHeader> records;
    for (const Header& h : headers) {
        // The reference is good only until the next emplace_back, which may move the vector's
        // elements, so it is taken anew in each pass.
        packet::MessageHeader& r = records.emplace_back();
        r.Number = h.number;
        r.Conference = h.conference;
        r.From = h.from;
        r.To = "all";
        r.Subject = h.subject;
        r.Date = h.date;
    }
    return records;
}

// Reads the message numbers in the order the rows show them, going from row to line index to key.
std::vector<std::int32_t> RowNumbers(const MessageListModel& model) {
    std::vector<std::int32_t> numbers;
    for (int row = 0; row < model.rowCount(); ++row) numbers.push_back(model.LineAt(model.LineAtRow(row)).key.number);
    return numbers;
}

// Threads: 1 answered by 2 (answered by 3) and 4; 5 alone; 6 answered by 7.
std::vector<MessageListModel::Line> Threads(const std::vector<packet::MessageHeader>& records) {
    // These are indexes into the lines, not message numbers, and -1 starts a thread: the entry 1
    // at index 2 makes message 3 an answer to message 2. There are seven entries, so no more than
    // seven records may be passed.
    const int parents[] = {-1, 0, 1, 0, -1, -1, 5};
    std::vector<MessageListModel::Line> lines;
    for (std::size_t i = 0; i < records.size(); ++i) {
        lines.push_back(MessageListModel::MakeLine(records[i]));
        lines.back().parent = parents[i];
    }
    return lines;
}

// Each case sorts the same seven messages. By subject with threads, the originals 5 "a", 1 "b" and
// 6 "d" are ordered, and 2, 3 and 4 stay behind 1 in their given order although their own subjects
// are "a", "c" and "a".
TEST(MessageListModelTest, SortsStablyAndMovesWholeThreads) {
    const auto records = Records({{1, 1, "carol", "b", "01-03-24"},
                                  {2, 1, "alice", "a", "01-01-24"},
                                  {3, 1, "bob", "c", "01-02-24"},
                                  {4, 1, "alice", "a", "01-05-24"},
                                  {5, 1, "bob", "a", "01-04-24"},
                                  {6, 1, "alice", "d", "01-02-24"},
                                  {7, 1, "dave", "a", "01-01-24"}});
    const struct {
        // Column -1 stands for no sort: the rows follow the order of the lines given to SetLines.
        int column;
        Qt::SortOrder order;
        // The lines carry their parents in every case. With false the model has to ignore them and
        // sort the messages one by one.
        bool threaded;
        std::vector<std::int32_t> rows;
    } cases[] = {
        {-1, Qt::AscendingOrder, false, {1, 2, 3, 4, 5, 6, 7}},
        {MessageListModel::kFrom, Qt::AscendingOrder, false, {2, 4, 6, 3, 5, 1, 7}},
        // Equal lines keep the lines' order either way.
        {MessageListModel::kFrom, Qt::DescendingOrder, false, {7, 1, 3, 5, 2, 4, 6}},
        {MessageListModel::kDate, Qt::AscendingOrder, false, {2, 7, 3, 6, 1, 5, 4}},
        {MessageListModel::kNumber, Qt::DescendingOrder, false, {7, 6, 5, 4, 3, 2, 1}},
        // With threads the originals are sorted, each followed by its replies in their order.
        {-1, Qt::AscendingOrder, true, {1, 2, 3, 4, 5, 6, 7}},
        {MessageListModel::kSubject, Qt::AscendingOrder, true, {5, 1, 2, 3, 4, 6, 7}},
        {MessageListModel::kNumber, Qt::DescendingOrder, true, {6, 7, 5, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        MessageListModel model;
        model.SetLines(Threads(records), c.threaded);
        model.sort(c.column, c.order);
        EXPECT_EQ(RowNumbers(model), c.rows) << "column " << c.column << (c.threaded ? " threads" : "");
        // PlaceOf must be the inverse of LineAtRow after every sort, otherwise a line would be
        // looked for at the wrong row.
        for (int row = 0; row < model.rowCount(); ++row) ASSERT_EQ(model.PlaceOf(model.LineAtRow(row)), row);
        // New lines take the order the rows were sorted in.
        model.SetLines(Threads(records), c.threaded);
        EXPECT_EQ(RowNumbers(model), c.rows);
    }
    MessageListModel model;
    model.SetLines(Threads(records), true);
    EXPECT_EQ(model.index(2, 0).data(MessageListModel::DepthRole).toInt(), 2) << "3 answers 2, which answers 1";
    // Message 4 answers 1 directly, so its depth goes back to 1 although the row above it has
    // depth 2.
    EXPECT_EQ(model.index(3, 0).data(MessageListModel::DepthRole).toInt(), 1);
    EXPECT_EQ(model.index(4, 0).data(MessageListModel::DepthRole).toInt(), 0);
}

TEST(MessageListModelTest, TheSelectionFollowsItsLineThroughASort) {
    const auto records = Records({{1, 1, "carol", "b", "01-03-24"},
                                  {2, 1, "alice", "a", "01-01-24"},
                                  {3, 1, "bob", "c", "01-02-24"}});
    MessageListView view(false, MessageListModel::Compare::PacketFields);
    std::vector<MessageListModel::Line> lines;
    for (const auto& record : records) lines.push_back(MessageListModel::MakeLine(record));
    view.SetLines(std::move(lines));
    view.SelectRow(0);
    // The sort goes straight to the model, without a click on the heading, so the view has to move
    // its selection by what the model reports.
    view.Messages().sort(MessageListModel::kFrom);
    EXPECT_EQ(view.SelectedRow(), 2) << "carol's line, last by From";
    EXPECT_EQ(view.KeyAt(view.SelectedRow())->number, 1);
    // Sorting by -1 restores the given order, which takes carol's line from row 2 back to row 0.
    view.Messages().sort(-1);
    EXPECT_EQ(view.SelectedRow(), 0);
}

TEST(MessageListModelTest, FindsAMessageByItsKeyTheFirstTimeAndAfter) {
    // As in "Personal": number 7 in two conferences, and a line whose conference is not known.
    const auto records =
        Records({{7, 1, "a", "s", "01-01-24"}, {7, 2, "b", "s", "01-01-24"}, {9, 1, "c", "s", "01-01-24"}});
    std::vector<MessageListModel::Line> lines;
    for (const auto& record : records) lines.push_back(MessageListModel::MakeLine(record));
    // The line is made from a real record, but its key is replaced by one with a number and no
    // conference, as the single-argument MessageKey leaves it.
    MessageListModel::Line unknown = MessageListModel::MakeLine(records[2]);
    unknown.key = MessageKey(12);
    lines.push_back(unknown);
    // A missing conference on either side matches any: key 7 alone finds the first line with that
    // number, and key 12 in conference 5 finds the line that has no conference. Two known
    // conferences must be equal, so 9 in conference 2 finds nothing.
    const struct {
        MessageKey key;
        int line;
    } cases[] = {{MessageKey(7, 2), 1}, {MessageKey(7, 1), 0}, {MessageKey(7), 0},         {MessageKey(9, 2), -1},
                 {MessageKey(12, 5), 3}, {MessageKey(12), 3},   {MessageKey(13, 1), -1}};
    for (const auto& c : cases) {
        // Asked first (the lines gone through), then until the index is made and after.
        MessageListModel model;
        // The lines are copied here, not moved, because the next case fills a fresh model with
        // them.
        model.SetLines(lines);
        for (int look = 0; look < 40; ++look) EXPECT_EQ(model.LineOfKey(c.key), c.line) << c.key.number << " " << look;
    }
}

TEST(MessageListModelTest, AThreadAsDeepAsItIsLongIsShownInItsOrder) {
    // At this depth, recursion over the replies would need 200000 nested calls, and climbing from
    // each line to the start of the thread would take about 20 billion steps.
    constexpr int kDepth = 200000;
    std::vector<packet::MessageHeader> records(kDepth);
    std::vector<MessageListModel::Line> lines;
    lines.reserve(kDepth);
    for (int i = 0; i < kDepth; ++i) {
        records[static_cast<std::size_t>(i)].Number = i + 1;
        lines.push_back(MessageListModel::MakeLine(records[static_cast<std::size_t>(i)]));
        lines.back().parent = i - 1;
    }
    MessageListModel model;
    model.SetLines(std::move(lines), true);
    ASSERT_EQ(model.rowCount(), kDepth);
    EXPECT_EQ(model.LineAtRow(kDepth - 1), kDepth - 1);
    // The depth counts from 0 at the original, so the last of 200000 lines has depth 199999.
    EXPECT_EQ(model.DepthOf(kDepth - 1), kDepth - 1);
    model.sort(MessageListModel::kNumber, Qt::DescendingOrder);
    EXPECT_EQ(model.LineAtRow(kDepth - 1), kDepth - 1) << "one thread: nothing moves";
}

TEST(MessageListModelTest, AKeptLineShowsAndSortsItsFieldsAfterItsRecordGoes) {
    // The records are held by pointer so that the test can destroy them while the lines made from
    // them live on.
    auto records = std::make_unique<std::vector<packet::MessageHeader>>(
        Records({{1, 1, "zed", "Beta", "01-02-24"}, {2, 1, "amy", "alpha", "01-01-24"}}));
    std::vector<MessageListModel::Line> lines;
    for (const auto& record : *records) lines.push_back(MessageListModel::KeptLine(record, nullptr, 0, "Main"));
    // The records are gone before the model is even made, so whatever it shows or compares from
    // here on has to come from the lines themselves.
    records.reset();
    MessageListModel model(MessageListModel::Compare::ShownText);
    model.SetLines(std::move(lines));
    EXPECT_EQ(model.index(0, MessageListModel::kArea).data().toString(), "Main");
    EXPECT_EQ(model.index(0, MessageListModel::kDate).data().toString(), "01-02-24");
    EXPECT_EQ(model.index(0, MessageListModel::kFrom).data().toString(), "zed");
    EXPECT_EQ(model.index(0, MessageListModel::kTo).data().toString(), "all");
    EXPECT_EQ(model.index(0, MessageListModel::kSubject).data().toString(), "Beta");
    model.sort(MessageListModel::kSubject);
    // By character codes "Beta" would come before "alpha", since capitals have the lower codes.
    // The expected order 2, 1 therefore proves that case is ignored.
    EXPECT_EQ(RowNumbers(model), (std::vector<std::int32_t>{2, 1})) << "without regard to case";
    model.sort(MessageListModel::kDate);
    EXPECT_EQ(RowNumbers(model), (std::vector<std::int32_t>{2, 1}));
    model.sort(MessageListModel::kFrom, Qt::DescendingOrder);
    EXPECT_EQ(RowNumbers(model), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(MessageListTest, ListsTheAreaInThePacketsOrderWithCp437Decoded) {
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Caf\x82");
    // Byte 0x82 is "é" in code page 437. In a C++ literal a hex escape takes in all hex digits
    // that follow it, so the character after \x82 must not be one; here it is a blank or the end
    // of the text.
    builder.Message({.number = 30, .from = "ren\x82", .subject = "Caf\x82 au lait"});
    // This message is added second but expected on the top row, as 10 comes before 30. The fields
    // it leaves out show the builder's defaults: the date 01-15-24, SYSOP and ALL.
    builder.Message({.number = 10, .subject = "Second"});
    Load(builder);
    const TMessagesWindow* list = OpenList(0);
    // The fields without the blanks that pad them.
    EXPECT_EQ(Lines(list), QStringList({QStringLiteral(" \t10\t01-15-24\tSYSOP\tALL\tSecond"),
                                        QStringLiteral(" \t30\t01-15-24\tren\u00E9\tALL\tCaf\u00E9 au lait")}));
}

TEST_F(MessageListTest, SelectsTheFirstLineThenTheAreasCurrentMessage) {
    const int zeta = Area("Zeta Talk");
    TMessagesWindow* list = OpenList(zeta);
    EXPECT_EQ(list->MessageList()->SelectedRow(), 0);
    EXPECT_TRUE(list->ReadButton()->isEnabled());

    // Filling the list reaches no message: opened again, it opens where it did.
    list->CloseWindow();
    Settle();
    list = OpenList(zeta);
    EXPECT_EQ(list->MessageList()->SelectedRow(), 0);
    // The selection of row 0 on opening is only a proposal: the area has no current message until
    // one is read.
    EXPECT_EQ(model_->Cursors().CurrentMessage(zeta), nullptr);

    // Row 1 holds message 2. Reading it makes it the area's current message, which decides the
    // selected row the next time the list opens.
    Read(list, 1);
    list->CloseWindow();
    Settle();
    list = OpenList(zeta);
    EXPECT_EQ(list->MessageList()->SelectedRow(), 1);
    ASSERT_NE(model_->Cursors().CurrentMessage(zeta), nullptr);
    EXPECT_EQ(model_->Cursors().CurrentMessage(zeta)->Number, 2);
}

TEST_F(MessageListTest, ReadMakesTheOneReadWindowAtItsPlace) {
    TMessagesWindow* list = OpenList(Area("Zeta Talk"));
    TReadWindow* window = Read(list, 1);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(ReadFrame(), nullptr);
    EXPECT_EQ(ReadFrame()->widget(), window);
    EXPECT_EQ(ReadFrame()->windowTitle(), QStringLiteral("Zeta Talk: Message # 2"));
    EXPECT_EQ(window->MessageNumber(), 2);
    EXPECT_EQ(window->SourceList(), list->MessageList());
    QApplication::processEvents();
    // The place is checked after the events have run, so a later move or layout of the frame would
    // show up here.
    EXPECT_EQ(ReadFrame()->geometry().topLeft(), QPoint(9, 20));
    // Without a stored "Main Window" "W": the client's width, less 20, not 175 less 20.
    EXPECT_EQ(ReadFrame()->width(), mdi_->viewport()->width() - 20);

    // A second list moves the same window to its area.
    TMessagesWindow* other = OpenList(Area("Main Board"));
    // Read returns the same pointer for the other list, so the window was moved and not made
    // again. Row 2 of this area is message 8.
    EXPECT_EQ(Read(other, 2), window);
    EXPECT_EQ(ReadFrame()->windowTitle(), QStringLiteral("Main Board: Message # 8"));
    EXPECT_EQ(window->AreaIndex(), Area("Main Board"));
    EXPECT_EQ(window->SourceList(), other->MessageList());
    // Two lists and one read window.
    EXPECT_EQ(mdi_->subWindowList().size(), 3);
}

TEST_F(MessageListTest, TheReadWindowIsAsWideAsTheMainWindowLess20) {
    // The width has to be stored before the first Read, because that call makes the window. With
    // 620 stored, the frame gets 620 - 20 = 600.
    settings::Write(settings::MainWindowW, 620);
    Read(OpenList(Area("alpha chat")), 0);
    ASSERT_NE(ReadFrame(), nullptr);
    EXPECT_EQ(ReadFrame()->width(), 600);
}

TEST_F(MessageListTest, ReadingMarksTheLineOnceAndTheLineLosesItsSelection) {
    TMessagesWindow* list = OpenList(Area("Zeta Talk"));
    const QString before = list->MessageList()->LineText(1);
    Read(list, 1);
    // Only the first character, the mark, may differ, so the rest of the old text is compared from
    // position 1 on.
    EXPECT_EQ(list->MessageList()->LineText(1), QChar(0x00A7) + before.mid(1));
    EXPECT_EQ(list->MessageList()->SelectedRow(), -1);
    EXPECT_EQ(model_->Cursors().FindMessage(Area("Zeta Talk"), 2)->Read, 1);

    // Read with no line selected does nothing.
    ReadWindow()->SwitchToMessage(Area("Zeta Talk"), 3, nullptr);
    // The read window was just put on message 3 with no source list. If the button acted without a
    // selection, the number or the source list would change.
    list->ReadButton()->click();
    EXPECT_EQ(ReadWindow()->MessageNumber(), 3);
    EXPECT_EQ(ReadWindow()->SourceList(), nullptr);

    // A marked line stays as it is; Next within the area marks the next line.
    Read(list, 1);
    // The line was marked before, so this Read has nothing to mark and the selection stays. The
    // first Read of the same line ended with row -1.
    EXPECT_EQ(list->MessageList()->SelectedRow(), 1);
    EXPECT_TRUE(list->MessageList()->IsSeen(2));  // message 3 was read, if not from this list
    ReadWindow()->CmNextMessage();
    EXPECT_EQ(Lines(list), QStringList({QStringLiteral(" \t1\t01-15-24\tSYSOP\tALL\tZeta 1"),
                                        QStringLiteral("\u00A7\t2\t01-15-24\tSYSOP\tALL\tZeta 2"),
                                        QStringLiteral("\u00A7\t3\t01-15-24\tSYSOP\tALL\tZeta 3")}));
}

TEST_F(MessageListTest, DoubleClickReadsTheLine) {
    TMessagesWindow* list = OpenList(Area("Main Board"));
    MessageListView* view = list->MessageList();
    QApplication::processEvents();
    // RowRect is in the viewport's coordinates, which is why the clicks go to the viewport and not
    // to the view. The events have to run first so that the rows have their final places.
    const QRect line = view->RowRect(2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, line.center());
    ASSERT_NE(ReadWindow(), nullptr);
    EXPECT_EQ(ReadWindow()->MessageNumber(), 8);
}

TEST_F(MessageListTest, AListOpenedLaterMarksEveryMessageReadSince) {
    const int main = Area("Main Board");
    ReadMessage(Personal(), 7);  // the personal copy of message 7 is the same record's number
    // With a null source list there is no line to mark at this moment. The list opened next must
    // find out by itself what has been read.
    ReadWindow()->SwitchToMessage(main, 6, nullptr);
    TMessagesWindow* list = OpenList(main);
    EXPECT_TRUE(list->MessageList()->IsSeen(0));
    EXPECT_TRUE(list->MessageList()->IsSeen(1));  // read as its copy in "Personal"
    EXPECT_FALSE(list->MessageList()->IsSeen(2));
}

TEST_F(MessageListTest, CloseForgetsTheFrameTheOpenFlagAndTheReadWindowsHold) {
    const int zeta = Area("Zeta Talk");
    TMessagesWindow* list = OpenList(zeta);
    TReadWindow* window = Read(list, 0);
    ASSERT_TRUE(model_->Cursors().IsListOpen(zeta));
    list->CloseButton()->click();
    EXPECT_EQ(ListFrame(zeta), nullptr);
    EXPECT_FALSE(model_->Cursors().IsListOpen(zeta));
    // The read window outlives the list, so it must let go of its pointer to the list's view when
    // the list closes.
    EXPECT_EQ(window->SourceList(), nullptr);
    Settle();
    // The frame can no longer be found right after the click, but the sub-windows are counted only
    // after Settle. The one that remains is the read window.
    EXPECT_EQ(mdi_->subWindowList().size(), 1);

    // The frame's own close does the same.
    list = OpenList(zeta);
    ListFrame(zeta)->close();
    EXPECT_EQ(ListFrame(zeta), nullptr);
    EXPECT_FALSE(model_->Cursors().IsListOpen(zeta));
}

TEST_F(MessageListTest, LayoutPutsTheListAboveTheButtonBand) {
    TMessagesWindow* list = OpenList(Area("Zeta Talk"));
    list->resize(400, 300);
    const int band = ButtonBand::HeightFor(25);
    EXPECT_EQ(list->Band()->geometry(), QRect(0, 300 - band, 400, band)) << "the usual fonts";
    EXPECT_EQ(list->MessageList()->geometry(), QRect(0, 0, 400, 300 - band));
    // The buttons' corners are mapped to the list window before comparing. Both stand at y 268 and
    // end at 293, 7 above the bottom edge, and Read starts at 10 + 87 + 5 = 102.
    EXPECT_EQ(QRect(list->CloseButton()->mapTo(list, QPoint()), list->CloseButton()->size()), QRect(10, 268, 87, 25));
    EXPECT_EQ(QRect(list->ReadButton()->mapTo(list, QPoint()), list->ReadButton()->size()), QRect(102, 268, 87, 25));
}

}  // namespace
}  // namespace browse_testing

namespace browse_testing {
namespace {

// Dark pixels of the list's picture inside a rectangle.
int DarkPixels(const QImage& picture, const QRect& rect) {
    int dark = 0;
    // The bottom and right of a QRect are the last pixels inside it, so both loops include them.
    // The rectangle must lie within the picture.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(picture.pixel(x, y)) < 128) ++dark;
    return dark;
}

TEST_F(BrowseTest, AMessageWithAFileHasAPaperClipAfterItsMark) {
    PacketBuilder builder("MYBBS");
    builder.Conference(1, "Files");
    builder.Message({.number = 1, .subject = "With a file"});
    builder.Message({.number = 2, .subject = "Without"});
    // The attachment's name starts with the number of the message it belongs to, so the line of
    // message 1 gets the clip and that of message 2 stays without.
    builder.Attachment("1.ATT", "bytes");
    Load(builder);
    TMessagesWindow* window = OpenList(Area("Files"));
    ListFrame(Area("Files"))->resize(600, 300);
    MessageListView* list = window->MessageList();
    list->clearSelection();  // no highlight in the picture
    QApplication::processEvents();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_TRUE(list->IsAttached(0));
    EXPECT_FALSE(list->IsAttached(1));

    const QImage picture = list->viewport()->grab().toImage();
    const QRect clip = list->PaperClipRect(0);
    ASSERT_TRUE(clip.isValid());
    // PaperClipRect gives a place for a line without a file too. It has to lie inside the picture,
    // or finding no dark pixels there would prove nothing.
    ASSERT_TRUE(picture.rect().contains(list->PaperClipRect(1)));
    EXPECT_GT(DarkPixels(picture, clip), 8) << "a paper clip is drawn";
    EXPECT_EQ(DarkPixels(picture, list->PaperClipRect(1)), 0) << "none without a file";
    // The clip stands between the mark and the number.
    EXPECT_GT(clip.left(), list->RowRect(0).left() + 2);
    // The clip has no column of its own, so its right edge is compared with the left edge of the
    // number column.
    EXPECT_LT(clip.right(), list->header()->sectionViewportPosition(MessageListModel::kNumber));
}

}  // namespace
}  // namespace browse_testing
