// Message texts with colour codes in the read window: drawn or stripped by
// "Show Colour Codes", long lines scrolled or wrapped by "Wrap Long Lines",
// and the quote, the copy and the box's lines never holding a code.
#include <QClipboard>
#include <QImage>
#include <algorithm>
#include <map>
#include <QFontInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "BrowseFixture.h"
#include "ui/Commands.h"
#include "app/MainFrame.h"
#include "app/MdiClientWindow.h"
#include "app/TQWKApp.h"
#include "platform/Settings.h"
#include "ui/LogFont.h"
#include "platform/Trim.h"

namespace browse_testing {
namespace {

// Without its codes this reads "Red plain", five blanks for the cursor move of 5, then "|blue".
// The bar followed by a code stays as text. That puts "plain" at column 4, the bar at 14 and
// "blue" at 15, the columns the colour checks use.
const std::string kAnsi = "\x1B[1;31mRed\x1B[0m plain\x1B[5C|\x1B[44m" "blue\x1B[0m";
// Stripped, this is "Bright dark", with "dark" starting at column 7.
const std::string kPipe = "|09Bright |04dark";
// Bars, a percent sign, an at sign and "|99" look like codes but must count as plain text, so
// HasCodes is expected to be false for this line.
const std::string kPlain = "Costs 5| or 100% at me@home |99";

// The reply's quote without the blanks that fill the message's last block.
std::string TrimmedQuote(const TReadWindow& window) {
    return std::string(platform::TrimEnd(window.MakeReplyDraft().value_or(ReplyDraft{}).text));
}

class ColourViewTest : public BrowseTest {
protected:
    void LoadColours() {
        PacketBuilder builder("MYBBS");
        builder.User("JOHN DOE");
        builder.Conference(1, "Art");
        builder.Message({.from = "carl", .text = JoinLines({kAnsi, kPipe})});
        builder.Message({.from = "dora", .text = JoinLines({kPlain, "tab\there"})});
        builder.Message({.from = "emil", .text = JoinLines({"short", std::string(300, 'w') + "END"})});
        Load(builder);
    }
    // The colours of a cell as the box paints it: the background is the colour
    // most of the cell shows, the foreground the one furthest from it.
    static QImage CellImage(MessageTextBox* box, int row, int column) {
        const QImage shown = box->viewport()->grab().toImage();
        const QRectF cell = box->CellRect(row, column);
        const qreal scale = shown.devicePixelRatio();
        return shown.copy(QRectF(cell.topLeft() * scale, cell.size() * scale).toAlignedRect().adjusted(1, 1, -1, -1));
    }
    static QColor BackgroundAt(MessageTextBox* box, int row, int column) {
        const QImage cell = CellImage(box, row, column);
        std::map<QRgb, int> counts;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x) ++counts[cell.pixel(x, y)];
        return QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
    }
    // The colour furthest from the background, as near as antialiasing lets it be.
    static QColor ForegroundAt(MessageTextBox* box, int row, int column) {
        const QColor background = BackgroundAt(box, row, column);
        const QImage cell = CellImage(box, row, column);
        QColor furthest = background;
        int distance = 0;
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x) {
                const QColor c = cell.pixelColor(x, y);
                const int d = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                              std::abs(c.blue() - background.blue());
                if (d > distance) distance = d, furthest = c;
            }
        }
        for (const QColor palette : {QColor(0xFF, 0x55, 0x55), QColor(0xAA, 0xAA, 0xAA), QColor(0x55, 0x55, 0xFF),
                                     QColor(0xAA, 0x00, 0x00)}) {
            if (std::abs(palette.red() - furthest.red()) + std::abs(palette.green() - furthest.green()) +
                    std::abs(palette.blue() - furthest.blue()) <= 12)
                return palette;
        }
        return furthest;
    }
};

