// Printing a message: the layout and page count, the page frame, the header
// block, and real PDF files read back with pdfinfo and pdftotext.
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <filesystem>

#include "BrowseFixture.h"
#include "app/MdiClientWindow.h"
#include "app/TQWKApp.h"
#include "browse/MsgPrint.h"

namespace browse_testing {
namespace {

namespace fs = std::filesystem;
using FontKind = MsgPrint::FontKind;

// Page 1 holds 40 lines and later pages 60. For 101 lines, 61 are left after page 1 and need two
// more pages, 3 in all; a text that fills a page exactly starts no new one. An empty text still
// gives one page.
TEST(PrintLayoutTest, PagesAreOnePlusTheLaterPagesTheRestNeeds) {
    struct Case {
        int lines, pages;
    };
    for (const Case c : {Case{0, 1}, {1, 1}, {40, 1}, {41, 2}, {100, 2}, {101, 3}, {160, 3}, {161, 4}}) {
        EXPECT_EQ(PrintPageCount(c.lines, 40, 60), c.pages) << c.lines << " lines";
    }
}

TEST(PrintLayoutTest, MarginsAndBodyLimitsFollowTheResolutionAndTheFooterAndLabelLines) {
    // At 300 units per inch, with a footer line of 40, a label line of 125 and
    // a text line of 50, 3490 units of height hold 40 lines on page 1 and 60 after.
    const PrintLayout l = ComputePrintLayout(300, 300, 2550, 3490, 40, 125, 50, 101);
    // The side margins are half an inch, 300 / 2 = 150, and the top margin a third of an inch, 300
    // / 3 = 100. The bottom margin is half an inch again: 3490 - 150 = 3340.
    EXPECT_EQ(l.LeftEdge, 150);
    EXPECT_EQ(l.TopEdge, 100);
    EXPECT_EQ(l.RightEdge, 2400);
    EXPECT_EQ(l.BottomEdge, 3340);
    EXPECT_EQ(l.BodyTop, 100 + 4 * 40);
    EXPECT_EQ(l.FirstBodyTop, 260 + 8 * 125);
    EXPECT_EQ(l.BodyBottom, 3340 - 2 * 40);
    EXPECT_EQ(l.FirstBodyBottom, l.BodyBottom);
    // The first page has (3260 - 1260) / 50 = 40 lines and the later ones (3260 - 260) / 50 = 60,
    // as the header block takes 8 label lines of 125 from page 1 only.
    EXPECT_EQ(l.FirstPageLines, 40);
    EXPECT_EQ(l.OtherPageLines, 60);
    EXPECT_EQ(l.PageCount, 3);
    for (auto [lines, pages] : {std::pair{40, 1}, {41, 2}, {100, 2}}) {
        EXPECT_EQ(ComputePrintLayout(300, 300, 2550, 3490, 40, 125, 50, lines).PageCount, pages) << lines;
    }
    // Margins depend on the resolution only.
    const PrintLayout other = ComputePrintLayout(300, 600, 1000, 9000, 10, 10, 10, 1);
    // The two resolutions differ here, 300 across and 600 down, so a mix-up of them shows: left is
    // 300 / 2, top 600 / 3, and bottom 9000 - 600 / 2.
    EXPECT_EQ(other.LeftEdge, 150);
    EXPECT_EQ(other.TopEdge, 200);
    EXPECT_EQ(other.RightEdge, 850);
    EXPECT_EQ(other.BottomEdge, 8700);
}

TEST(PrintLayoutTest, FontsAreMadeFromPointsAndTheVerticalResolution) {
    EXPECT_EQ(MsgPrint::MakeFont("Arial", 12, 700, 300).pixelSize(), 50);
    // A point is 1/72 inch, so the size is points * resolution / 72 with the fraction dropped: 10
    // * 300 / 72 = 41.67 gives 41, and 9 points give 37 from 37.5.
    EXPECT_EQ(MsgPrint::MakeFont("Courier New", 10, 400, 300).pixelSize(), 41);
    EXPECT_EQ(MsgPrint::MakeFont("Arial", 9, 400, 300).pixelSize(), 37);
    EXPECT_EQ(MsgPrint::MakeFont("Arial", 12, 700, 1200).pixelSize(), 200);
    EXPECT_EQ(MsgPrint::MakeFont("Arial", 12, 700, 300).weight(), QFont::Bold);
}

// A page of 8.5 by 11 inches at 300 units per inch.
QImage Page300() {
    QImage page(2550, 3300, QImage::Format_RGB32);
    // 300 dots per inch are 300 / 0.0254 = 11811 dots per meter. The layout takes its resolution
    // from the painted device, so without these two lines the expected margins would not come out.
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    page.fill(Qt::white);
    return page;
}

QString Lines(int count, int from = 0) {
    QStringList lines;
    for (int i = from; i < from + count; ++i) lines << QStringLiteral("Body line %1").arg(i);
    // There is no line break after the last line, because the text box would count an empty line
    // behind it.
    return lines.join(u'\n');
}

// Loads a packet of two messages: 4711 with its fields given, no reference and status '+', and
// 4712, which answers it and leaves the rest to the builder. header_ points at the record of 4711.
// The helpers find placed texts by position and read finished PDF files back through pdfinfo and
// pdftotext.
class MsgPrintTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        PacketBuilder builder("MYBBS");
        builder.Conference(12, "Printing Area");
        builder.Message({.number = 4711, .to = "JOHN DOE", .from = "Jane Smith", .subject = "Printed subject",
                         .date = "03-04-24", .time = "05:06", .reference = 0, .status = '+'});
        builder.Message({.number = 4712, .reference = 4711});
        Load(builder);
        header_ = model_->Cursors().FindMessage(Area("Printing Area"), 4711);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use header_
        // without a check.
        ASSERT_NE(header_, nullptr);
    }
    // Finds the first text placed at exactly this point, or null. The pointer leads into the given
    // vector, so a temporary vector will do only within one expression.
    static const MsgPrint::PlacedText* At(const std::vector<MsgPrint::PlacedText>& texts, QPoint at) {
        for (const auto& text : texts) {
            if (text.position == at) return &text;
        }
        return nullptr;
    }
    static QString Run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            // ASSERT macros cannot be used in a function that returns a value, so the failure is
            // recorded here and an empty text goes back to the caller. A program that does not
            // start ends up here too.
            ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    static int PdfPages(const QString& pdf) {
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Run("pdfinfo", {pdf}));
        // -1 can never equal a real page count, so a failed pdfinfo also fails the comparison in
        // the test.
        return pages.hasMatch() ? pages.captured(1).toInt() : -1;
    }
    static QStringList PdfPageLines(const QString& pdf, int page) {
        // The same number as first and last page limits the output to that page, and "-" sends it
        // to standard output. Blank lines and the form feed at a page's end are dropped below.
        const QString text = Run("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
        QStringList lines;
        for (const QString& line : text.split(u'\n')) {
            if (!line.trimmed().isEmpty() && line != QStringLiteral("\f")) lines << line.trimmed();
        }
        return lines;
    }
    QString PdfPath(const char* name) const { return QString::fromStdString((home_ / name).string()); }
    static std::unique_ptr<QPrinter> PdfPrinter(const QString& path) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        // The paper size is set explicitly, so that the page does not depend on the default of the
        // system the test runs on.
        printer->setPageSize(QPageSize(QPageSize::Letter));
        return printer;
    }

    packet::MessageHeader* header_ = nullptr;
};

