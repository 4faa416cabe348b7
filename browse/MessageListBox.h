#pragma once
// The list box of a message list window: one line per message,
//   mark TAB number TAB date TAB from TAB to TAB subject
// ("%c\t%ld\t%s\t%-15.15s\t%-15.15s\t%s", counting characters), the mark "§" for a message already
// read and a blank otherwise. Each field stands in its column; a column is
// at least as wide as its widest field (blanks that pad it aside), so that
// names are not cut. Lines stay in the order they were given. The
// lines live in a model and are turned into text only when drawn, so a list
// of many thousands of messages fills at once.
#include <QListView>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "browse/MessageKey.h"

class MessageLineModel;
namespace ui {
class TabbedLineDelegate;
}

class MessageListBox : public QListView {
    Q_OBJECT
public:
    static constexpr QChar kSeenMark{0x00A7};  // the section sign
    static constexpr std::array<int, 10> kTabStops{10, 40, 80, 140, 200, 260, 390, 470, 550, 630};

    // One line: the read mark and the text after it, UTF-8.
    struct Line {
        bool seen = false;
        std::string rest;  // "\tNUMBER\tDATE\tFROM\tTO\tSUBJECT"
        QString prefix;    // shown before the mark (the search results' area and a tab)
        bool attached = false;  // a paper clip after the mark: the message carries a file
        std::optional<std::uint16_t> conference;  // the message's, for a list of several ("Personal")
    };
    // With the packet, the fields as the user sees them (long forms,
    // decoded per the message's character set); without, the header fields
    // as CP437. `depth` indents the subject: a reply's place in its thread.
    static Line MakeLine(const packet::MessageHeader& record, const packet::MessageData* packet = nullptr,
                         int depth = 0);
    // The number of a line's text: the decimal number from its third
    // character to the next tab; nullopt when there is none.
    static std::optional<std::int32_t> LineNumber(const QString& line);

    explicit MessageListBox(QWidget* parent = nullptr);
    ~MessageListBox() override;

    // Tab stops in dialog units in place of kTabStops.
    void SetTabStops(std::span<const int> dialogUnits);
    // The stops in pixels from the left edge of a line's text.
    const QList<qreal>& TabStopPixels() const;
    // The least width of each column (field n from stop n - 1), such as
    // that of its heading.
    void SetColumnMinimums(std::vector<qreal> widths);

    // Replaces every line at once.
    void SetLines(std::vector<Line> lines);
    int Count() const;
    // The line as shown, mark first.
    QString LineText(int row) const;
    bool IsSeen(int row) const;
    bool IsAttached(int row) const;
    // Where a line's paper clip is drawn, in the line's own coordinates.
    QRect PaperClipRect(int row) const;

    // The message of a line: its number, and its conference when the line has one.
    std::optional<MessageKey> KeyAt(int row) const;
    // The first line of that message; -1 when there is none.
    int RowOf(const MessageKey& key) const;

    int SelectedRow() const;  // -1 when no line is selected
    void SelectRow(int row);

    // Gives the first line of the message that has no read mark yet the
    // mark; that line is no longer selected. False when there is none.
    bool MarkSeen(const MessageKey& key);

signals:
    void SelectionChanged();
    // The tab stops moved (new stops, wider fields, another font).
    void ColumnsMoved();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The stops from the dialog units, widened for the lines' fields.
    void PlaceStops();

    MessageLineModel* model_;
    ui::TabbedLineDelegate* delegate_;
    std::vector<int> dialogUnits_;
    std::vector<qreal> minimums_;
};
