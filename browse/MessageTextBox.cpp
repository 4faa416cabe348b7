/*
 * Shows a message in a read-only text box, either as plain text or as a page of coloured cells.
 * SetShownText renders text that has colour codes into a page, and Refresh chooses the mode from
 * the settings and sets wrapping, font and palette. For a page, the document holds the cells'
 * characters in transparent ink, so that selection and scrolling still work, while paintEvent and
 * PaintRow draw the cells. The two agree because block n of the document is row n of the page and
 * both cut a row with ShownWidth; RowGeometry turns cell columns into places in the block's
 * layout.
 */
#include "browse/MessageTextBox.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QScrollBar>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>
#include <array>
#include <vector>

#include "platform/Settings.h"
#include "text/ColourText.h"

namespace {

QColor ToQColor(text::Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// PaintRow leaves bands of this background unfilled, so the box's own base colour shows there;
// Refresh makes that base black for a rendered page.
const text::Rgb kBlack = text::PaletteRgb(text::kDefaultBackground);

// Blanks that paint nothing at the ends of rows are left out of the shown text.
bool PaintsNothing(const text::Cell& cell) {
    // A reversed or underlined blank still leaves something to see, so it counts as painted even
    // on the default background.
    return cell.character == U' ' && cell.pen.background == text::kDefaultBackground &&
           (cell.pen.attributes & (text::kReverse | text::kUnderline)) == 0;
}

// The number of cells kept once the blanks at the end are cut: "ab" and three plain blanks give 2,
// a row of plain blanks gives 0. Blanks before a painted cell stay. ShowPage and RowGeometry must
// both use this width, or text positions no longer match the document.
std::size_t ShownWidth(const text::Row& row) {
    std::size_t end = row.cells.size();
    while (end > 0 && PaintsNothing(row.cells[end - 1])) --end;
    return end;
}

// A row without shown cells can still be visible through its fill, so ShowPage asks this before it
// drops a row from the end.
bool FillPaints(const text::Row& row) { return row.fill.background != text::kDefaultBackground; }

// The document counts positions in UTF-16 units, so a character above U+FFFF takes two of them
// though it is one cell.
int Utf16Length(char32_t c) { return c > 0xFFFF ? 2 : 1; }

bool IsBlockElement(char32_t c) { return c >= 0x2580 && c <= 0x259F; }

// A block element (U+2580-U+259F) painted as the part of its cell it covers,
// edge to edge, so that block art meets without the seams glyphs leave.
void PaintBlockElement(QPainter& painter, char32_t c, const QRectF& cell, QColor colour) {
    // Fills a part of the cell given by its edges as fractions, 0 to 1 from the left and from the
    // top.
    const auto part = [&](qreal left, qreal top, qreal right, qreal bottom) {
        painter.fillRect(QRectF(QPointF(cell.x() + cell.width() * left, cell.y() + cell.height() * top),
                                QPointF(cell.x() + cell.width() * right, cell.y() + cell.height() * bottom)),
                         colour);
    };
    if (c == 0x2580) {
        part(0, 0, 1, 0.5);
    } else if (c <= 0x2588) {  // lower eighths up to the full block
        // U+2581 starts at 7/8 of the height and covers the lowest eighth, U+2584 starts at 1/2,
        // and U+2588 starts at 0 and fills the cell.
        part(0, 1 - static_cast<qreal>(c - 0x2580) / 8, 1, 1);
    } else if (c <= 0x258F) {  // left seven eighths down to one eighth
        // U+2589 gives 7/8 of the width, U+258F gives 1/8.
        part(0, 0, static_cast<qreal>(0x2590 - c) / 8, 1);
    } else if (c == 0x2590) {
        part(0.5, 0, 1, 1);
    } else if (c <= 0x2593) {  // light, medium and dark shade
        // The shades fill the whole cell with the colour at an opacity of 1/4, 2/4 or 3/4, so the
        // background painted before shows through.
        colour.setAlphaF(static_cast<float>(c - 0x2590) / 4);
        part(0, 0, 1, 1);
    } else if (c == 0x2594) {
        part(0, 0, 1, 1.0 / 8);
    } else if (c == 0x2595) {
        part(7.0 / 8, 0, 1, 1);
    } else {
        // Quadrants U+2596-U+259F: upper left, upper right, lower left, lower right.
        static constexpr std::array<unsigned, 10> kQuadrants = {0b0010, 0b0001, 0b1000, 0b1011, 0b1001,
                                                                0b1110, 0b1101, 0b0100, 0b0110, 0b0111};
        // The index runs from 0 to 9, since the branches above take everything below U+2596 and
        // callers pass block elements only. U+259A has index 4, 0b1001: upper left and lower
        // right.
        const unsigned quadrants = kQuadrants[c - 0x2596];
        if (quadrants & 0b1000) part(0, 0, 0.5, 0.5);
        if (quadrants & 0b0100) part(0.5, 0, 1, 0.5);
        if (quadrants & 0b0010) part(0, 0.5, 0.5, 1);
        if (quadrants & 0b0001) part(0.5, 0.5, 1, 1);
    }
}

// Where the cells of one shown row lie in its block's layout.
class RowGeometry {
public:
    // Holds the block's layout by pointer, so an instance is good only while that layout stands;
    // the callers make one for each use. `origin` is the layout's top left corner in the viewport.
    RowGeometry(const text::Row& row, const QTextBlock& block, QPointF origin, qreal advance)
        : layout_(block.layout()), origin_(origin), advance_(advance), width_(ShownWidth(row)) {
        positions_.reserve(width_ + 1);
        // Cells "a", U+1F600, "b" get the positions 0, 1 and 3, and the end is 4. The end is
        // stored too, so Position(width_) is valid and an empty row still has one entry.
        int position = 0;
        for (std::size_t c = 0; c < width_; ++c) {
            positions_.push_back(position);
            position += Utf16Length(row.cells[c].character);
        }
        positions_.push_back(position);
    }

    std::size_t Width() const { return width_; }
    int Position(std::size_t column) const { return positions_[std::min(column, width_)]; }

    // The band of text positions [from, to) on one line, from `from` to at most `to`;
    // answers where it ends.
    int Band(int from, int to, QRectF& band) const {
        const QTextLine line = LineOf(from);
        // At least one position is consumed, so the loops that call this until `to` come to an
        // end. For a row of 100 positions wrapped after 60, the first call answers 60 and the
        // second, from 60, answers 100.
        const int end = std::max(from + 1, std::min(to, line.textStart() + line.textLength()));
        band = QRectF(QPointF(origin_.x() + line.cursorToX(from), origin_.y() + line.y()),
                      QPointF(origin_.x() + line.cursorToX(std::min(end, to)), origin_.y() + line.y() + line.height()));
        return end;
    }

    // A cell's rectangle; past the shown text, cells follow on at the font's advance.
    QRectF Cell(std::size_t column) const {
        QRectF band;
        if (column < width_) {
            Band(positions_[column], positions_[column + 1], band);
            return band;
        }
        const int end = positions_[width_];
        const QTextLine line = LineOf(end);
        // With 5 shown cells, column 7 starts two advances after the end of the text, on the line
        // where the text ends.
        const qreal x = origin_.x() + line.cursorToX(end) + static_cast<qreal>(column - width_) * advance_;
        return QRectF(x, origin_.y() + line.y(), advance_, line.height());
    }

    qreal Ascent(int position) const { return LineOf(position).ascent(); }

private:
    QTextLine LineOf(int position) const {
        const QTextLine line = layout_->lineForTextPosition(position);
        // A position that the layout finds on no line is taken to be on the last one.
        return line.isValid() ? line : layout_->lineAt(layout_->lineCount() - 1);
    }

    QTextLayout* layout_;
    QPointF origin_;
    qreal advance_;
    std::size_t width_;
    std::vector<int> positions_;  // the text position of each shown cell, and of the text's end
};

}  // namespace

MessageTextBox::MessageTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    // Must come after setReadOnly, which sets these flags itself and leaves out selection by
    // keyboard.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::Box);
    // The selection stays visible while the box has no focus.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    }
    // Refresh starts from this copy in both modes, so the colours of a rendered page never carry
    // over into plain text.
    plainPalette_ = colours;
    setPalette(colours);
}

