// The read window's text box painting a page of cells: block art that meets
// without seams at scale 1 and 2, a terminal drawing kept at 80 columns while
// a text that only colours keeps its lines (and wraps by the setting),
// erased rows painted to column 80, and the selection shown over the page.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <string>

#include "browse/MessageTextBox.h"
#include "platform/Settings.h"
#include "support/QtTestSupport.h"
#include "testkit/scratch/ScratchHome.h"

namespace {

std::string Esc(const std::string& rest) { return "\x1B" + rest; }

const QColor kBlue(0x00, 0x00, 0xAA);
const QColor kYellow(0xFF, 0xFF, 0x55);
const QColor kRed(0xAA, 0x00, 0x00);
const QColor kGreen(0x00, 0xAA, 0x00);

class TerminalPageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.Made());
        box_.resize(820, 400);
        box_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box_));
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPixelSize(15);
        box_.SetMessageFont(font);
    }
    // The viewport as painted at a scale (device pixels per pixel).
    QImage Painted(qreal scale) {
        QImage image((QSizeF(box_.viewport()->size()) * scale).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::magenta);
        box_.viewport()->render(&image);
        return image;
    }
    // The device pixels of cells [first, last] at a scale, inset by `inset` device pixels.
    static QRect Pixels(const QRectF& first, const QRectF& last, qreal scale, int inset = 0) {
        const QRectF cells = first.united(last);
        return QRect(QPoint(static_cast<int>(std::ceil(cells.left() * scale)),
                            static_cast<int>(std::ceil(cells.top() * scale))),
                     QPoint(static_cast<int>(std::floor(cells.right() * scale)) - 1,
                            static_cast<int>(std::floor(cells.bottom() * scale)) - 1))
            .adjusted(inset, inset, -inset, -inset);
    }
    // How many pixels of the area are not of the colour.
    static int Others(const QImage& image, const QRect& area, const QColor& colour) {
        int others = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) others += image.pixelColor(x, y) != colour;
        return others;
    }

    scratch::ScratchHome home_{"zyvqwk-terminal-page-test"};
    MessageTextBox box_{nullptr};
};

TEST_F(TerminalPageTest, BlockArtMeetsWithoutSeamsAtScaleOneAndTwo) {
    // Rows of full blocks, then rows of upper halves (red over green), then
    // shades and quadrants, all on a terminal page.
    const std::string full = "\xE2\x96\x88";
    const std::string upper = "\xE2\x96\x80";
    std::string art = Esc("[2J") + Esc("[1;33;44m");
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 12; ++column) art += full;
        art += "\n";
    }
    art += Esc("[0;31;42m");
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 12; ++column) art += upper;
        art += "\n";
    }
    box_.SetShownText(art);
    ASSERT_TRUE(box_.Rendered());
    box_.moveCursor(QTextCursor::End);  // the cursor out of the way
    QApplication::processEvents();
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage image = Painted(scale);
        // The full blocks: one yellow area, no line of the background between cells or rows.
        EXPECT_EQ(Others(image, Pixels(box_.CellRect(0, 0), box_.CellRect(3, 11), scale), kYellow), 0);
        // The halves: each row's top half red, its bottom half green, meeting the next row's.
        for (int row = 4; row < 7; ++row) {
            const QRectF left = box_.CellRect(row, 0);
            const QRectF right = box_.CellRect(row, 11);
            const QRectF top(left.topLeft(), QPointF(right.right(), left.center().y()));
            const QRectF bottom(QPointF(left.left(), left.center().y()), right.bottomRight());
            EXPECT_EQ(Others(image, Pixels(top, top, scale, 1), kRed), 0) << row;
            EXPECT_EQ(Others(image, Pixels(bottom, bottom, scale, 1), kGreen), 0) << row;
        }
        // Rows meet: the last pixel row of a cell and the first of the one below share no gap.
        const int seam = static_cast<int>(std::lround(box_.CellRect(1, 0).top() * scale));
        for (int x = Pixels(box_.CellRect(0, 0), box_.CellRect(0, 11), scale).left();
             x <= Pixels(box_.CellRect(0, 0), box_.CellRect(0, 11), scale).right(); ++x) {
            EXPECT_EQ(image.pixelColor(x, seam - 1), kYellow);
            EXPECT_EQ(image.pixelColor(x, seam), kYellow);
        }
    }
}

