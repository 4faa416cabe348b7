#pragma once
// TDEdit: the message editor of the compose dialog. A plain-text editor
// that keeps Enter for itself (a line break) instead of pressing the
// dialog's default button; Tab moves on to the next control as everywhere
// else, and Ctrl+Tab types a tab character. It
// wraps words at a fixed column of 79 characters, the convention of BBS
// messages, so the lines it displays, and with them the message built from
// them, do not depend on the dialog's size or font. Typing and pasting stop
// at textLength - 1 characters (a line break counts one); text set by the
// program is not cut.
#include <QStringList>
#include <QTextEdit>

class TDEdit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int kWrapColumn = 79;

    TDEdit(QWidget* parent, int id, int textLength);

    int TextLimit() const { return limit_; }
    int TextLength() const;
    // The lines as displayed: one per row of a wrapped paragraph, each
    // without its line break; an empty editor has one empty line.
    QStringList DisplayedLines() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Characters that may still be typed in place of the selection.
    int Room() const;

    int limit_;
};
