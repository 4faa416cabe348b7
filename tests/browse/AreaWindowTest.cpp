// The area list window: its lines, All/Active, Go To, the message list
// frames it keeps, the refused close, its layout and its painting.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "support/QtTestSupport.h"
#include "browse/AreaListView.h"
#include "browse/Bevel.h"
#include "browse/ButtonBand.h"
#include "browse/ChildPlacement.h"
#include "browse/ListColumns.h"
#include "browse/TMessagesWindow.h"
#include "browse/TMsgAreaWindow.h"
#include "model/PacketModel.h"
#include "packet/PacketTestSupport.h"
#include "ui/ControlId.h"
#include "ui/ScriptedDialogService.h"
#include "resources/Pictures.h"

namespace {

using namespace packet_testing;
using Kind = ui::Request::Kind;

// Gives the rows in the order shown, so one comparison checks which areas are listed, how they are
// sorted and what each line says. Tabs separate the columns within a line.
QStringList Lines(const AreaListView& list) {
    QStringList lines;
    for (int row = 0; row < list.RowCount(); ++row) lines << list.LineText(row);
    return lines;
}

// Where `widget` lies in `window`.
QRect InWindow(const QWidget& widget, const QWidget& window) { return {widget.mapTo(&window, QPoint()), widget.size()}; }

// The first column of ink at or right of `fromX` in a row of the list
// (viewport coordinates); -1 when there is none.
int FirstInk(const AreaListView& list, int row, int fromX) {
    // The row's rectangle serves directly as pixel positions in the grabbed image, so this counts
    // on one image pixel for each viewport pixel.
    const QRect line = list.RowRect(row);
    const QImage image = list.viewport()->grab().toImage();
    // The background is sampled near the right end of the row, where no text may reach. Callers
    // clear the selection first, so that a highlight doesn't disturb the comparison.
    const QColor background = image.pixelColor(line.right() - 2, line.center().y());
    // Scanning column by column, top to bottom in each, makes the first differing pixel the
    // leftmost one, whichever letter it belongs to.
    for (int x = std::max(fromX, line.left()); x < line.right(); ++x) {
        for (int y = line.top(); y <= line.bottom(); ++y) {
            if (image.pixelColor(x, y) != background) return x;
        }
    }
    // A negative result fails the callers' lower bounds, so a cell without text can't pass for one
    // that starts in the right place.
    return -1;
}

// Holds a small packet, an MDI client and the scripted dialogs. SetUp makes no window: a test may
// first hold another packet and then calls MakeWindow, which fills window_ and frame_ for Select
// and the checks.
class AreaWindowTest : public PacketTest {
protected:
    void SetUp() override {
        PacketBuilder builder;
        // The packet's own order is not the alphabetical one.
        builder.Conference(5, "zeta").Message({}).Message({});
        // Alpha stays without messages, so it appears only when all areas are listed.
        builder.Conference(1, "Alpha");
        builder.Conference(2, "beta").Message({});
        // The personal message counts twice: Main Board still shows 3, and the Personal area shows
        // 1.
        builder.Conference(3, "Main Board").Message({}).Message({.personal = true}).Message({});
        Hold(Open(builder));
        // Four conferences, plus Personal and Replies, make six.
        ASSERT_EQ(model_->Areas().GetAreaCount(), 6);

        mdi_ = std::make_unique<QMdiArea>();
        mdi_->resize(800, 600);
        mdi_->show();
        listFont_ = QFont(QStringLiteral("Helv"));
        listFont_.setPixelSize(8);
        listFont_.setBold(true);
    }
    void TearDown() override {
        // The window belongs to its frame and the frame to the MDI client, so the next line
        // deletes both and the plain pointer must not outlive them.
        window_ = nullptr;
        mdi_.reset();
    }