TEST_F(TerminalPageTest, ATerminalDrawingKeepsEightyColumnsAndATextThatOnlyColoursKeepsItsLines) {
    settings::Write(settings::WrapLongLines, 1);
    box_.resize(400, 300);  // narrower than 80 columns
    box_.SetShownText(Esc("[H") + std::string(100, 'w') + "\n" + "A" + Esc("[5C") + "B\n" + Esc("[3C") + "X" +
                      Esc("[2D") + "Y");
    EXPECT_EQ(box_.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(box_.toPlainText(),
              QString::fromStdString(std::string(80, 'w') + "\n" + std::string(20, 'w') + "\nA     B\n  YX"));
    EXPECT_EQ(box_.StrippedText(), std::string(100, 'w') + "\nA     B\n  YX");  // a copy keeps the line whole

    // Colours only: the long line is one line, wrapped by the box at its width, in its colour on every part.
    box_.SetShownText(Esc("[1;31m") + std::string(150, 'r') + Esc("[0m") + "\nnext");
    QApplication::processEvents();
    EXPECT_EQ(box_.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(box_.toPlainText(), QString::fromStdString(std::string(150, 'r') + "\nnext"));
    const QTextBlock first = box_.document()->firstBlock();
    ASSERT_GT(first.layout()->lineCount(), 1);
    const int onSecondLine = first.layout()->lineAt(1).textStart() + 1;
    const QRectF cell = box_.CellRect(0, onSecondLine);
    EXPECT_GT(cell.top(), box_.CellRect(0, 0).bottom() - 1);
    const QImage image = Painted(1);
    int red = 0;
    for (int y = static_cast<int>(cell.top()); y < static_cast<int>(cell.bottom()); ++y)
        for (int x = static_cast<int>(cell.left()); x < static_cast<int>(cell.right()); ++x)
            red += image.pixelColor(x, y).red() > 0x80 && image.pixelColor(x, y).blue() < 0x80;
    EXPECT_GT(red, 0);
}

TEST_F(TerminalPageTest, AnErasedRowIsPaintedToColumnEighty) {
    box_.SetShownText(Esc("[H") + "top\nsecond" + Esc("[44m") + Esc("[K") + Esc("[0m") + "\n" + Esc("[41m") +
                      Esc("[2K") + Esc("[0m") + "\nlast");
    QApplication::processEvents();
    const QImage image = Painted(1);
    const auto colourAt = [&](int row, int column) {
        const QRectF cell = box_.CellRect(row, column);
        return image.pixelColor(cell.center().toPoint());
    };
    EXPECT_EQ(colourAt(1, 7), kBlue);
    EXPECT_EQ(colourAt(1, 79), kBlue);
    EXPECT_EQ(colourAt(2, 0), kRed);
    EXPECT_EQ(colourAt(2, 79), kRed);
    EXPECT_EQ(colourAt(0, 40), QColor(Qt::black));
    EXPECT_EQ(box_.toPlainText(), QStringLiteral("top\nsecond\n\nlast"));
}

TEST_F(TerminalPageTest, TheSelectionShowsOverThePage) {
    box_.SetShownText(Esc("[H") + Esc("[44m") + "selected words" + Esc("[0m"));
    QApplication::processEvents();
    const QColor highlight = box_.palette().color(QPalette::Highlight);
    const QRectF cell = box_.CellRect(0, 8);
    EXPECT_EQ(Painted(1).pixelColor(QPointF(cell.left() + 1, cell.top() + 1).toPoint()), kBlue);
    QTextCursor all(box_.document());
    all.select(QTextCursor::Document);
    box_.setTextCursor(all);
    EXPECT_EQ(Painted(1).pixelColor(QPointF(cell.left() + 1, cell.top() + 1).toPoint()), highlight);
}

}  // namespace
