/*
 * Holds a message text within a character limit and hands it out as the rows the user sees. Typed
 * and pasted text is measured against Room() before the base editor changes the document: a key
 * that does not fit is swallowed with a beep, a paste is shortened. DisplayedLines reads the row
 * breaks from the document's layout, so its result depends on the wrap settings made in the
 * constructor.
 */
#include "compose/TDEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

#include "ui/ControlId.h"
#include "ui/Dialogs.h"

TDEdit::TDEdit(QWidget* parent, int id, int textLength) : QTextEdit(parent), limit_(textLength - 1) {
    ui::SetControlId(this, id);
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::FixedColumnWidth);
    setLineWrapColumnOrWidth(kWrapColumn);
    setWordWrapMode(QTextOption::WordWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// characterCount also counts the paragraph end that closes the document, so an empty one gives 1 -
// 1 = 0.
int TDEdit::TextLength() const { return document()->characterCount() - 1; }

// The selection counts as free, since new text replaces it: with a limit of 100, a full text and 5
// characters selected, 100 - (100 - 5) leaves 5. The result is negative when the program has set a
// longer text.
int TDEdit::Room() const {
    const QTextCursor cursor = textCursor();
    return limit_ - (TextLength() - (cursor.selectionEnd() - cursor.selectionStart()));
}

QStringList TDEdit::DisplayedLines() const {
    QStringList lines;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);  // lays the block out when it is not yet
        const QTextLayout* rows = block.layout();
        const QString text = block.text();
        if (rows == nullptr || rows->lineCount() == 0) {
            lines << text;
            continue;
        }
        for (int row = 0; row < rows->lineCount(); ++row) {
            const QTextLine line = rows->lineAt(row);
            lines << text.mid(line.textStart(), line.textLength());
        }
    }
    return lines;
}

void TDEdit::keyPressEvent(QKeyEvent* event) {
    // Shift+Enter ends the line like Enter: the editor knows no soft line break.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                        event->isAutoRepeat(), event->count());
        // The copy carries no Shift, so this second call passes the branch by and the recursion
        // ends there.
        keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier) && !isReadOnly()) {
        if (Room() < 1) {
            ui::MessageBeep(ui::Icon::None);
        } else {
            insertPlainText(QStringLiteral("\t"));
        }
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool inserts = !typed.isEmpty() && (typed.front().isPrint() || typed == "\r" || typed == "\t") &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (inserts && !isReadOnly() && Room() < typed.size()) {
        ui::MessageBeep(ui::Icon::None);
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TDEdit::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) return;
    QString text = source->text();
    // Each line end becomes one character before the length is measured, as the document counts
    // it; CR LF would otherwise use up two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QChar::LineSeparator, '\n');
    text.replace(QChar::ParagraphSeparator, '\n');
    // A negative room becomes 0, so a text already over the limit takes nothing more.
    const int room = std::max(0, Room());
    if (text.size() > room) {
        ui::MessageBeep(ui::Icon::None);
        text.truncate(room);
    }
    QMimeData fitting;
    fitting.setText(text);
    QTextEdit::insertFromMimeData(&fitting);
}