    // The window as the session shows it: the client of an MDI child frame.
    TMsgAreaWindow* MakeWindow() {
        window_ = new TMsgAreaWindow(nullptr, QString(), listFont_, mdi_.get(), packets_);
        // The new frame becomes the window's parent, so deleting the frame deletes the window too.
        frame_ = mdi_->addSubWindow(window_);
        frame_->setGeometry(1, 1, 300, 300);
        frame_->show();
        return window_;
    }
    // Finds the line by its whole text, count and marks included, so a changed count fails here.
    // The assertion leaves only this helper; the calling test runs on.
    void Select(const QString& line) {
        AreaListView& list = *window_->AreaList;
        int row = 0;
        while (row < list.RowCount() && list.LineText(row) != line) ++row;
        ASSERT_LT(row, list.RowCount()) << line.toStdString();
        list.SelectRow(row);
    }
    // This is the area's place in the packet, not its row in the list: "zeta" is area 0 but the
    // last row.
    int Index(const char* name) const { return model_->Areas().FindAreaByName(name); }
    // model_ is taken anew from each held packet, so a test that replaces the packet of SetUp
    // reads the new one.
    void Hold(std::unique_ptr<MessageData> packet) { model_ = &packets_.Hold(std::move(packet)); }

    ui::ScriptedDialogService dialogs_;
    // Declared after dialogs_, which it refers to, and therefore destroyed before it.
    ui::ScopedService scoped_{dialogs_};
    model::PacketModel packets_;
    MessageData* model_ = nullptr;  // the packet packets_ holds
    std::unique_ptr<QMdiArea> mdi_;
    QFont listFont_;
    TMsgAreaWindow* window_ = nullptr;
    // Turns null by itself when the frame is deleted, which the closing test relies on.
    QPointer<QMdiSubWindow> frame_;
};

TEST_F(AreaWindowTest, ListsTheAreasWithMessagesSortedWithoutRegardToCase) {
    MakeWindow();
    // Alpha and Replies are empty and left out. A sort by character code would put "Main Board"
    // and "Personal" before "beta", since capitals come first there.
    EXPECT_EQ(Lines(*window_->AreaList), (QStringList{"beta\t1", "Main Board\t3", "Personal\t1", "zeta\t2"}));
    // The caption names what a click will show, not what is shown now: "All" while only the areas
    // with messages are listed.
    EXPECT_EQ(window_->ActiveButton->text(), "&All");
    EXPECT_EQ(window_->GoToButton->text(), "&Go To");
    EXPECT_EQ(ui::FindControl<AreaListView>(window_, 318), window_->AreaList);
    EXPECT_EQ(ui::FindControl<QPushButton>(window_, 307), window_->GoToButton);
    EXPECT_EQ(ui::FindControl<QPushButton>(window_, 308), window_->ActiveButton);
    EXPECT_EQ(window_->AreaList->font(), listFont_);
}

// Before writing, the user sees which areas take no messages, and which
// were made for conferences the control file does not name.
TEST_F(AreaWindowTest, ReadOnlyAndUnlistedAreasAreMarked) {
    PacketBuilder builder;
    builder.Conference(1, "News").Message({}).Conference(2, "Chat").Message({});
    builder.Conference(9, "Lost").Message({});
    // Only the area whose line has the R is expected to get the read-only mark; Chat has an AREA
    // line too and stays unmarked.
    builder.ToReader({"AREA 1 aR", "AREA 2 aX"});
    builder.Patch("CONTROL.DAT", [](std::string& text) {
        // The count line holds one less than the number of conferences, so 2 becomes 1. Searching
        // with the lines of Lost behind it tells it from the number of conference 2, and adding 2
        // skips the leading line end. This must precede the erase, which removes the text searched
        // for.
        text.replace(text.find("\r\n2\r\n9\r\nLost\r\n") + 2, 1, "1");  // two conferences listed
        // Nine characters are the digit, a two-character line end, the four letters of the name
        // and another line end. The message of conference 9 stays in the packet.
        text.erase(text.find("9\r\nLost\r\n"), 9);
    });
    Hold(Open(builder));
    MakeWindow();
    EXPECT_EQ(Lines(*window_->AreaList),
              (QStringList{"Chat\t1", "Conference 9\t1 (not in the list)", "News\t1 (read-only)"}));
    Select("News\t1 (read-only)");
    // The mark is part of the shown text only; looking the area up by that text would not find
    // "News".
    EXPECT_EQ(window_->SelectedArea(), Index("News")) << "the line knows its area, whatever it shows";
}

// Switching fills the list again, which drops the selection. Go To nevertheless stays enabled;
// pressed then, it has no selected line and opens nothing.
TEST_F(AreaWindowTest, AllAndActiveSwitchTheEmptyAreasInAndOutAndRenameTheButton) {
    MakeWindow();
    Select("beta\t1");
    ASSERT_TRUE(window_->GoToButton->isEnabled());

    QTest::mouseClick(window_->ActiveButton, Qt::LeftButton);
    EXPECT_EQ(Lines(*window_->AreaList), (QStringList{"Alpha\t0", "beta\t1", "Main Board\t3", "Personal\t1",
                                                      "Replies\t0", "zeta\t2"}));
    EXPECT_EQ(window_->ActiveButton->text(), "&Active");
    EXPECT_FALSE(window_->AreaList->HasSelection());
    EXPECT_TRUE(window_->GoToButton->isEnabled());  // once enabled, it stays so

    QTest::mouseClick(window_->ActiveButton, Qt::LeftButton);
    EXPECT_EQ(Lines(*window_->AreaList), (QStringList{"beta\t1", "Main Board\t3", "Personal\t1", "zeta\t2"}));
    EXPECT_EQ(window_->ActiveButton->text(), "&All");
}

TEST_F(AreaWindowTest, GoToIsGreyedUntilALineIsSelected) {
    MakeWindow();
    EXPECT_FALSE(window_->GoToButton->isEnabled());
    // Filling the list with all areas must not select a line on its own, or the button would
    // become enabled here.
    window_->ToggleActiveOnly();
    EXPECT_FALSE(window_->GoToButton->isEnabled());
    Select("zeta\t2");
    EXPECT_TRUE(window_->GoToButton->isEnabled());
}

TEST_F(AreaWindowTest, GoToOnAnEmptyAreaSaysSoAndOpensNothing) {
    MakeWindow();
    window_->OpenSelectedArea();  // no line selected: nothing at all
    EXPECT_TRUE(dialogs_.requests.empty());

    window_->ToggleActiveOnly();
    Select("Alpha\t0");
    QTest::mouseClick(window_->GoToButton, Qt::LeftButton);
    // The selected line's rectangle is read after the list was switched, when Alpha has a row to
    // point at.
    const QRect alpha = window_->AreaList->RowRect(window_->AreaList->currentIndex().row());
    // A double click begins with a press on the line. The press by itself must not try to open the
    // area, or the number of boxes below would be higher.
    QTest::mousePress(window_->AreaList->viewport(), Qt::LeftButton, {}, alpha.center());
    QTest::mouseDClick(window_->AreaList->viewport(), Qt::LeftButton, {}, alpha.center());

    const auto boxes = dialogs_.Of(Kind::MessageBox);
    // One box comes from the Go To button and one from the double click.
    ASSERT_EQ(boxes.size(), 2u);
    for (const ui::Request& box : boxes) {
        EXPECT_EQ(box.text, "The selected area doesn't contain any messages");
        EXPECT_EQ(box.caption, "Invalid Selection!!");
        EXPECT_EQ(box.icon, ui::Icon::Exclamation);
        EXPECT_EQ(box.buttons, ui::Buttons::Ok);
        EXPECT_EQ(box.owner, window_);
    }
    // The one frame is that of the area window itself.
    EXPECT_EQ(mdi_->subWindowList().size(), 1);
    EXPECT_FALSE(model_->Cursors().IsListOpen(Index("Alpha")));
}

TEST_F(AreaWindowTest, AMessageListShowsInItsOwnFrameAndGoToRaisesItInsteadOfASecond) {
    MakeWindow();
    const int mainBoard = Index("Main Board");
    // The list window is made without a frame; ShowMessageList puts it into one and returns that
    // frame.
    auto* list = new TMessagesWindow(window_, listFont_, mdi_.get(), packets_, mainBoard);
    QMdiSubWindow* shown = window_->ShowMessageList(mainBoard, list);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->widget(), list);
    EXPECT_EQ(shown->windowTitle(), "Main Board");
    // Icons have no comparison of their own, so both are rendered at the same size and their
    // pixels compared.
    EXPECT_EQ(shown->windowIcon().pixmap(32).toImage(), resources::Icon(3).pixmap(32).toImage());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(TMessagesWindow::Of(mdi_.get(), mainBoard), list) << "found in the MDI client";
    EXPECT_TRUE(model_->Cursors().IsListOpen(mainBoard));
    // A list window asks for no size: its frame gets three quarters of the
    // client, and goes away when it is closed.
    EXPECT_EQ(shown->size(), DefaultChildSize(*mdi_));
    EXPECT_TRUE(shown->testAttribute(Qt::WA_DeleteOnClose));