void MessageTextBox::keyPressEvent(QKeyEvent* event) {
    // A text that fits the box has a scroll bar with maximum 0, so the first press of the space
    // bar already emits the signal. Before the end, or with a modifier, the key goes on to the
    // base class, which scrolls.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
        verticalScrollBar()->value() >= verticalScrollBar()->maximum()) {
        event->accept();
        emit SpaceAtEnd();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QFont MessageTextBox::PageFont(const QFont& messageFont) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // A QFont holds its size in pixels or in points and answers -1 for the other, so the size is
    // copied in the unit the message font uses.
    if (messageFont.pixelSize() > 0)
        font.setPixelSize(messageFont.pixelSize());
    else
        font.setPointSizeF(messageFont.pointSizeF());
    return font;
}

void MessageTextBox::SetMessageFont(const QFont& font) {
    messageFont_ = font;
    Refresh();
}

void MessageTextBox::SetShownText(std::string text) {
    text_ = std::move(text);
    // The page and the stripped text both derive from text_, so both are dropped here before
    // Refresh reads them again.
    page_.reset();
    strippedMade_ = false;
    if (text::HasColourCodes(text_)) page_ = std::make_unique<text::Page>(text::Render(text_));
    Refresh();
}

void MessageTextBox::ClearText() { SetShownText({}); }

