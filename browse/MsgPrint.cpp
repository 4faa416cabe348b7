/*
 * Lays out a message and prints it on a QPrinter, with the header fields on page 1.
 * PrintWithDialog drives the job: once the dialog is accepted, BeginDocument fixes the device, the
 * fonts, the wrapped lines and the layout, and the pages are drawn from these until EndDocument.
 * PageTexts works out what stands where on a page; PrintPage paints that and adds the rules.
 * Measuring needs the device and fonts that BeginDocument sets, so it has to come before any page.
 * The wrapping and layout functions work from their arguments alone.
 */
#include "browse/MsgPrint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextBlock>
#include <algorithm>

#include "browse/MessageFields.h"
#include "compose/ReplyText.h"
#include "packet/MessageData.h"
#include "ui/Cp437Text.h"
#include "ui/Dialogs.h"
#include "resources/StringTable.h"
#include "ui/Text.h"

namespace {

constexpr int kLabelPoints = 12;
constexpr int kBodyPoints = 10;
constexpr int kFooterPoints = 9;
// In the painter's units, not points, so the rule looks thinner on a device of higher resolution.
constexpr int kHeaderRuleWidth = 10;

// The printing service's error box: its caption, its text, and the reason used here.
constexpr int kPrintErrorCaptionString = 32591;
constexpr int kPrintErrorTextString = 32592;
constexpr int kPrintGeneralErrorString = 32597;

// drawText takes the baseline, while the layout counts from the tops of lines, so the font's
// ascent is added. It is measured for the painter's device, as the printer's resolution differs
// from the screen's.
void DrawTopLeft(QPainter& painter, const QFont& font, const QPoint& at, const QString& text) {
    painter.setFont(font);
    painter.drawText(QPoint(at.x(), at.y() + QFontMetrics(font, painter.device()).ascent()), text);
}

void ReportPrintError(QWidget* owner, const QString& title) {
    // "'%s' not printed. %s.": the title, then the reason.
    QString text = resources::LoadString(kPrintErrorTextString);
    // The search goes on after the text just filled in, so a "%s" inside the title is not taken
    // for the place of the reason.
    qsizetype from = 0;
    for (const QString& fill : {title, resources::LoadString(kPrintGeneralErrorString)}) {
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        text.replace(at, 2, fill);
        from = at + fill.size();
    }
    ui::MessageBox(owner, text, resources::LoadString(kPrintErrorCaptionString), ui::Icon::Exclamation,
                   ui::Buttons::Ok);
}

}  // namespace

// Each round cuts one piece off the front of what is left. With 11 columns and no indent, "hello
// brave world" has a blank at index 11, so the pieces are "hello brave" and "world"; the blank at
// the cut is dropped. An empty line comes back as one empty piece and so keeps its place on the
// page.
QStringList WrapPrintLine(const QString& line, int columns) {
    columns = std::max(1, columns);
    if (line.size() <= columns) return {line};
    const std::string bytes = line.toStdString();
    qsizetype indent = static_cast<qsizetype>(compose::QuotePrefix(bytes).size());
    // This also keeps columns - indent at 1 or more, so every cut takes at least one character and
    // the loop ends.
    if (indent * 2 > columns) indent = 0;  // marks that wide leave too little room for the text
    const QString margin(indent, u' ');
    QStringList pieces;
    QString rest = line;
    while (true) {
        const qsizetype width = pieces.isEmpty() ? columns : columns - indent;
        if (rest.size() <= width) break;
        // The last blank that leaves the piece within the width (past the quote marks), else a cut at the width.
        qsizetype blank = rest.lastIndexOf(u' ', width);
        // A cut at the blank within "J> " would leave a first piece of nothing but quote marks.
        // Later pieces have no marks left in them, so the test is for the first alone.
        if (pieces.isEmpty() && blank < indent) blank = -1;
        const qsizetype cut = blank > 0 ? blank : width;
        pieces << (pieces.isEmpty() ? QString() : margin) + rest.left(cut);
        rest = rest.mid(blank > 0 ? cut + 1 : cut);
    }
    pieces << (pieces.isEmpty() ? QString() : margin) + rest;
    return pieces;
}