    Select("Main Board\t3");
    // The area window is brought to the front first, as otherwise the list would already be active
    // and raising it would prove nothing.
    mdi_->setActiveSubWindow(frame_);
    const qsizetype frames = mdi_->subWindowList().size();
    // With a list for this area already open, only the active frame may change; the number of
    // frames stays the same.
    window_->OpenSelectedArea();
    EXPECT_EQ(mdi_->activeSubWindow(), shown);
    EXPECT_EQ(mdi_->subWindowList().size(), frames);
    EXPECT_TRUE(dialogs_.requests.empty());
}

// However the replies change (saved, deleted, sent), the "Replies" line
// shows their count as the list would be filled now, and the list of
// "Replies" closes: it showed replies that are no longer so.
TEST_F(AreaWindowTest, TheRepliesLineAndListFollowEveryChangeOfTheReplies) {
    // Each case starts with one reply, which is deleted, and then adds as many new ones as the
    // case names. With none left, the line vanishes among the active areas but shows a zero among
    // all areas.
    const struct {
        const char* what;
        int replies;     // left after the change
        bool allShown;   // "All" pressed before
        const char* line;  // the "Replies" line then; none when null
    } cases[] = {
        {"one saved", 1, false, "Replies\t1"},
        {"two saved", 2, true, "Replies\t2"},
        {"all gone, active areas", 0, false, nullptr},
        {"all gone, every area", 0, true, "Replies\t0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int replies = model_->Areas().RepliesArea();
        // Added before the window is made, so the window is filled with one reply from the start.
        model_->Replies().AddReply(0, false, 0, "JOHN DOE", "ALL", "Before", "text");  // the list of "Replies" has a line
        MakeWindow();
        if (c.allShown) window_->ToggleActiveOnly();
        Select(QStringLiteral("Replies\t1"));
        window_->OpenSelectedArea();
        // Opening an area activates its list, so the active frame is the new one. The checks below
        // make sure it isn't the area window's own frame.
        QPointer<QMdiSubWindow> list = mdi_->activeSubWindow();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list.data(), frame_.data());
        ASSERT_EQ(model_->Cursors().IsListOpen(replies), 1);

        // The change goes through packets_ and not straight to model_; once the call returns, the
        // line and the list window are expected to have followed it.
        packets_.ChangeReplies([&](MessageData& packet) {
            // The only reply at this point is the one named "Before", so the first message of the
            // area is the one to delete.
            packet.DeleteMessage(replies, packet.Areas().GetArea(replies)->First->Number);
            for (int i = 0; i < c.replies; ++i) packet.Replies().AddReply(0, false, 0, "JOHN DOE", "ALL", "After", "text");
        });
        const QStringList lines = Lines(*window_->AreaList);
        EXPECT_EQ(lines.filter(QStringLiteral("Replies")), c.line != nullptr ? QStringList{c.line} : QStringList{});
        // Besides Replies, four areas have messages and five exist in all. With one saved reply
        // that gives 4 + 1 = 5 lines, with none and all areas shown 5 + 1 = 6.
        EXPECT_EQ(lines.size(), (c.allShown ? 5 : 4) + (c.line != nullptr ? 1 : 0)) << "the other lines stay, once each";
        // A closed frame is deleted by a posted event. No event loop runs here, so the event is
        // delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(list, nullptr) << "the list of the replies closed";
        EXPECT_EQ(model_->Cursors().IsListOpen(replies), 0);

        window_->AllowClose();
        // Deletes the window along with its frame; window_ is not valid again until the next case
        // calls MakeWindow.
        delete frame_.data();
        // Empties the area so that the next case again starts from its own single reply. Each
        // deletion brings the next message to the front, hence the fresh look at First every time
        // round.
        packets_.ChangeReplies([&](MessageData& packet) {
            while (packet.Areas().GetArea(replies)->First != nullptr) packet.DeleteMessage(replies, packet.Areas().GetArea(replies)->First->Number);
        });
    }
}

