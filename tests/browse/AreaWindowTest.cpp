// The area list window: its lines, All/Active, Go To, the message list
// frames it keeps, the refused close, its layout and its painting.
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "support/QtTestSupport.h"
#include "browse/AreaLineList.h"
#include "browse/Bevel.h"
#include "browse/ChildPlacement.h"
#include "browse/ListHeading.h"
#include "browse/TMsgAreaWindow.h"
#include "browse/WindowRefs.h"
#include "model/PacketModel.h"
#include "packet/PacketTestSupport.h"
#include "ui/ControlId.h"
#include "ui/ScriptedDialogService.h"
#include "ui/TabbedLineDelegate.h"
#include "resources/Pictures.h"

namespace {

using namespace packet_testing;
using Kind = ui::Request::Kind;

QStringList Lines(const AreaLineList& list) {
    QStringList lines;
    for (int row = 0; row < list.count(); ++row) lines << list.item(row)->text();
    return lines;
}

class AreaWindowTest : public PacketTest {
protected:
    void SetUp() override {
        PacketBuilder builder;
        // The packet's own order is not the alphabetical one.
        builder.Conference(5, "zeta").Message({}).Message({});
        builder.Conference(1, "Alpha");
        builder.Conference(2, "beta").Message({});
        builder.Conference(3, "Main Board").Message({}).Message({.personal = true}).Message({});
        Hold(Open(builder));
        ASSERT_EQ(model_->GetAreaCount(), 6);

        mdi_ = std::make_unique<QMdiArea>();
        mdi_->resize(800, 600);
        mdi_->show();
        listFont_ = QFont(QStringLiteral("Helv"));
        listFont_.setPixelSize(8);
        listFont_.setBold(true);
    }
    void TearDown() override {
        window_ = nullptr;
        mdi_.reset();
    }

    // The window as the session shows it: the client of an MDI child frame.
    TMsgAreaWindow* MakeWindow() {
        window_ = new TMsgAreaWindow(nullptr, QString(), listFont_, mdi_.get(), packets_);
        frame_ = mdi_->addSubWindow(window_);
        frame_->setGeometry(1, 1, 300, 300);
        frame_->show();
        return window_;
    }
    void Select(const QString& line) {
        const auto found = window_->AreaList->findItems(line, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << line.toStdString();
        window_->AreaList->setCurrentItem(found.front());
    }
    int Index(const char* name) const { return model_->FindAreaByName(name); }
    void Hold(std::unique_ptr<MessageData> packet) { model_ = &packets_.Hold(std::move(packet)); }

    ui::ScriptedDialogService dialogs_;
    ui::ScopedService scoped_{dialogs_};
    model::PacketModel packets_;
    MessageData* model_ = nullptr;  // the packet packets_ holds
    std::unique_ptr<QMdiArea> mdi_;
    QFont listFont_;
    TMsgAreaWindow* window_ = nullptr;
    QPointer<QMdiSubWindow> frame_;
};

TEST_F(AreaWindowTest, ListsTheAreasWithMessagesSortedWithoutRegardToCase) {
    MakeWindow();
    EXPECT_EQ(Lines(*window_->AreaList), (QStringList{"beta\t1", "Main Board\t3", "Personal\t1", "zeta\t2"}));
    EXPECT_EQ(window_->ActiveButton->text(), "&All");
    EXPECT_EQ(window_->GoToButton->text(), "&Go To");
    EXPECT_EQ(ui::FindControl<AreaLineList>(window_, 318), window_->AreaList);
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
    builder.ToReader({"AREA 1 aR", "AREA 2 aX"});
    builder.Patch("CONTROL.DAT", [](std::string& text) {
        text.replace(text.find("\r\n2\r\n9\r\nLost\r\n") + 2, 1, "1");  // two conferences listed
        text.erase(text.find("9\r\nLost\r\n"), 9);
    });
    Hold(Open(builder));
    MakeWindow();
    EXPECT_EQ(Lines(*window_->AreaList),
              (QStringList{"Chat\t1", "Conference 9\t1 (not in the list)", "News\t1 (read-only)"}));
    Select("News\t1 (read-only)");
    EXPECT_EQ(window_->AreaList->SelectedAreaName(), "News") << "the area keeps its own name";
}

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
    const QRect alpha = window_->AreaList->visualItemRect(window_->AreaList->currentItem());
    QTest::mousePress(window_->AreaList->viewport(), Qt::LeftButton, {}, alpha.center());
    QTest::mouseDClick(window_->AreaList->viewport(), Qt::LeftButton, {}, alpha.center());