TEST_F(MsgPrintTest, TheHeaderBlockHasTheLabelsAndValuesInTwoColumnsAboveTheText) {
    QPlainTextEdit box(Lines(3));
    QImage page = Page300();
    // The painter is declared after the image so that it is destroyed first; a QPainter must not
    // outlive the device it paints on.
    QPainter painter(&page);
    MsgPrint printout(MsgPrint::kTitle, header_, &box, model_);
    // BeginDocument measures the fonts on the painter's device and wraps the text, so it has to
    // come before the layout and the placed texts are asked for.
    printout.BeginDocument(painter);
    const PrintLayout& l = printout.Layout();
    ASSERT_EQ(l.PixelsPerInchY, 300);
    EXPECT_EQ(l.LeftEdge, 150);
    EXPECT_EQ(l.TopEdge, 100);
    EXPECT_EQ(l.LineCount, 3);
    EXPECT_EQ(l.LabelLineHeight, QFontMetrics(MsgPrint::MakeFont("Arial", 12, 700, 300), &page).lineSpacing());

    const std::vector<MsgPrint::PlacedText> texts = printout.HeaderBlockTexts();
    // The right column starts halfway between the margins.
    const int m = (l.LeftEdge + l.RightEdge) / 2;
    const int y0 = l.TopEdge + 4 * l.FooterLineHeight;
    const int h = l.LabelLineHeight;
    for (auto [label, x, row] : {std::tuple{"Message#:", l.LeftEdge, 0}, {"From:", l.LeftEdge, 2},
                                 {"To:", l.LeftEdge, 3}, {"Subject:", l.LeftEdge, 5}, {"Area:", m, 2},
                                 {"Date/Time:", m, 3}, {"RE Message#:", m, 4}}) {
        const auto* text = At(texts, {x, y0 + row * h});
        ASSERT_NE(text, nullptr) << label;
        EXPECT_EQ(text->text, QString::fromLatin1(label));
        EXPECT_EQ(text->font, FontKind::Label);
    }
    const QFontMetrics labels(MsgPrint::MakeFont("Arial", 12, 700, 300), &page);
    // The values of a column share one x, measured from its widest label with some blanks added in
    // the label font, so they line up whatever the label of their row is.
    const int x1 = l.LeftEdge + labels.horizontalAdvance("Message#:    ");
    const int x2 = m + labels.horizontalAdvance("RE Message#:     ");
    auto value = [&](int x, int row) {
        const auto* text = At(texts, {x, y0 + row * h});
        EXPECT_TRUE(text == nullptr || text->font == FontKind::Value);
        // A missing text comes back as "(none)" and fails the comparison with a readable message,
        // where reading through the null pointer would crash.
        return text ? text->text.trimmed() : QStringLiteral("(none)");
    };
    EXPECT_EQ(value(x1, 0), QStringLiteral("4711"));
    EXPECT_EQ(value(x1, 2), QStringLiteral("Jane Smith"));
    EXPECT_EQ(value(x1, 3), QStringLiteral("JOHN DOE"));
    EXPECT_EQ(value(x1, 5), QStringLiteral("Printed subject"));
    EXPECT_EQ(value(x2, 2), QStringLiteral("Printing Area"));
    EXPECT_EQ(At(texts, {x2, y0 + 3 * h})->text, QStringLiteral("03-04-24  05:06"));
    EXPECT_EQ(At(texts, {x2, y0 + 4 * h})->text, QStringLiteral(" "));  // no reference number
    // This row has no label in the right column; the word comes from the status '+' of message
    // 4711.
    EXPECT_EQ(value(x2, 5), QStringLiteral("Private"));
    // The first text line follows one label line below the rule at y0 + 7h.
    EXPECT_EQ(l.FirstBodyTop, y0 + 8 * h);

    header_ = model_->Cursors().FindMessage(Area("Printing Area"), 4712);
    MsgPrint second(MsgPrint::kTitle, header_, &box, model_);
    second.BeginDocument(painter);
    EXPECT_EQ(At(second.HeaderBlockTexts(), {x2, y0 + 4 * h})->text, QStringLiteral("4711"));
    // Message 4712 has the builder's default status, so nothing is placed in that row, not even a
    // blank text.
    EXPECT_EQ(At(second.HeaderBlockTexts(), {x2, y0 + 5 * h}), nullptr);
}