TEST_F(AreaWindowTest, EnterMessageTakesTheSelectedAreaOrElseTheFirstOfThePacket) {
    MakeWindow();
    // Without a selection the packet's order decides, not the sorted one: the list shows "beta"
    // first, but area 0 is "zeta".
    EXPECT_EQ(window_->EnterMessageArea(), 0);  // "zeta", not the first line
    window_->ToggleActiveOnly();
    Select("Replies\t0");
    // Replies is the last of the six areas, so its index is 5.
    EXPECT_EQ(window_->EnterMessageArea(), 5);
    Select("beta\t1");
    EXPECT_EQ(window_->EnterMessageArea(), 2);
}

TEST_F(AreaWindowTest, TheFrameCannotBeClosedUntilTheWindowIsAllowedTo) {
    MakeWindow();
    // Closing the frame asks the window inside, whose refusal makes close() return false and
    // leaves the frame as it was.
    EXPECT_FALSE(frame_->close());
    EXPECT_TRUE(frame_->isVisible());
    frame_->showMinimized();  // minimising is not closing
    EXPECT_TRUE(frame_->isMinimized());
    frame_->showNormal();

    window_->AllowClose();
    // After AllowClose the same call succeeds, and the frame is deleted once the posted event is
    // delivered.
    EXPECT_TRUE(frame_->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame_, nullptr);
}