    const auto boxes = dialogs_.Of(Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u);
    for (const ui::Request& box : boxes) {
        EXPECT_EQ(box.text, "The selected area doesn't contain any messages");
        EXPECT_EQ(box.caption, "Invalid Selection!!");
        EXPECT_EQ(box.icon, ui::Icon::Exclamation);
        EXPECT_EQ(box.buttons, ui::Buttons::Ok);
        EXPECT_EQ(box.owner, window_);
    }
    EXPECT_EQ(mdi_->subWindowList().size(), 1);
    EXPECT_EQ(model_->IsListOpen(Index("Alpha")), 0);
}

TEST_F(AreaWindowTest, AMessageListShowsInItsOwnFrameAndGoToRaisesItInsteadOfASecond) {
    MessageListFrames[7] = frame_ = mdi_->addSubWindow(new QWidget);  // a frame of an earlier window
    MakeWindow();
    EXPECT_EQ(MessageListFrames[7], nullptr);  // a new area window starts with none

    const int mainBoard = Index("Main Board");
    auto* list = new QWidget;
    QMdiSubWindow* shown = window_->ShowMessageList(mainBoard, list);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->widget(), list);
    EXPECT_EQ(shown->windowTitle(), "Main Board");
    EXPECT_EQ(shown->windowIcon().pixmap(32).toImage(), resources::Icon(3).pixmap(32).toImage());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(MessageListFrames[mainBoard], shown);
    EXPECT_EQ(model_->IsListOpen(mainBoard), 1);
    // A list window asks for no size: its frame gets three quarters of the
    // client, and goes away when it is closed.
    EXPECT_EQ(shown->size(), DefaultChildSize(*mdi_));
    EXPECT_TRUE(shown->testAttribute(Qt::WA_DeleteOnClose));

    Select("Main Board\t3");
    mdi_->setActiveSubWindow(frame_);
    const qsizetype frames = mdi_->subWindowList().size();
    window_->OpenSelectedArea();
    EXPECT_EQ(mdi_->activeSubWindow(), shown);
    EXPECT_EQ(mdi_->subWindowList().size(), frames);
    EXPECT_TRUE(dialogs_.requests.empty());
}

// However the replies change (saved, deleted, sent), the "Replies" line
// shows their count as the list would be filled now, and the list of
// "Replies" closes: it showed replies that are no longer so.
TEST_F(AreaWindowTest, TheRepliesLineAndListFollowEveryChangeOfTheReplies) {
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
        const int replies = model_->GetAreaCount() - 1;
        model_->AddReply(0, 0, 0, "JOHN DOE", "ALL", "Before", "text");  // the list of "Replies" has a line
        MakeWindow();
        if (c.allShown) window_->ToggleActiveOnly();
        Select(QStringLiteral("Replies\t1"));
        window_->OpenSelectedArea();
        QPointer<QMdiSubWindow> list = mdi_->activeSubWindow();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list.data(), frame_.data());
        ASSERT_EQ(model_->IsListOpen(replies), 1);

        packets_.ChangeReplies([&](MessageData& packet) {
            packet.DeleteMessage(replies, packet.GetArea(replies)->First->Number);
            for (int i = 0; i < c.replies; ++i) packet.AddReply(0, 0, 0, "JOHN DOE", "ALL", "After", "text");
        });
        const QStringList lines = Lines(*window_->AreaList);
        EXPECT_EQ(lines.filter(QStringLiteral("Replies")), c.line != nullptr ? QStringList{c.line} : QStringList{});
        EXPECT_EQ(lines.size(), (c.allShown ? 5 : 4) + (c.line != nullptr ? 1 : 0)) << "the other lines stay, once each";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(list, nullptr) << "the list of the replies closed";
        EXPECT_EQ(model_->IsListOpen(replies), 0);

        window_->AllowClose();
        delete frame_.data();
        packets_.ChangeReplies([&](MessageData& packet) {
            while (packet.GetArea(replies)->First != nullptr) packet.DeleteMessage(replies, packet.GetArea(replies)->First->Number);
        });
    }
}

