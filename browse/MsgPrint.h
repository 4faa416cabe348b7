#pragma once
// MsgPrint: the printout of the message shown in the read window. Page 1
// carries a block of the header fields under a heavy rule, then the text in
// a fixed-pitch font; the text goes on over as many pages as it needs, one
// printed line per line of the read window's text box, a line wider than the
// page going on in the lines below it (black on white, whatever the box's
// colours: the box holds the text without colour codes). Every
// page has a thin rule near its top and its bottom and "Page N of M" at its
// foot. Lengths are in the printer's device units.
//
// PrintWithDialog runs a print job the way the printing service runs a
// printout: the print dialog (no page range: the whole message is printed),
// then BeginDocument, PrintPage for each page while HasPage, EndDocument.
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

namespace packet {
class MessageData;
struct MessageHeader;
}  // namespace packet
class QPaintDevice;
class QPainter;
class QPlainTextEdit;
class QPrinter;
class QWidget;

struct PrintLayout {
    int PixelsPerInchX = 0;
    int PixelsPerInchY = 0;
    int PageWidth = 0;  // the printable area
    int PageHeight = 0;
    int LeftEdge = 0;
    int TopEdge = 0;
    int RightEdge = 0;
    int BottomEdge = 0;
    int FooterLineHeight = 0;  // a line of the footer font
    int LabelLineHeight = 0;   // a line of the label font: the header block's rows
    int BodyLineHeight = 0;
    int FirstBodyTop = 0;  // the first text line on page 1
    int BodyTop = 0;       // the header block on page 1, the first text line on later pages
    int FirstBodyBottom = 0;
    int BodyBottom = 0;
    int FirstPageLines = 0;
    int OtherPageLines = 0;
    int LineCount = 0;
    int PageCount = 0;
};

// Half-inch margins left, right and bottom, a third of an inch at the top;
// the text between two footer lines below the top rule and two above the
// bottom margin, page 1's text eight label lines lower.
PrintLayout ComputePrintLayout(int pixelsPerInchX, int pixelsPerInchY, int pageWidth, int pageHeight,
                               int footerLineHeight, int labelLineHeight, int bodyLineHeight, int lineCount);
// 1, and one page more for every OtherPageLines lines (or part) after page 1's.
int PrintPageCount(int lineCount, int firstPageLines, int otherPageLines);

// A text line as printed on a page `columns` characters wide: cut at blanks
// (or at the width where a word is longer), the lines after the first
// indented by the width of the line's quote marks ("J> ").
QStringList WrapPrintLine(const QString& line, int columns);
// "BBSID-AREA-NUMBER.pdf", each part reduced to letters, digits, "-" and "_".
QString PdfFileName(const std::string& bbsId, const std::string& areaName, std::int32_t number);

class MsgPrint {
public:
    static const QString kTitle;  // "Zyvqwk Message"

    enum class FontKind { Label, Value, Body, Footer };
    // A text as the page shows it: its upper left corner at `position`.
    struct PlacedText {
        QString text;
        QPoint position;
        FontKind font;
    };

    MsgPrint(QString title, const packet::MessageHeader* header, const QPlainTextEdit* textBox,
             const packet::MessageData* packet);
    ~MsgPrint();
    MsgPrint(const MsgPrint&) = delete;
    MsgPrint& operator=(const MsgPrint&) = delete;

    const QString& Title() const { return title_; }
    // The name the print dialog offers for a PDF: PdfFileName of the message.
    QString SuggestedFileName() const;
    // A font of `points` points for a device of `pixelsPerInchY`: its height
    // in device units is points * pixelsPerInchY / 72, truncated.
    static QFont MakeFont(const QString& face, int points, int weight, int pixelsPerInchY);

    // The layout and page count for the device `painter` paints on.
    void BeginDocument(QPainter& painter);
    bool HasPage(int page) const { return page >= 1 && page <= layout_.PageCount; }
    void PrintPage(QPainter& painter, int page);
    void EndDocument();

    // Valid from BeginDocument on.
    const PrintLayout& Layout() const { return layout_; }
    // Every text of a page: the page number, on page 1 the header block, then the text lines.
    std::vector<PlacedText> PageTexts(int page) const;
    std::vector<PlacedText> HeaderBlockTexts() const;

private:
    QString BodyLine(int line) const;
    const QFont& FontOf(FontKind kind) const;
    int TextWidth(FontKind kind, const QString& text) const;

    QString title_;
    const packet::MessageHeader* header_;
    const QPlainTextEdit* textBox_;
    const packet::MessageData* packet_;
    const QPaintDevice* device_ = nullptr;
    QFont labelFont_;
    QFont valueFont_;
    QFont bodyFont_;
    QFont footerFont_;
    PrintLayout layout_;
    QStringList lines_;  // the text as printed, long lines wrapped
};

// Runs the print dialog owned by `owner` and, on OK, prints the whole
// message on `printer` under the printout's title. Nothing happens on
// Cancel; a failed job is reported in the "Print Error" box. True when printed.
bool PrintWithDialog(QWidget* owner, QPrinter& printer, MsgPrint& printout);
