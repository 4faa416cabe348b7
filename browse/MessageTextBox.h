#pragma once
// MessageTextBox: the read-only box that shows a message text or a bulletin.
// A text without colour codes shows as it is, in the message font; a text
// with codes shows as a terminal draws it (CP437 glyphs in a fixed-pitch
// font, the PC's colours on black) while "Show Colour Codes" is on, and as
// its stripped text otherwise. Lines are not wrapped, and a horizontal scroll
// bar comes when one is wider than the box, unless "Wrap Long Lines" is on.
// Whatever the view, the box's own text (its lines, a selection, a copy) is
// never more than the reader sees: codes are never part of it.
#include <QPalette>
#include <QPlainTextEdit>
#include <string>

namespace text {
class Page;
}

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

    bool HasCodes() const { return hasCodes_; }
    bool Rendered() const { return rendered_; }
    // The text as a reader sees it without colours (the text itself when it has no codes).
    const std::string& StrippedText() const { return stripped_; }

    // The font of the rendered view for a message font of this size.
    static QFont PageFont(const QFont& messageFont);

private:
    void ShowPage(const text::Page& page);

    std::string text_;
    std::string stripped_;
    bool hasCodes_ = false;
    bool rendered_ = false;
    QFont messageFont_;
    QPalette plainPalette_;
};