TEST_F(AreaWindowTest, EnterMessageTakesTheSelectedAreaOrElseTheFirstOfThePacket) {
    MakeWindow();
    EXPECT_EQ(window_->EnterMessageArea(), 0);  // "zeta", not the first line
    window_->ToggleActiveOnly();
    Select("Replies\t0");
    EXPECT_EQ(window_->EnterMessageArea(), 5);
    Select("beta\t1");
    EXPECT_EQ(window_->EnterMessageArea(), 2);
}

TEST_F(AreaWindowTest, TheFrameCannotBeClosedUntilTheWindowIsAllowedTo) {
    MakeWindow();
    EXPECT_FALSE(frame_->close());
    EXPECT_TRUE(frame_->isVisible());
    frame_->showMinimized();  // minimising is not closing
    EXPECT_TRUE(frame_->isMinimized());
    frame_->showNormal();

    window_->AllowClose();
    EXPECT_TRUE(frame_->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame_, nullptr);
}

TEST_F(AreaWindowTest, LayoutPutsTheListBetweenTheBandsAndKeepsA90PixelFloor) {
    MakeWindow();
    window_->resize(300, 200);
    EXPECT_EQ(window_->AreaList->geometry(), QRect(-1, 30, 301, 130));
    EXPECT_EQ(window_->GoToButton->geometry(), QRect(10, 168, 60, 25));
    EXPECT_EQ(window_->ActiveButton->geometry(), QRect(75, 168, 60, 25));

    window_->resize(300, 50);
    EXPECT_EQ(window_->AreaList->geometry(), QRect(-1, 30, 301, 20));
    EXPECT_EQ(window_->GoToButton->geometry(), QRect(10, 58, 60, 25));
    EXPECT_EQ(window_->ActiveButton->geometry(), QRect(75, 58, 60, 25));
}

// The classic colours: a grey face, white and grey edges, a black outline.
QPalette Classic() {
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(192, 192, 192));
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Shadow, Qt::black);
    return palette;
}

TEST_F(AreaWindowTest, PaintsTwoBandsWithRaisedBevelsAroundTheHeadingAndTheButtons) {
    MakeWindow();
    window_->setPalette(Classic());
    window_->resize(300, 200);
    const QImage image = window_->grab().toImage();
    const QColor grey(192, 192, 192), dark(128, 128, 128), white(Qt::white), black(Qt::black);
    auto at = [&](int x, int y) { return image.pixelColor(x, y); };
    const int w = 300, h = 200;
    // The top band: outline, the two light and two dark lines of the bevel,
    // the heading inside them.
    EXPECT_EQ(at(0, 10), black);
    EXPECT_EQ(at(1, 10), white);
    EXPECT_EQ(at(2, 10), white);
    EXPECT_EQ(at(250, 1), white);
    EXPECT_EQ(at(250, 2), white);
    EXPECT_EQ(at(w - 1, 10), dark);
    EXPECT_EQ(at(w - 2, 10), dark);
    EXPECT_EQ(at(250, 29), dark);
    EXPECT_EQ(at(250, 28), dark);
    EXPECT_EQ(window_->Heading()->geometry(), QRect(3, 3, w - 6, 25));
    // The bottom band, right of the buttons.
    EXPECT_EQ(at(250, h - 40), black);
    EXPECT_EQ(at(250, h - 39), white);
    EXPECT_EQ(at(250, h - 38), white);
    EXPECT_EQ(at(250, h - 20), grey);
    EXPECT_EQ(at(250, h - 2), dark);
    EXPECT_EQ(at(250, h - 1), dark);
    EXPECT_EQ(at(0, h - 20), black);
}