TEST_F(MsgPrintTest, LaterPagesStartWithTheNextLineAtTheBodyTopAndEveryPageIsNumbered) {
    QPlainTextEdit box;
    QImage page = Page300();
    QPainter painter(&page);
    box.setPlainText(Lines(1));
    // How many lines fit depends on the fonts of the machine, so a one-line printout is laid out
    // first to learn the two page capacities.
    MsgPrint probe(MsgPrint::kTitle, header_, &box, model_);
    probe.BeginDocument(painter);
    const int first = probe.Layout().FirstPageLines;
    const int other = probe.Layout().OtherPageLines;
    ASSERT_GT(first, 10);
    ASSERT_GT(other, first);

    // One line more than two full pages is the shortest text that needs a third page.
    box.setPlainText(Lines(first + other + 1));
    MsgPrint printout(MsgPrint::kTitle, header_, &box, model_);
    printout.BeginDocument(painter);
    const PrintLayout& l = printout.Layout();
    ASSERT_EQ(l.PageCount, 3);
    EXPECT_TRUE(printout.HasPage(3));
    EXPECT_FALSE(printout.HasPage(4));

    const auto pageTwo = printout.PageTexts(2);
    const auto* top = At(pageTwo, {l.LeftEdge, l.BodyTop});
    ASSERT_NE(top, nullptr);
    // The body lines are numbered from 0, so page 1 ends with line first - 1 and page 2 starts
    // with line first.
    EXPECT_EQ(top->text, QStringLiteral("Body line %1").arg(first));
    EXPECT_EQ(top->font, FontKind::Body);
    EXPECT_EQ(At(pageTwo, {l.LeftEdge, l.BodyTop + (other - 1) * l.BodyLineHeight})->text,
              QStringLiteral("Body line %1").arg(first + other - 1));
    // One footer and a full page of body lines. The footer comes first in the vector, which the
    // checks below rely on.
    EXPECT_EQ(pageTwo.size(), static_cast<std::size_t>(1 + other));  // no header block after page 1

    const auto& footer = pageTwo.front();
    EXPECT_EQ(footer.text, QStringLiteral("Page 2 of 3"));
    EXPECT_EQ(footer.font, FontKind::Footer);
    EXPECT_EQ(footer.position.y(), l.BottomEdge);
    const int width = QFontMetrics(MsgPrint::MakeFont("Arial", 9, 400, 300), &page).horizontalAdvance(footer.text);
    // The footer is centered between the margins, with its width measured in the footer's own font
    // on the same device.
    EXPECT_EQ(footer.position.x(), l.LeftEdge + (l.RightEdge - l.LeftEdge - width) / 2);

    // The last page holds what is left, and page 1 the header block and the first lines.
    EXPECT_EQ(printout.PageTexts(3).size(), 2u);
    EXPECT_EQ(At(printout.PageTexts(1), {l.LeftEdge, l.FirstBodyTop})->text, QStringLiteral("Body line 0"));
}