TEST_F(AreaWindowTest, LayoutPutsTheListAboveTheButtonBandAndNeverCutsTheBand) {
    MakeWindow();
    window_->resize(300, 200);
    // The style may want taller buttons than the fixed height, and the larger of the two sets the
    // height of the band.
    const int buttonHeight = std::max(ButtonBand::kButtonHeight, window_->GoToButton->sizeHint().height());
    const int band = ButtonBand::HeightFor(buttonHeight);
    // A button of 25 pixels plus 15 around it: 8 above and 7 below.
    EXPECT_EQ(band, 40) << "with the usual fonts";
    EXPECT_EQ(window_->Band()->geometry(), QRect(0, 200 - band, 300, band));
    // The list takes what the band leaves: 200 - 40 = 160 pixels in height, with no gap between
    // them.
    EXPECT_EQ(window_->AreaList->geometry(), QRect(0, 0, 300, 200 - band));
    const QRect goTo = InWindow(*window_->GoToButton, *window_);
    const QRect active = InWindow(*window_->ActiveButton, *window_);
    EXPECT_EQ(goTo, QRect(10, 200 - band + 8, 60, 25)) << "with the usual fonts";
    // Go To ends at 10 + 60 = 70, and a gap of 5 puts the second button at 75.
    EXPECT_EQ(active, QRect(75, 200 - band + 8, 60, 25));

    // The frame made as small as it goes keeps the band whole, and the heading
    // and a line of the list above it.
    frame_->resize(300, frame_->minimumSizeHint().height());
    // Lets pending layout events run, so that the geometry read next is that of the smaller frame.
    QApplication::processEvents();
    EXPECT_EQ(window_->Band()->height(), band);
    EXPECT_EQ(window_->Band()->geometry().bottom(), window_->height() - 1);
    // The viewport doesn't include the heading, so room for a whole row here means the heading has
    // its room as well.
    EXPECT_GE(window_->AreaList->viewport()->height(), window_->AreaList->RowRect(0).height());
}

TEST_F(AreaWindowTest, ALargerFontGrowsTheBandAndItsButtonsAroundTheirCaptions) {
    MakeWindow();
    window_->resize(400, 300);
    QFont large = window_->font();
    // Set on the window and not on the button, so the test also covers the font reaching the
    // buttons and the band being laid out again.
    large.setPixelSize(30);
    window_->setFont(large);
    QApplication::processEvents();
    QPushButton* goTo = window_->GoToButton;
    EXPECT_GT(goTo->height(), 25);
    // Measured without the ampersand, which marks the shortcut key and takes no room in the
    // caption.
    EXPECT_GE(goTo->width(), QFontMetrics(large).horizontalAdvance(QStringLiteral("Go To")));
    // The same 15 pixels surround the button at any size; only the button's own height grows.
    EXPECT_EQ(window_->Band()->height(), goTo->height() + 15);
    EXPECT_EQ(InWindow(*goTo, *window_).top(), window_->Band()->y() + 8);
    // QRect's right() is the last pixel inside, so 1 is added to reach the edge before the gap of
    // 5.
    EXPECT_EQ(InWindow(*window_->ActiveButton, *window_).left(), InWindow(*goTo, *window_).right() + 1 + 5);
    EXPECT_EQ(window_->Band()->geometry().bottom(), window_->height() - 1);
}