QString PdfFileName(const std::string& bbsId, const std::string& areaName, std::int32_t number) {
    // Only letters, digits, "-" and "_" stand in a file name; other runs become one "_".
    const auto plain = [](const QString& text) {
        // A run of other characters at the start or the end leaves no "_": "(My BBS!)" becomes
        // "My_BBS". A part with nothing left becomes "_", so the name keeps its three parts.
        QString name;
        for (const QChar c : text) {
            const bool keep = c.isLetterOrNumber() || c == u'-' || c == u'_';
            if (keep)
                name += c;
            else if (!name.isEmpty() && !name.endsWith(u'_'))
                name += u'_';
        }
        while (name.endsWith(u'_')) name.chop(1);
        return name.isEmpty() ? QStringLiteral("_") : name;
    };
    return QStringLiteral("%1-%2-%3.pdf")
        .arg(plain(ui::FromCp437(bbsId)), plain(ui::FromCp437(areaName)))
        .arg(number);
}

// With 53 lines on page 1 and 62 on the others, 120 lines leave 67, which is 67 / 62 + 2 = 3
// pages; 115 lines leave exactly 62, which is 2. An empty text still has page 1. otherPageLines
// must not be 0, as it divides.
int PrintPageCount(int lineCount, int firstPageLines, int otherPageLines) {
    if (lineCount <= firstPageLines) return 1;
    const int rest = lineCount - firstPageLines;
    return rest % otherPageLines == 0 ? rest / otherPageLines + 1 : rest / otherPageLines + 2;
}

// At 600 pixels per inch, a page height of 6600 and line heights of 80 (footer), 100 (label) and
// 90 (body), the text ends at 6300 - 160 = 6140. It starts at 200 + 320 + 800 = 1320 on page 1 and
// at 520 later, which gives 53 and 62 lines.
PrintLayout ComputePrintLayout(int pixelsPerInchX, int pixelsPerInchY, int pageWidth, int pageHeight,
                               int footerLineHeight, int labelLineHeight, int bodyLineHeight, int lineCount) {
    PrintLayout l;
    l.PixelsPerInchX = pixelsPerInchX;
    l.PixelsPerInchY = pixelsPerInchY;
    l.PageWidth = pageWidth;
    l.PageHeight = pageHeight;
    l.LeftEdge = pixelsPerInchX / 2;
    l.TopEdge = pixelsPerInchY / 3;
    l.RightEdge = pageWidth - pixelsPerInchX / 2;
    l.BottomEdge = pageHeight - pixelsPerInchY / 2;
    l.FooterLineHeight = footerLineHeight;
    l.LabelLineHeight = labelLineHeight;
    l.BodyLineHeight = std::max(1, bodyLineHeight);
    l.LineCount = lineCount;
    l.FirstBodyBottom = l.BodyBottom = l.BottomEdge - 2 * footerLineHeight;
    l.BodyTop = l.TopEdge + 4 * footerLineHeight;
    l.FirstBodyTop = l.BodyTop + 8 * labelLineHeight;
    // A page too small for any line still prints one per page rather than none forever.
    l.FirstPageLines = std::max(0, (l.FirstBodyBottom - l.FirstBodyTop) / l.BodyLineHeight);
    // Page 1 may have room for no text line, the text then starting on page 2, but later pages
    // need at least one or the page count would divide by zero.
    l.OtherPageLines = std::max(1, (l.BodyBottom - l.BodyTop) / l.BodyLineHeight);
    l.PageCount = PrintPageCount(lineCount, l.FirstPageLines, l.OtherPageLines);
    return l;
}

const QString MsgPrint::kTitle = QStringLiteral("Zyvqwk Message");

// The pointers are kept and not owned: the header, the text box and the packet must outlive the
// printout. A null header leaves out the header block, and a null text box gives no text lines.
MsgPrint::MsgPrint(QString title, const packet::MessageHeader* header, const QPlainTextEdit* textBox,
                   const packet::MessageData* packet)
    : title_(std::move(title)), header_(header), textBox_(textBox), packet_(packet) {}

MsgPrint::~MsgPrint() = default;