TEST(PrintWrapTest, LongLinesAreCutAtBlanksAndQuotedOnesKeepTheirIndent) {
    struct Case {
        QString line;
        // The columns count the indent as well: with 12 columns, "   four five" is 3 + 9 = 12 and
        // just fits, while "   three four" would be 13 and is broken.
        int columns;
        QStringList printed;
    };
    // The later pieces of a quoted line are indented by the length of the whole quote mark, 8 for
    // " AB> C> ". That leaves 7 of 10 columns for the 20 x's, which become 7, 7 and 6. An empty
    // line stays one empty line, so blank lines are still printed.
    const std::vector<Case> cases = {
        {"short", 10, {"short"}},
        {"exactly 10", 10, {"exactly 10"}},
        {"one two three four", 10, {"one two", "three four"}},
        {"abcdefghijklmno", 10, {"abcdefghij", "klmno"}},  // a word longer than the line is cut
        {"J> one two three four five", 12, {"J> one two", "   three", "   four five"}},
        {" AB> C> alpha beta gamma", 16, {" AB> C> alpha", "        beta", "        gamma"}},
        {"J> " + QString(20, u'x'), 10, {"J> xxxxxxx", "   xxxxxxx", "   xxxxxx"}},
        {"", 10, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapPrintLine(c.line, c.columns), c.printed) << c.line.toStdString();
}

TEST(PrintWrapTest, PdfNamesAreTheBoardTheAreaAndTheNumber) {
    EXPECT_EQ(PdfFileName("MYBBS", "Main Board", 1234), QStringLiteral("MYBBS-Main_Board-1234.pdf"));
    // A run of characters unfit for a name becomes one "_", and is dropped at either end: "../C++
    // & you!" gives "C_you". A part with nothing in it becomes "_", so the name always has its
    // three parts.
    EXPECT_EQ(PdfFileName("A/B", "../C++ & you!", 7), QStringLiteral("A_B-C_you-7.pdf"));
    EXPECT_EQ(PdfFileName("", "", 0), QStringLiteral("_-_-0.pdf"));
}

TEST_F(MsgPrintTest, ALongLineIsWrappedAtThePageWidthAndNothingIsLost) {
    const QString quoted = QStringLiteral("J> ") + QStringList(QList<QString>(60, QStringLiteral("word"))).join(u' ');
    QPlainTextEdit box(QStringLiteral("short\n") + QString(679, u'w') + QStringLiteral("\n") + quoted +
                       QStringLiteral("\nafter"));
    QImage page = Page300();
    QPainter painter(&page);
    MsgPrint printout(MsgPrint::kTitle, header_, &box, model_);
    printout.BeginDocument(painter);
    const PrintLayout& l = printout.Layout();
    QStringList body;
    for (int p = 1; p <= l.PageCount; ++p)
        for (const auto& text : printout.PageTexts(p))
            if (text.font == FontKind::Body) body << text.text;
    // 7.5 inches of 10-point Courier hold 90 columns.
    ASSERT_GE(body.size(), 12);
    EXPECT_EQ(body[0], QStringLiteral("short"));
    QString joined;
    int i = 1;
    // The quoted line begins with "J>", which ends this loop. With full lines of 90 the 679
    // letters take 8 of them, seven full and one of 49.
    for (; body[i].startsWith(u'w'); ++i) {
        EXPECT_LE(body[i].size(), 90);
        joined += body[i];
    }
    EXPECT_EQ(joined, QString(679, u'w'));
    EXPECT_TRUE(body[i].startsWith(QStringLiteral("J> word")));
    QString words = body[i].mid(3);
    for (++i; body[i].startsWith(QStringLiteral("   ")); ++i) {
        EXPECT_LE(body[i].size(), 90);
        // The blank at which a line was broken must not appear again after the indent. It is put
        // back when the words are joined, so that the result can be compared with the quoted text.
        EXPECT_NE(body[i][3], u' ');
        words += u' ' + body[i].mid(3);
    }
    EXPECT_EQ(words, quoted.mid(3));
    EXPECT_EQ(body[i], QStringLiteral("after"));
    EXPECT_EQ(i + 1, body.size());
}

TEST_F(MsgPrintTest, APrintedPdfHasThePagesTheTitleAndTheTexts) {
    const QString pdf = PdfPath("message.pdf");
    auto printer = PdfPrinter(pdf);
    QPlainTextEdit box(Lines(150));
    MsgPrint printout(MsgPrint::kTitle, header_, &box, model_);
    // The test's dialogs answer from this queue; true stands for a print dialog that was accepted.
    dialogs_.printAnswers.push_back(true);
    ASSERT_TRUE(PrintWithDialog(nullptr, *printer, printout));
    const PrintLayout& l = printout.Layout();
    ASSERT_GE(l.PageCount, 2);
    // The dialog offers a PDF named after the message; the job keeps the title.
    ASSERT_EQ(dialogs_.Of(ui::Request::Kind::PrintDialog).size(), 1u);
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::PrintDialog)[0].documentName,
              QStringLiteral("MYBBS-Printing_Area-4711.pdf"));
    EXPECT_EQ(printer->docName(), QStringLiteral("Zyvqwk Message"));

    EXPECT_EQ(PdfPages(pdf), l.PageCount);
    EXPECT_TRUE(Run("pdfinfo", {pdf}).contains(QRegularExpression(QStringLiteral("Title:\\s+Zyvqwk Message\n"))));
    const QStringList one = PdfPageLines(pdf, 1);
    for (const char* text : {"Message#:", "4711", "From:", "Jane Smith", "To:", "JOHN DOE", "Subject:",
                             "Printed subject", "Area:", "Printing Area", "Date/Time:", "RE Message#:", "Private",
                             "Body line 0"}) {
        // The page's lines are joined before the search, since pdftotext may put labels and values
        // on one line or on several.
        EXPECT_TRUE(one.join(u'|').contains(QString::fromLatin1(text))) << text;
    }
    EXPECT_TRUE(one.contains(QStringLiteral("Page 1 of %1").arg(l.PageCount)));
    EXPECT_TRUE(one.contains(QStringLiteral("Body line %1").arg(l.FirstPageLines - 1)));
    EXPECT_FALSE(one.contains(QStringLiteral("Body line %1").arg(l.FirstPageLines)));

    const QStringList two = PdfPageLines(pdf, 2);
    ASSERT_FALSE(two.isEmpty());
    // With the header block on page 1 only, the first text on page 2 is a body line, the one
    // numbered just after the last on page 1.
    EXPECT_EQ(two.front(), QStringLiteral("Body line %1").arg(l.FirstPageLines));
    EXPECT_TRUE(two.contains(QStringLiteral("Page 2 of %1").arg(l.PageCount)));
    EXPECT_FALSE(two.join(u'|').contains(QStringLiteral("Message#:")));
}

