/*
 * Shows a text in one of two views, plain or painted like a terminal page, and can switch between
 * them at any time. SetShownText works out once whether the text has colour codes and how it reads
 * without them, then calls Refresh. Refresh reads the settings, picks the view, font and palette,
 * and fills the document, going through ShowPage for the painted view. The text is kept in its
 * original form as well, so a changed setting or font needs no more than another Refresh.
 */
#include "browse/MessageTextBox.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/Settings.h"
#include "text/ColourText.h"

namespace {

QColor ToQColor(text::Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

}  // namespace

MessageTextBox::MessageTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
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
    // Refresh starts from this copy each time, so the black base and text colour of the rendered
    // view do not carry over into the plain one.
    plainPalette_ = colours;
    setPalette(colours);
}

QFont MessageTextBox::PageFont(const QFont& messageFont) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // pixelSize() is -1 for a font set in points, so the size is copied in whichever unit the
    // message font uses.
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
    hasCodes_ = text::HasColourCodes(text_);
    stripped_ = hasCodes_ ? text::StrippedText(text_) : text_;
    Refresh();
}

void MessageTextBox::ClearText() { SetShownText({}); }

void MessageTextBox::Refresh() {
    setLineWrapMode(settings::Read(settings::WrapLongLines) != 0 ? QPlainTextEdit::WidgetWidth
                                                                 : QPlainTextEdit::NoWrap);
    rendered_ = hasCodes_ && settings::Read(settings::ShowColourCodes) != 0;
    const QFont font = rendered_ ? PageFont(messageFont_) : messageFont_;
    setFont(font);
    // Tabs every eight average characters.
    setTabStopDistance(8 * QFontMetrics(font).averageCharWidth());
    if (rendered_) {
        QPalette colours = plainPalette_;
        colours.setColor(QPalette::Base, Qt::black);
        colours.setColor(QPalette::Text, ToQColor(text::PaletteRgb(text::kDefaultForeground)));
        setPalette(colours);
        ShowPage(text::Render(text_));
    } else {
        setPalette(plainPalette_);
        // No colour of a page shown before carries over into the plain text.
        clear();
        setCurrentCharFormat(QTextCharFormat());
        setPlainText(QString::fromStdString(stripped_));
    }
}

void MessageTextBox::ShowPage(const text::Page& page) {
    clear();
    QTextCursor cursor(document());
    // One edit block, so the document is laid out after the last row rather than after each
    // insertion.
    cursor.beginEditBlock();
    const std::vector<text::Row>& rows = page.Rows();
    // Blanks that paint nothing at the ends of rows, and empty rows at the end, are left off.
    const auto paintsNothing = [](const text::Cell& cell) {
        return cell.character == U' ' && cell.pen.background == text::kDefaultBackground &&
               (cell.pen.attributes & (text::kReverse | text::kUnderline)) == 0;
    };
    // Counts the cells up to the last one that paints something: "AB" and three plain blanks give
    // 2, but "AB" and three blanks on a coloured background give 5.
    const auto width = [&](const text::Row& row) {
        std::size_t end = row.cells.size();
        while (end > 0 && paintsNothing(row.cells[end - 1])) --end;
        return end;
    };
    std::size_t shownRows = rows.size();
    while (shownRows > 0 && width(rows[shownRows - 1]) == 0) --shownRows;
    for (std::size_t r = 0; r < shownRows; ++r) {
        // A cleared document already has one block, so a new one is opened only between rows.
        if (r > 0) cursor.insertBlock();
        const std::vector<text::Cell>& cells = rows[r].cells;
        const std::size_t end = width(rows[r]);
        std::size_t c = 0;
        while (c < end) {
            const text::Pen pen = cells[c].pen;
            std::u32string run;
            // Gathers neighbours with the same pen into one insertion: red "AB" then blue "C"
            // makes two runs. The first cell matches its own pen, so c moves on in every pass and
            // the outer loop ends.
            for (; c < end && cells[c].pen == pen; ++c) run += cells[c].character;
            const text::CellColours colours = text::ColoursOf(pen);
            QTextCharFormat format;
            format.setForeground(ToQColor(colours.foreground));
            // A default background is left unset, which lets the box's base colour show through;
            // reversed cells get theirs explicitly.
            if (colours.background != text::PaletteRgb(text::kDefaultBackground) || (pen.attributes & text::kReverse))
                format.setBackground(ToQColor(colours.background));
            format.setFontUnderline((pen.attributes & text::kUnderline) != 0);
            cursor.insertText(QString::fromUcs4(run.data(), static_cast<qsizetype>(run.size())), format);
        }
    }
    cursor.endEditBlock();
    // Puts the box's own cursor at the start, so a page opens at its top.
    moveCursor(QTextCursor::Start);
}