QFont MsgPrint::MakeFont(const QString& face, int points, int weight, int pixelsPerInchY) {
    QFont font(face);
    // The product comes first, since points / 72 would be 0 in whole numbers: 10 points at 600 per
    // inch give 6000 / 72 = 83. Qt wants a pixel size above 0, hence the lower bound.
    font.setPixelSize(std::max(1, points * pixelsPerInchY / 72));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

const QFont& MsgPrint::FontOf(FontKind kind) const {
    switch (kind) {
        case FontKind::Label:
            return labelFont_;
        case FontKind::Value:
            return valueFont_;
        case FontKind::Body:
            return bodyFont_;
        case FontKind::Footer:
            break;
    }
    return footerFont_;
}

int MsgPrint::TextWidth(FontKind kind, const QString& text) const {
    return QFontMetrics(FontOf(kind), device_).horizontalAdvance(text);
}

// The order matters: the device gives the resolution, that the fonts, the body font the columns,
// the columns the wrapped lines, and their number the page count. Starting again replaces all of
// it.
void MsgPrint::BeginDocument(QPainter& painter) {
    device_ = painter.device();
    const int dpiX = device_->logicalDpiX();
    const int dpiY = device_->logicalDpiY();
    labelFont_ = MakeFont(QStringLiteral("Arial"), kLabelPoints, 700, dpiY);
    valueFont_ = MakeFont(QStringLiteral("Arial"), kLabelPoints, 400, dpiY);
    bodyFont_ = MakeFont(QStringLiteral("Courier New"), kBodyPoints, 400, dpiY);
    footerFont_ = MakeFont(QStringLiteral("Arial"), kFooterPoints, 400, dpiY);
    // Lines longer than the page is wide go on in the lines below it.
    lines_.clear();
    // The half-inch margins left and right together take dpiX: a width of 5100 at 600 per inch
    // with an "M" of 50 leaves 4500 / 50 = 90 columns.
    const int columns = (device_->width() - dpiX) / std::max(1, QFontMetrics(bodyFont_, device_).horizontalAdvance(u'M'));
    if (textBox_ != nullptr) {
        for (QTextBlock block = textBox_->document()->begin(); block.isValid(); block = block.next())
            lines_ << WrapPrintLine(block.text(), columns);
    }
    const int lineCount = static_cast<int>(lines_.size());
    auto lineHeight = [this](const QFont& font) { return QFontMetrics(font, device_).lineSpacing(); };
    layout_ = ComputePrintLayout(dpiX, dpiY, device_->width(), device_->height(), lineHeight(footerFont_),
                                 lineHeight(labelFont_), lineHeight(bodyFont_), lineCount);
}

// Drops the device pointer, which is the painter's and not ours. The layout and the wrapped lines
// stay until the next BeginDocument.
void MsgPrint::EndDocument() {
    labelFont_ = valueFont_ = bodyFont_ = footerFont_ = QFont();
    device_ = nullptr;
}

// A line number out of range gives an empty string.
QString MsgPrint::BodyLine(int line) const { return lines_.value(line); }

QString MsgPrint::SuggestedFileName() const {
    if (header_ == nullptr || packet_ == nullptr) return title_ + QStringLiteral(".pdf");
    const int area = packet_->Areas().FindAreaByNumber(static_cast<std::int16_t>(header_->Conference));
    const packet::AreaRecord* record = packet_->Areas().GetArea(area);
    return PdfFileName(std::string(packet_->GetBbsId()), record != nullptr ? record->Name : std::string(), header_->Number);
}

// The block is a grid of two columns, its rows one label line high from the top of the body area.
// Rows 0 to 5 hold texts, PrintPage draws the heavy rule at row 7, and page 1's text starts at row
// 8; a new row has to fit in with all three.
std::vector<MsgPrint::PlacedText> MsgPrint::HeaderBlockTexts() const {
    std::vector<PlacedText> texts;
    if (header_ == nullptr) return texts;
    const PrintLayout& l = layout_;
    const int m = (l.LeftEdge + l.RightEdge) / 2;
    const int y0 = l.TopEdge + 4 * l.FooterLineHeight;
    const int h = l.LabelLineHeight;
    auto label = [&](const char* text, int x, int row) {
        texts.push_back({QString::fromLatin1(text), {x, y0 + row * h}, FontKind::Label});
    };
    label("Message#:", l.LeftEdge, 0);
    label("From:", l.LeftEdge, 2);
    label("To:", l.LeftEdge, 3);
    label("Subject:", l.LeftEdge, 5);
    label("Area:", m, 2);
    label("Date/Time:", m, 3);
    label("RE Message#:", m, 4);

    // The values of a column start at one x, past its longest label; the trailing blanks in the
    // measured text make the gap.
    const int x1 = l.LeftEdge + TextWidth(FontKind::Label, ui::Text("Message#:    "));
    const int x2 = m + TextWidth(FontKind::Label, ui::Text("RE Message#:     "));
    auto value = [&](const QString& text, int x, int row) { texts.push_back({text, {x, y0 + row * h}, FontKind::Value}); };
    value(QString::number(header_->Number), x1, 0);
    const MessageFields fields = FieldsOf(*header_, packet_);
    value(fields.from, x1, 2);
    value(fields.to, x1, 3);
    value(fields.subject, x1, 5);
    value(fields.area, x2, 2);
    value(fields.dateTime, x2, 3);
    value(fields.reference, x2, 4);
    if (fields.isPrivate) value(ui::Text("Private"), x2, 5);
    return texts;
}

std::vector<MsgPrint::PlacedText> MsgPrint::PageTexts(int page) const {
    std::vector<PlacedText> texts;
    const PrintLayout& l = layout_;
    const QString number = ui::Text("Page %1 of %2").arg(page).arg(l.PageCount);
    const int width = TextWidth(FontKind::Footer, number);
    texts.push_back({number, {l.LeftEdge + (l.RightEdge - l.LeftEdge - width) / 2, l.BottomEdge}, FontKind::Footer});

    int first = 0;
    int lines = 0;
    int top = 0;
    if (page == 1) {
        const std::vector<PlacedText> header = HeaderBlockTexts();
        texts.insert(texts.end(), header.begin(), header.end());
        first = 0;
        lines = l.FirstPageLines;
        top = l.FirstBodyTop;
    } else {
        // Lines are counted from 0 and pages from 1: with 53 and 62 lines a page, page 3 starts at
        // 1 * 62 + 53 = 115, just after page 2's last line, 114.
        first = (page - 2) * l.OtherPageLines + l.FirstPageLines;
        lines = l.OtherPageLines;
        top = l.BodyTop;
    }
    // The page ends with the text.
    for (int i = 0; i < lines && first + i < l.LineCount; ++i) {
        texts.push_back({BodyLine(first + i), {l.LeftEdge, top + i * l.BodyLineHeight}, FontKind::Body});
    }
    return texts;
}

void MsgPrint::PrintPage(QPainter& painter, int page) {
    const PrintLayout& l = layout_;
    painter.save();
    // A pen of width 0 draws lines one device pixel wide at any scale.
    painter.setPen(QPen(Qt::black, 0));
    for (const PlacedText& text : PageTexts(page)) DrawTopLeft(painter, FontOf(text.font), text.position, text.text);

    const int f = l.FooterLineHeight;
    painter.drawLine(l.LeftEdge, l.TopEdge + 2 * f, l.RightEdge, l.TopEdge + 2 * f);
    painter.drawLine(l.LeftEdge, l.BottomEdge - f, l.RightEdge, l.BottomEdge - f);
    if (page == 1 && header_ != nullptr) {
        const int rule = l.TopEdge + 4 * f + 7 * l.LabelLineHeight;
        painter.setPen(QPen(Qt::black, kHeaderRuleWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(l.LeftEdge, rule, l.RightEdge, rule);
    }
    painter.restore();
}

bool PrintWithDialog(QWidget* owner, QPrinter& printer, MsgPrint& printout) {
    // The print dialog names a PDF after the printer's document name; the job keeps the title.
    printer.setDocName(printout.SuggestedFileName());
    // The whole message, always: no page range or selection is offered.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    const bool chosen = ui::PrintDialog(owner, printer);
    // Put back before the answer is looked at, so that Cancel leaves the title on the printer too.
    printer.setDocName(printout.Title());
    if (!chosen) return false;
    // Set once more because the dialog works on the same printer and may have changed the range.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);

    QPainter painter;
    if (!painter.begin(&printer)) {
        ReportPrintError(owner, printout.Title());
        return false;
    }
    printout.BeginDocument(painter);
    bool ok = true;
    for (int page = 1; ok && printout.HasPage(page); ++page) {
        // painter.begin has already started the first page, so a new one is asked for from page 2
        // on; asking earlier would print a blank sheet.
        if (page > 1 && !printer.newPage()) {
            ok = false;
            break;
        }
        printout.PrintPage(painter, page);
    }
    printout.EndDocument();
    // end() stands first so that the painter is ended even when a page has failed already.
    if (!painter.end() || printer.printerState() == QPrinter::Error) ok = false;
    if (!ok) ReportPrintError(owner, printout.Title());
    return ok;
}