TEST_F(MsgPrintTest, AnEarlierPageRangeNeverLimitsThePrint) {
    const QString pdf = PdfPath("range.pdf");
    auto printer = PdfPrinter(pdf);
    printer->setPrintRange(QPrinter::PageRange);
    // If this range were kept, the PDF would have a single page and begin with page 2 of the
    // message.
    printer->setFromTo(2, 2);
    QPlainTextEdit box(Lines(150));
    MsgPrint printout(MsgPrint::kTitle, header_, &box, model_);
    dialogs_.printAnswers.push_back(true);
    ASSERT_TRUE(PrintWithDialog(nullptr, *printer, printout));
    EXPECT_EQ(printer->printRange(), QPrinter::AllPages);
    EXPECT_EQ(PdfPages(pdf), printout.Layout().PageCount);
    EXPECT_EQ(PdfPageLines(pdf, 1).front(), QStringLiteral("Message#:"));
}

TEST_F(MsgPrintTest, PrintFromTheReadWindowUsesTheApplicationsPrinter) {
    TQWKApp app;
    app.InitMainWindow();
    app.Printer.reset();
    client_ = app.MdiClient;  // the read window in the frame that lends the printer
    const QString pdf = PdfPath("read.pdf");
    TReadWindow* window = ReadMessage(Area("Printing Area"), 4711);
    ASSERT_NE(window, nullptr);

    window->CmPrint();  // no printer yet: nothing
    EXPECT_TRUE(dialogs_.Of(ui::Request::Kind::PrintDialog).empty());

    app.Printer = PdfPrinter(pdf);
    // No answer is queued here, which counts as a cancelled dialog: it was shown with the read
    // window as owner, but no file may appear.
    window->CmPrint();  // the print dialog cancelled
    ASSERT_EQ(dialogs_.Of(ui::Request::Kind::PrintDialog).size(), 1u);
    EXPECT_EQ(dialogs_.Of(ui::Request::Kind::PrintDialog)[0].owner, window);
    EXPECT_FALSE(fs::exists(pdf.toStdString()));

    dialogs_.printAnswers.push_back(true);
    window->CmPrint();
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(app.Printer->docName(), QStringLiteral("Zyvqwk Message"));
    EXPECT_TRUE(PdfPageLines(pdf, 1).contains(QStringLiteral("Page 1 of 1")));
}

TEST_F(MsgPrintTest, AJobThatCannotStartIsReportedInThePrintErrorBox) {
    // The directory does not exist, so the printer cannot create its file and the job fails at its
    // start.
    auto printer = PdfPrinter(QString::fromStdString((home_ / "no such directory" / "x.pdf").string()));
    QPlainTextEdit box(Lines(3));
    MsgPrint printout(MsgPrint::kTitle, header_, &box, model_);
    // The dialog is accepted, so the false result below comes from the printer and not from a
    // cancelled dialog.
    dialogs_.printAnswers.push_back(true);
    EXPECT_FALSE(PrintWithDialog(nullptr, *printer, printout));
    const auto boxes = dialogs_.Of(ui::Request::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Print Error"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("'Zyvqwk Message' not printed. Error encountered during print."));
}

}  // namespace
}  // namespace browse_testing