TEST_F(AreaWindowTest, TheHeadingsStandOverTheirColumnsInTheListsFont) {
    // A name wider than the first column moves the columns, and the headings with them.
    PacketBuilder builder;
    builder.Conference(1, "beta").Message({});
    builder.Conference(2, "Alpha Centauri Astronomers").Message({}).Message({});
    Hold(Open(builder));
    MakeWindow();
    window_->resize(500, 300);
    ListHeading* heading = window_->Heading();
    ASSERT_EQ(heading->count(), 3);
    EXPECT_EQ(heading->model()->headerData(0, Qt::Horizontal).toString(), "Area");
    EXPECT_EQ(heading->model()->headerData(1, Qt::Horizontal).toString(), "Num Msgs");
    EXPECT_EQ(heading->model()->headerData(2, Qt::Horizontal).toString(), "New");
    EXPECT_EQ(heading->font(), QApplication::font()) << "the desktop's font, not one of a fixed size";

    AreaLineList* list = window_->AreaList;
    const QList<qreal> stops = list->TabStopPixels();
    const qreal unit = QFontMetrics(QApplication::font()).averageCharWidth() / 4.0;
    const qreal nameWidth = QFontMetricsF(list->font()).horizontalAdvance(QStringLiteral("Alpha Centauri Astronomers"));
    EXPECT_GT(stops[0], nameWidth);
    EXPECT_DOUBLE_EQ(stops[1], 155 * unit) << "the next column keeps its place while the counts fit in";

    // In window coordinates: where each column's text starts, and its heading.
    const int textLeft = list->viewport()->mapTo(window_, QPoint(ui::TabbedLineDelegate::kTextMargin, 0)).x();
    EXPECT_EQ(heading->SectionStart(1), textLeft + qRound(stops[0]));
    EXPECT_EQ(heading->SectionStart(2), textLeft + qRound(stops[1]));

    // The ink of the long line's count starts at the count's heading.
    list->clearSelection();
    const auto found = list->findItems(QStringLiteral("Alpha Centauri"), Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1);
    const QRect line = list->visualItemRect(found.front());
    const QImage image = list->viewport()->grab().toImage();
    const QColor background = image.pixelColor(line.right() - 2, line.center().y());
    int countInk = -1;
    for (int x = qCeil(nameWidth) + line.left() + 2; x < line.right() && countInk < 0; ++x) {
        for (int y = line.top(); y <= line.bottom(); ++y) {
            if (image.pixelColor(x, y) != background) {
                countInk = x;
                break;
            }
        }
    }
    const int countInWindow = list->viewport()->mapTo(window_, QPoint(countInk, 0)).x();
    EXPECT_GE(countInWindow, heading->SectionStart(1));
    EXPECT_LE(countInWindow, heading->SectionStart(1) + 3);
}

TEST(DrawRaisedBevelTest, DrawsTheLinesOfTheClassicLineCallsPixelForPixel) {
    QImage image(8, 7, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    {
        QPainter painter(&image);
        DrawRaisedBevel(painter, Classic(), 1, 1, 6, 5);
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

TEST_F(AreaWindowTest, TabsAreExpandedAtTheTabStopsInDialogUnitsOfTheSystemFont) {
    MakeWindow();
    const qreal unit = QFontMetrics(QApplication::font()).averageCharWidth() / 4.0;
    const QList<qreal> stops = window_->AreaList->TabStopPixels();
    ASSERT_EQ(stops.size(), 4);
    EXPECT_DOUBLE_EQ(stops[0], 60 * unit);
    EXPECT_DOUBLE_EQ(stops[3], 325 * unit);

    // The count of the first line starts at the first tab stop.
    AreaLineList* list = window_->AreaList;
    window_->resize(400, 300);
    list->clearSelection();
    const QRect line = list->visualItemRect(list->item(0));  // "beta\t1"
    const QImage image = list->viewport()->grab().toImage();
    const QColor background = image.pixelColor(line.right() - 2, line.center().y());
    std::vector<int> inkColumns;
    for (int x = line.left(); x < line.right(); ++x) {
        for (int y = line.top(); y <= line.bottom(); ++y) {
            if (image.pixelColor(x, y) != background) {
                inkColumns.push_back(x);
                break;
            }
        }
    }
    ASSERT_FALSE(inkColumns.empty());
    // The columns of ink after a gap wider than a blank: the count's, then
    // the number of new messages at the next stop.
    std::vector<int> starts;
    for (size_t i = 1; i < inkColumns.size(); ++i) {
        if (inkColumns[i] - inkColumns[i - 1] > 8) starts.push_back(inkColumns[i]);
    }
    ASSERT_EQ(starts.size(), 2u);
    for (int column : {0, 1}) {
        const qreal expected = line.left() + ui::TabbedLineDelegate::kTextMargin + stops[column];
        EXPECT_GE(starts[column], qFloor(expected));
        EXPECT_LE(starts[column], qCeil(expected) + 2);
    }
}

}  // namespace
