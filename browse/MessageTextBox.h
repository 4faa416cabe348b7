#pragma once
// MessageTextBox: the read-only box that shows a message text or a bulletin.
// A text without colour codes shows as it is, in the message font; a text
// with codes shows as a terminal draws it (CP437 glyphs in a fixed-pitch
// font, the PC's colours on black) while "Show Colour Codes" is on, and as
// its stripped text otherwise. Lines are not wrapped, and a horizontal scroll
// bar comes when one is wider than the box, unless "Wrap Long Lines" is on (a
// page drawn for an 80-column terminal is never wrapped again).
// Whatever the view, the box's own text (its lines, a selection, a copy) is
// never more than the reader sees: codes are never part of it.
//
// A coded text is interpreted once, onto a page of cells that the box keeps:
// the document holds the page's characters (so that selecting, finding and
// copying work as on any text), and the box paints the rows in view from the
// cells, as a terminal does: backgrounds and block elements as rectangles
// that meet without seams, the characters in their colours.
#include <QPalette>
#include <QPlainTextEdit>
#include <memory>
#include <string>

#include "text/Page.h"

class QTextBlock;

class MessageTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MessageTextBox(QWidget* parent);

    // The font of the plain view (the "Messages" font); the rendered view
    // takes a fixed-pitch font of the same size.
    void SetMessageFont(const QFont& font);
    // Shows a UTF-8 text, lines separated by "\n".
    void SetShownText(std::string text);
    void ClearText();
    // Reads "Show Colour Codes" and "Wrap Long Lines" again and shows the text so.
    Q_INVOKABLE void Refresh();

    bool HasCodes() const { return page_ != nullptr; }
    bool Rendered() const { return rendered_; }
    // The text as a reader sees it without colours (the text itself when it has no codes).
    const std::string& StrippedText() const;

    // Where the cell of the shown page at a row and column is painted, in
    // the viewport's coordinates (an empty rectangle when the box shows no
    // such row).
    QRectF CellRect(int row, int column) const;

    // The font of the rendered view for a message font of this size.
    static QFont PageFont(const QFont& messageFont);

signals:
    // Space was pressed with the end of the text in view (before it, Space
    // pages down, Shift+Space up).
    void SpaceAtEnd();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowPage();
    void PaintRow(QPainter& painter, const text::Row& row, const QTextBlock& block, QPointF offset) const;

    std::string text_;
    std::unique_ptr<text::Page> page_;  // the text's page, when it has codes
    mutable std::string stripped_;
    mutable bool strippedMade_ = false;
    bool rendered_ = false;
    QFont messageFont_;
    QPalette plainPalette_;
};