// Without a page the text itself is the answer. With one, the page's text is made on the first
// call and kept until SetShownText; the reference returned holds only until then as well.
const std::string& MessageTextBox::StrippedText() const {
    if (page_ == nullptr) return text_;
    if (!strippedMade_) {
        stripped_ = text::PageText(*page_);
        strippedMade_ = true;
    }
    return stripped_;
}

void MessageTextBox::Refresh() {
    // paintEvent and CellRect use page_ without a check whenever this is true, so each change of
    // page_ must be followed by Refresh.
    rendered_ = page_ != nullptr && settings::Read(settings::ShowColourCodes) != 0;
    // A page drawn for a terminal keeps its 80 columns.
    const bool wraps =
        settings::Read(settings::WrapLongLines) != 0 && !(rendered_ && page_->PageLayout() == text::Layout::Terminal);
    // A terminal page is kept from wrapping only while it is rendered; shown stripped of its
    // codes, the same message follows the setting.
    setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    const QFont font = rendered_ ? PageFont(messageFont_) : messageFont_;
    setFont(font);
    // Tabs every eight average characters.
    setTabStopDistance(8 * QFontMetricsF(font).averageCharWidth());
    if (rendered_) {
        QPalette colours = plainPalette_;
        colours.setColor(QPalette::Base, Qt::black);
        // The document's own characters are not drawn: paintEvent draws the cells.
        colours.setColor(QPalette::Text, Qt::transparent);
        setPalette(colours);
        ShowPage();
    } else {
        setPalette(plainPalette_);
        // No colour of a page shown before carries over into the plain text.
        clear();
        setCurrentCharFormat(QTextCharFormat());
        setPlainText(QString::fromStdString(StrippedText()));
    }
}

void MessageTextBox::ShowPage() {
    // The document holds the page's characters, row by row; paintEvent draws
    // them from the cells.
    const std::vector<text::Row>& rows = page_->Rows();
    // Only rows at the end are dropped. With widths 3, 0, 2, 0 and no fills, three rows remain,
    // and the empty one in the middle stays so that block numbers still equal row numbers.
    std::size_t shownRows = rows.size();
    while (shownRows > 0 && ShownWidth(rows[shownRows - 1]) == 0 && !FillPaints(rows[shownRows - 1])) --shownRows;
    std::vector<std::size_t> widths(shownRows);
    // Counted in UTF-16 units and exactly as the loop below writes them, because the string is
    // allocated uninitialized. Rows "ab", "" and "c" need 2 line ends and 3 characters, 5 in all.
    qsizetype length = shownRows > 0 ? static_cast<qsizetype>(shownRows) - 1 : 0;  // the line ends
    for (std::size_t r = 0; r < shownRows; ++r) {
        widths[r] = ShownWidth(rows[r]);
        for (std::size_t c = 0; c < widths[r]; ++c) length += Utf16Length(rows[r].cells[c].character);
    }
    QString shown(length, Qt::Uninitialized);
    QChar* out = shown.data();
    for (std::size_t r = 0; r < shownRows; ++r) {
        if (r > 0) *out++ = QLatin1Char('\n');
        for (std::size_t c = 0; c < widths[r]; ++c) {
            const char32_t character = rows[r].cells[c].character;
            if (character > 0xFFFF) {
                *out++ = QChar(QChar::highSurrogate(character));
                *out++ = QChar(QChar::lowSurrogate(character));
            } else {
                *out++ = QChar(static_cast<char16_t>(character));
            }
        }
    }
    clear();
    setCurrentCharFormat(QTextCharFormat());
    setPlainText(shown);
}

