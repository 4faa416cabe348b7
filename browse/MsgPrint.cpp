#include "browse/MsgPrint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextBlock>
#include <algorithm>
#include <string>

#include "packet/MessageData.h"
#include "platform/Cp437.h"
#include "platform/ui/Dialogs.h"
#include "resources/StringTable.h"

namespace {

constexpr int kLabelPoints = 12;
constexpr int kBodyPoints = 10;
constexpr int kFooterPoints = 9;
constexpr int kHeaderRuleWidth = 10;
constexpr int kAreaNameLength = 256;

// The printing service's error box: its caption, its text, and the reason used here.
constexpr int kPrintErrorCaptionString = 32591;
constexpr int kPrintErrorTextString = 32592;
constexpr int kPrintGeneralErrorString = 32597;

QString Decoded(std::string_view bytes) { return QString::fromStdString(platform::DecodeCp437(bytes)); }

bool IsPrivate(const packet::MessageHeader& header) { return header.Status == '*' || header.Status == '+'; }

void DrawTopLeft(QPainter& painter, const QFont& font, const QPoint& at, const QString& text) {
    painter.setFont(font);
    painter.drawText(QPoint(at.x(), at.y() + QFontMetrics(font, painter.device()).ascent()), text);
}

void ReportPrintError(QWidget* owner, const QString& title) {
    // "'%s' not printed. %s.": the title, then the reason.
    QString text = resources::LoadString(kPrintErrorTextString);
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

int PrintPageCount(int lineCount, int firstPageLines, int otherPageLines) {
    if (lineCount <= firstPageLines) return 1;
    const int rest = lineCount - firstPageLines;
    return rest % otherPageLines == 0 ? rest / otherPageLines + 1 : rest / otherPageLines + 2;
}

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
    l.OtherPageLines = std::max(1, (l.BodyBottom - l.BodyTop) / l.BodyLineHeight);
    l.PageCount = PrintPageCount(lineCount, l.FirstPageLines, l.OtherPageLines);
    return l;
}

const QString MsgPrint::kTitle = QStringLiteral("Zyvqwk Message");

MsgPrint::MsgPrint(QString title, const packet::MessageHeader* header, const QPlainTextEdit* textBox,
                   const packet::MessageData* packet)
    : title_(std::move(title)), header_(header), textBox_(textBox), packet_(packet) {}

MsgPrint::~MsgPrint() = default;

QFont MsgPrint::MakeFont(const QString& face, int points, int weight, int pixelsPerInchY) {
    QFont font(face);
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

void MsgPrint::BeginDocument(QPainter& painter) {
    device_ = painter.device();
    const int dpiX = device_->logicalDpiX();
    const int dpiY = device_->logicalDpiY();
    labelFont_ = MakeFont(QStringLiteral("Arial"), kLabelPoints, 700, dpiY);
    valueFont_ = MakeFont(QStringLiteral("Arial"), kLabelPoints, 400, dpiY);
    bodyFont_ = MakeFont(QStringLiteral("Courier New"), kBodyPoints, 400, dpiY);
    footerFont_ = MakeFont(QStringLiteral("Arial"), kFooterPoints, 400, dpiY);
    const int lineCount = textBox_ != nullptr ? textBox_->document()->blockCount() : 0;
    auto lineHeight = [this](const QFont& font) { return QFontMetrics(font, device_).lineSpacing(); };
    layout_ = ComputePrintLayout(dpiX, dpiY, device_->width(), device_->height(), lineHeight(footerFont_),
                                 lineHeight(labelFont_), lineHeight(bodyFont_), lineCount);
}

void MsgPrint::EndDocument() {
    labelFont_ = valueFont_ = bodyFont_ = footerFont_ = QFont();
    device_ = nullptr;
}

QString MsgPrint::BodyLine(int line) const { return textBox_->document()->findBlockByNumber(line).text(); }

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

    const int x1 = l.LeftEdge + TextWidth(FontKind::Label, QStringLiteral("Message#:    "));
    const int x2 = m + TextWidth(FontKind::Label, QStringLiteral("RE Message#:     "));
    auto value = [&](const QString& text, int x, int row) { texts.push_back({text, {x, y0 + row * h}, FontKind::Value}); };
    value(QString::number(header_->Number), x1, 0);
    value(Decoded(header_->From), x1, 2);
    value(Decoded(header_->To), x1, 3);
    value(Decoded(header_->Subject), x1, 5);
    std::string area;
    int count = 0;
    if (packet_ == nullptr ||
        !packet_->GetAreaInfo(packet_->FindAreaByNumber(static_cast<std::int16_t>(header_->Conference)), area,
                              kAreaNameLength, count)) {
        area.clear();
    }
    value(Decoded(area), x2, 2);
    value(Decoded(header_->Date) + QStringLiteral("  ") + Decoded(header_->Time), x2, 3);
    value(header_->ReferenceNumber != 0 ? QString::number(header_->ReferenceNumber) : QStringLiteral(" "), x2, 4);
    if (IsPrivate(*header_)) value(QStringLiteral("Private"), x2, 5);
    return texts;
}

std::vector<MsgPrint::PlacedText> MsgPrint::PageTexts(int page) const {
    std::vector<PlacedText> texts;
    const PrintLayout& l = layout_;
    const QString number = QStringLiteral("Page %1 of %2").arg(page).arg(l.PageCount);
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
        first = (page - 2) * l.OtherPageLines + l.FirstPageLines;
        lines = l.OtherPageLines;
        top = l.BodyTop;
    }
    // Every line is printed whole, however long; the page ends with the text.
    for (int i = 0; i < lines && first + i < l.LineCount; ++i) {
        texts.push_back({BodyLine(first + i), {l.LeftEdge, top + i * l.BodyLineHeight}, FontKind::Body});
    }
    return texts;
}

void MsgPrint::PrintPage(QPainter& painter, int page) {
    const PrintLayout& l = layout_;
    painter.save();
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
    printer.setDocName(printout.Title());
    // The whole message, always: no page range or selection is offered.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    if (!ui::PrintDialog(owner, printer)) return false;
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
        if (page > 1 && !printer.newPage()) {
            ok = false;
            break;
        }
        printout.PrintPage(painter, page);
    }
    printout.EndDocument();
    if (!painter.end() || printer.printerState() == QPrinter::Error) ok = false;
    if (!ok) ReportPrintError(owner, printout.Title());
    return ok;
}