// A grey face, white and grey edges, a black outline.
QPalette GreyPalette() {
    // Each role gets a different colour, so a pixel tells which role painted it. The bevel test
    // below uses this palette as well.
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(192, 192, 192));
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Shadow, Qt::black);
    return palette;
}

TEST_F(AreaWindowTest, PaintsTheButtonBandWithARaisedBevelUnderTheListAndItsHeading) {
    MakeWindow();
    window_->setPalette(GreyPalette());
    window_->resize(300, 200);
    const QImage image = window_->grab().toImage();
    const QColor grey(192, 192, 192), dark(128, 128, 128), white(Qt::white), black(Qt::black);
    auto at = [&](int x, int y) { return image.pixelColor(x, y); };
    const int h = 200;
    const int top = window_->Band()->y();
    // The band, right of the buttons: outline, the two light and two dark
    // lines of the bevel, the face between them.
    EXPECT_EQ(at(250, top), black);
    EXPECT_EQ(at(250, top + 1), white);
    EXPECT_EQ(at(250, top + 2), white);
    EXPECT_EQ(at(250, top + 20), grey);
    EXPECT_EQ(at(250, h - 2), dark);
    EXPECT_EQ(at(250, h - 1), dark);
    // The black outline runs along the top and left; at the bottom and right the dark lines of the
    // bevel reach the window's edge.
    EXPECT_EQ(at(0, top + 20), black);
    EXPECT_EQ(at(299, top + 20), dark);
    // The heading is the list's own, at the top of the window over the list's width.
    const QRect heading = InWindow(*window_->Heading(), *window_);
    // The heading may start below the list's frame, but no lower than that.
    EXPECT_LE(heading.top(), window_->AreaList->frameWidth());
    EXPECT_EQ(heading.width(), window_->AreaList->viewport()->width());
}

TEST_F(AreaWindowTest, TheHeadingsStandOverTheirColumnsInTheListsFont) {
    // A name wider than the first column moves the columns, and the headings with them.
    PacketBuilder builder;
    builder.Conference(1, "beta").Message({});
    builder.Conference(2, "Alpha Centauri Astronomers").Message({}).Message({});
    Hold(Open(builder));
    MakeWindow();
    window_->resize(500, 300);
    QHeaderView* heading = window_->Heading();
    ASSERT_EQ(heading->count(), 3);
    EXPECT_EQ(heading->model()->headerData(0, Qt::Horizontal).toString(), "Area");
    EXPECT_EQ(heading->model()->headerData(1, Qt::Horizontal).toString(), "Num Msgs");
    EXPECT_EQ(heading->model()->headerData(2, Qt::Horizontal).toString(), "New");
    EXPECT_EQ(heading->font(), QApplication::font()) << "the desktop's font, not one of a fixed size";

    AreaListView* list = window_->AreaList;
    // A horizontal dialog unit is a quarter of the average character width. With an average of 8
    // pixels a unit is 2, and the third column starts at 155 * 2 = 310.
    const qreal unit = QFontMetrics(QApplication::font()).averageCharWidth() / 4.0;
    const qreal nameWidth = QFontMetricsF(list->font()).horizontalAdvance(QStringLiteral("Alpha Centauri Astronomers"));
    EXPECT_GT(heading->sectionPosition(1), nameWidth);
    EXPECT_EQ(heading->sectionPosition(2), qCeil(155 * unit)) << "the next column keeps its place while the counts fit in";

    // The ink of the long line's count starts at the count's heading, and
    // the name ends before it.
    list->clearSelection();
    // The longer name sorts first, so the row examined below is the one that widened the column.
    ASSERT_TRUE(list->LineText(0).startsWith("Alpha Centauri"));
    const int countStart = heading->sectionViewportPosition(1);
    const int margins = browse::CellMargins(*list);
    // Starting half a margin earlier must find the same ink; a name running up to the count's
    // column would be met sooner.
    EXPECT_EQ(FirstInk(*list, 0, countStart - margins / 2), FirstInk(*list, 0, countStart));
    const int countInk = FirstInk(*list, 0, countStart);
    EXPECT_GE(countInk, countStart);
    // The text may stand off from the column's start by the cell's margin, but by no more.
    EXPECT_LE(countInk, countStart + margins);
}