// The cell's place in the viewport, worked out as for painting. It is empty when no page is
// rendered or the row has no block; a column past the shown text still gets a rectangle.
QRectF MessageTextBox::CellRect(int row, int column) const {
    if (!rendered_ || row < 0 || column < 0) return {};
    const QTextBlock block = document()->findBlockByNumber(row);
    const std::vector<text::Row>& rows = page_->Rows();
    if (!block.isValid() || static_cast<std::size_t>(row) >= rows.size()) return {};
    const QPointF origin =
        blockBoundingGeometry(block).translated(contentOffset()).topLeft() + block.layout()->position();
    const RowGeometry geometry(rows[static_cast<std::size_t>(row)], block, origin,
                               QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
    return geometry.Cell(static_cast<std::size_t>(column));
}

void MessageTextBox::paintEvent(QPaintEvent* event) {
    // The painter must end with this block, before the base class opens its own on the same
    // viewport.
    if (rendered_) {
        // The rows in view, as QPlainTextEdit walks them; it then draws the
        // selection and the cursor over them.
        QPainter painter(viewport());
        const QRectF clip = event->rect();
        const std::vector<text::Row>& rows = page_->Rows();
        QPointF offset = contentOffset();
        for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
            const QRectF bounds = blockBoundingRect(block).translated(offset);
            if (bounds.top() > clip.bottom()) break;
            const auto row = static_cast<std::size_t>(block.blockNumber());
            // The row is checked because an empty document still has one block, even when the page
            // has no rows.
            if (bounds.bottom() >= clip.top() && row < rows.size()) PaintRow(painter, rows[row], block, offset);
            // Blocks above the clip are not painted but still move the offset on, or the rows
            // below them would be drawn too high.
            offset.ry() += bounds.height();
        }
    }
    QPlainTextEdit::paintEvent(event);
}

void MessageTextBox::PaintRow(QPainter& painter, const text::Row& row, const QTextBlock& block, QPointF offset) const {
    QTextLayout* layout = block.layout();
    const qreal advance = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    const QPointF origin = offset + layout->position();
    const RowGeometry geometry(row, block, origin, advance);
    const std::size_t width = geometry.Width();

    // Backgrounds, a band for each run of one colour, then the rest of the row to column 80.
    for (std::size_t c = 0; c < width;) {
        // Runs compare the resulting colours, not the pens, so cells with different pens but one
        // background share a band.
        const text::Rgb background = text::ColoursOf(row.cells[c].pen).background;
        std::size_t end = c + 1;
        while (end < width && text::ColoursOf(row.cells[end].pen).background == background) ++end;
        if (background != kBlack) {
            const QColor colour = ToQColor(background);
            // One pass for each line of the layout, since a wrapped row spreads a run over
            // several.
            for (int from = geometry.Position(c), to = geometry.Position(end); from < to;) {
                QRectF band;
                from = geometry.Band(from, to, band);
                painter.fillRect(band, colour);
            }
        }
        c = end;
    }
    // The fill starts after the row's own cells, cut blanks included: a row of 30 cells is filled
    // from column 30 to 79. It comes before the characters, so it cannot cover them.
    if (FillPaints(row) && row.cells.size() < static_cast<std::size_t>(text::Page::kWidth)) {
        const QRectF first = geometry.Cell(row.cells.size());
        const QRectF last = geometry.Cell(text::Page::kWidth - 1);
        painter.fillRect(first.united(last), ToQColor(text::ColoursOf(row.fill).background));
    }

    // Block elements as shapes; the other characters in runs of one colour,
    // each drawn where the block's layout places its first character.
    const QFontMetricsF metrics(font());
    const QString text = block.text();
    for (std::size_t c = 0; c < width;) {
        const text::Cell& cell = row.cells[c];
        const text::CellColours colours = text::ColoursOf(cell.pen);
        if (IsBlockElement(cell.character)) {
            PaintBlockElement(painter, cell.character, geometry.Cell(c), ToQColor(colours.foreground));
            ++c;
            continue;
        }
        const bool underline = (cell.pen.attributes & text::kUnderline) != 0;
        // A run also ends where underlining starts or stops, because the line is drawn for a whole
        // band at once.
        const auto sameLook = [&](const text::Cell& next) {
            return !IsBlockElement(next.character) && text::ColoursOf(next.pen).foreground == colours.foreground &&
                   ((next.pen.attributes & text::kUnderline) != 0) == underline;
        };
        std::size_t end = c + 1;
        // A run of blanks skips drawText but still gets its underline.
        bool blank = cell.character == U' ';
        for (; end < width && sameLook(row.cells[end]); ++end) blank = blank && row.cells[end].character == U' ';
        const QColor colour = ToQColor(colours.foreground);
        painter.setPen(colour);
        for (int from = geometry.Position(c), to = geometry.Position(end); from < to;) {
            QRectF band;
            const int bandEnd = geometry.Band(from, to, band);
            const qreal baseline = band.top() + geometry.Ascent(from);
            if (!blank) painter.drawText(QPointF(band.left(), baseline), text.mid(from, bandEnd - from));
            if (underline) {
                const qreal y = baseline + metrics.underlinePos();
                // The line is at least one pixel thick, so it does not vanish with a small font.
                painter.fillRect(QRectF(band.left(), y, band.width(), std::max<qreal>(1, metrics.lineWidth())), colour);
            }
            from = bandEnd;
        }
        c = end;
    }
}