TEST_F(ColourViewTest, ACodedTextIsDrawnInPcColoursOnBlackOrShownStripped) {
    settings::Write(settings::QuoteAttribution, "");  // the quote alone, without its attribution line
    LoadColours();
    TReadWindow* window = ReadMessage(Area("Art"), 1);
    MessageTextBox* box = window->TextBox();
    const QString stripped = QStringLiteral("Red plain     |blue\nBright dark");
    // Glyphs large enough to have pixels of their full colour.
    QFont large = ui::FontFromLogFont(ui::ReadMessageFont());
    large.setPixelSize(32);
    box->SetMessageFont(large);
    ASSERT_TRUE(box->HasCodes());
    EXPECT_TRUE(box->Rendered());
    EXPECT_EQ(box->toPlainText(), stripped);
    EXPECT_EQ(ForegroundAt(box, 0, 0), QColor(0xFF, 0x55, 0x55));  // bold red is bright red
    EXPECT_EQ(ForegroundAt(box, 0, 4), QColor(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(BackgroundAt(box, 0, 15), QColor(0x00, 0x00, 0xAA));
    EXPECT_EQ(ForegroundAt(box, 0, 15), QColor(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(BackgroundAt(box, 0, 14), QColor(Qt::black));
    EXPECT_EQ(ForegroundAt(box, 1, 0), QColor(0x55, 0x55, 0xFF));  // |09: the PC's light blue
    EXPECT_EQ(ForegroundAt(box, 1, 7), QColor(0xAA, 0x00, 0x00));  // |04: the PC's dark red
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_TRUE(QFontInfo(box->font()).fixedPitch());

    box->selectAll();
    window->CopySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), stripped);
    const std::optional<ReplyDraft> draft = window->MakeReplyDraft();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->text, "C> Red plain     |blue\r\nC> Bright dark");

    settings::Write(settings::ShowColourCodes, 0);
    box->Refresh();
    EXPECT_FALSE(box->Rendered());
    EXPECT_EQ(box->toPlainText(), stripped);
    EXPECT_NE(box->palette().color(QPalette::Base), QColor(Qt::black));
    QTextCursor blue(box->document()->findBlockByNumber(0));
    blue.setPosition(blue.position() + 16);
    EXPECT_EQ(blue.charFormat().background().style(), Qt::NoBrush);  // no colour carries over
    EXPECT_EQ(blue.charFormat().foreground().style(), Qt::NoBrush);
    EXPECT_TRUE(box->CellRect(0, 15).isEmpty());
    EXPECT_EQ(box->font(), window->TextBox()->font());
    EXPECT_EQ(QFontInfo(box->font()).family(), QFontInfo(ui::FontFromLogFont(ui::ReadMessageFont())).family());
}

TEST_F(ColourViewTest, ATextWithoutCodesShowsAsItIs) {
    settings::Write(settings::QuoteAttribution, "");  // the quote alone, without its attribution line
    LoadColours();
    TReadWindow* window = ReadMessage(Area("Art"), 2);
    MessageTextBox* box = window->TextBox();
    EXPECT_FALSE(box->HasCodes());
    EXPECT_FALSE(box->Rendered());
    EXPECT_EQ(box->toPlainText().trimmed(), QString::fromStdString(kPlain + "\ntab\there"));
    EXPECT_EQ(box->font(), ui::FontFromLogFont(ui::ReadMessageFont()));
    EXPECT_EQ(TrimmedQuote(*window), "D> " + kPlain + "\r\nD> tab\there");
}

TEST_F(ColourViewTest, LongLinesWrapAtTheWindowsWidthOrScrollSideways) {
    settings::Write(settings::QuoteAttribution, "");  // the quote alone, without its attribution line
    LoadColours();
    TReadWindow* window = ReadMessage(Area("Art"), 3);
    ReadFrame()->resize(600, 400);
    QApplication::processEvents();
    MessageTextBox* box = window->TextBox();
    EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::WidgetWidth) << "long lines wrap unless turned off";
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);

    settings::Write(settings::WrapLongLines, 0);
    box->Refresh();
    QApplication::processEvents();
    EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_GT(box->horizontalScrollBar()->maximum(), 0);
    settings::Write(settings::WrapLongLines, 1);
    box->Refresh();
    QApplication::processEvents();
    EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(box->document()->findBlockByNumber(1).layout()->lineCount(), 1);
    // The text and the quote keep the line whole.
    EXPECT_EQ(box->document()->blockCount(), 2);
    EXPECT_EQ(TrimmedQuote(*window), "E> short\r\nE> " + std::string(300, 'w') + "END");
}

TEST_F(ColourViewTest, TheOptionsCommandsFlipTheirSettingsAndTheirChecksAndShowTheTextAgain) {
    LoadColours();
    TQWKApp app;
    app.InitMainWindow();
    MainFrame* frame = app.MainWindow();
    frame->show();
    client_ = app.MdiClient;
    TReadWindow* window = ReadMessage(Area("Art"), 1);
    ASSERT_NE(window, nullptr);
    QAction* colours = frame->CommandAction(cm::ShowColourCodes);
    QAction* wrap = frame->CommandAction(cm::WrapLongLines);
    ASSERT_TRUE(colours->isCheckable() && wrap->isCheckable());
    EXPECT_TRUE(colours->isChecked());
    EXPECT_TRUE(wrap->isChecked()) << "long lines wrap unless the user turns it off";

    colours->trigger();
    EXPECT_EQ(settings::Read(settings::ShowColourCodes), 0);
    EXPECT_FALSE(colours->isChecked());
    EXPECT_FALSE(window->TextBox()->Rendered());
    EXPECT_EQ(window->TextBox()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    wrap->trigger();
    EXPECT_EQ(settings::Read(settings::WrapLongLines), 0);
    EXPECT_FALSE(wrap->isChecked());
    EXPECT_EQ(window->TextBox()->lineWrapMode(), QPlainTextEdit::NoWrap);
    wrap->trigger();
    colours->trigger();
    EXPECT_EQ(settings::Read(settings::ShowColourCodes), 1);
    EXPECT_TRUE(window->TextBox()->Rendered());
    // The message moves the cursor: drawn for a terminal, it keeps its 80 columns even so.
    EXPECT_EQ(window->TextBox()->lineWrapMode(), QPlainTextEdit::NoWrap);
}

}  // namespace
}  // namespace browse_testing