TEST(DrawRaisedBevelTest, DrawsEachEdgeWithoutItsEndPointPixelForPixel) {
    QImage image(8, 7, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    {
        // The inner block ends the painter, so drawing is finished before the pixels are read.
        QPainter painter(&image);
        // The far edges lie at 1 + 6 = 7 and 1 + 5 = 6, so the bevel covers columns 1 to 7 and
        // rows 1 to 6, and row 0 and column 0 stay untouched.
        DrawRaisedBevel(painter, GreyPalette(), 1, 1, 6, 5);
    }
    // W white, D dark grey, . untouched; each line leaves out its end point.
    const char* expected[] = {
        "........",
        ".WWWWWWD",
        ".WWWWWDD",
        ".WW...DD",
        ".WW...DD",
        ".WWDDDDD",
        ".WDDDDDD",
    };
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            row += c == Qt::white ? 'W' : c == QColor(128, 128, 128) ? 'D' : '.';
        }
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
}

TEST_F(AreaWindowTest, ColumnsStartAtTheirPlacesInDialogUnitsOfTheSystemFont) {
    MakeWindow();
    const qreal unit = QFontMetrics(QApplication::font()).averageCharWidth() / 4.0;
    QHeaderView* heading = window_->Heading();
    // Fractions are rounded up: with an average character width of 7 a unit is 1.75, and 60 units
    // make exactly 105 while 155 make 271.25, so 272.
    EXPECT_EQ(heading->sectionPosition(1), qCeil(60 * unit));
    EXPECT_EQ(heading->sectionPosition(2), qCeil(155 * unit));

    // The count and the number of new messages of the first line ("beta")
    // start at their columns.
    AreaListView* list = window_->AreaList;
    window_->resize(400, 300);
    list->clearSelection();
    // The second argument adds the number of new messages as a third field.
    ASSERT_EQ(list->LineText(0, true), "beta\t1\t1");
    for (int column : {1, 2}) {
        const int start = heading->sectionViewportPosition(column);
        // The search starts a little before the column, so text that begins too early is noticed
        // and fails the lower bound.
        const int ink = FirstInk(*list, 0, start - browse::CellMargins(*list) / 2);
        EXPECT_GE(ink, start) << column;
        EXPECT_LE(ink, start + browse::CellMargins(*list)) << column;
    }
}

}  // namespace

namespace {

// Each shown text of `column` fits in its cell, margins included.
void ExpectColumnHoldsItsTexts(const AreaListView& list, int column) {
    // Measures with the list's current font and reads the texts from the model, so it can be
    // called again after each font change.
    const QFontMetricsF metrics(list.font());
    const int width = list.header()->sectionSize(column);
    for (int row = 0; row < list.RowCount(); ++row) {
        const QString text = list.model()->index(row, column).data().toString();
        EXPECT_GE(width, metrics.horizontalAdvance(text) + browse::CellMargins(list))
            << "column " << column << " cuts " << text.toStdString();
    }
}

}  // namespace

TEST_F(AreaWindowTest, TheColumnsFollowAFontChangeBothWays) {
    PacketBuilder builder;
    // The long name strains the first column, and the read-only mark, which stands behind the
    // count, strains the second.
    builder.Conference(1, "News of the Harbour Amateur Radio Club").Message({}).Conference(2, "Chat").Message({});
    builder.ToReader({"AREA 1 aR", "AREA 2 aX"});
    Hold(Open(builder));
    MakeWindow();
    window_->resize(600, 300);
    AreaListView* list = window_->AreaList;
    QHeaderView* heading = window_->Heading();
    const QFont small = list->font();
    const int smallStart = heading->sectionPosition(2);

    QFont large = small;
    large.setPixelSize(30);
    list->setFont(large);
    QApplication::processEvents();
    // Only the first two columns are checked, as they are the ones with a neighbour to push along.
    for (int column : {0, 1}) ExpectColumnHoldsItsTexts(*list, column);
    EXPECT_GT(heading->sectionPosition(2), smallStart) << "the counts pushed the last column along";

    list->setFont(small);
    QApplication::processEvents();
    for (int column : {0, 1}) ExpectColumnHoldsItsTexts(*list, column);
    // Widths that could only grow would pass the check for cut texts but fail here; the columns
    // must be worked out afresh from their usual places.
    EXPECT_EQ(heading->sectionPosition(2), smallStart) << "back in the small font, the columns are where they were";
}
