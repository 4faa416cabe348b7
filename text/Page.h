#pragma once
// Page: the screen model the colour-code parsers feed. A terminal page of
// 80 columns that grows downward: characters are written at the cursor with
// the current pen (colours and attributes), the cursor wraps at column 80 as
// a terminal does (the wrap happens when the next character comes, so a line
// of exactly 80 characters and its line end make one row), and the cursor
// can be moved, the page erased and the cursor saved and restored.
//
// Memory stays bounded whatever the input asks: rows are stored only as far
// as they are written, a move can reach at most kMaxRowJump rows past the
// page's end, and the page never holds more than kMaxRows rows.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace text {

// A colour: 0-255 is an index into the 256-colour palette (0-15 the PC's
// colours), or kRgb | 0xRRGGBB a colour given by its parts.
using Colour = std::uint32_t;
inline constexpr Colour kRgb = 0x01000000;
inline constexpr Colour kDefaultForeground = 7;  // light grey
inline constexpr Colour kDefaultBackground = 0;  // black

enum Attribute : std::uint8_t {
    kBold = 1,  // high intensity: a PC colour 0-7 shows as its bright form
    kBlink = 2,
    kReverse = 4,
    kUnderline = 8,
    kConceal = 16,
};

struct Pen {
    Colour foreground = kDefaultForeground;
    Colour background = kDefaultBackground;
    std::uint8_t attributes = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Cell {
    char32_t character = U' ';
    Pen pen;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Row {
    std::vector<Cell> cells;  // as far as written; the rest is blank with the default pen
    bool continued = false;   // the row above ran into this one at column 80
};

class Page {
public:
    static constexpr int kWidth = 80;
    static constexpr int kMaxRows = 50000;
    static constexpr int kMaxRowJump = 100;

    const std::vector<Row>& Rows() const { return rows_; }
    // The cell at a place, blank with the default pen where nothing was written.
    Cell At(int row, int column) const;
    int CursorRow() const { return row_; }
    int CursorColumn() const { return column_; }

    Pen& CurrentPen() { return pen_; }
    const Pen& CurrentPen() const { return pen_; }

    void Put(char32_t character);
    void CarriageReturn();
    void LineFeed();  // next row, same column
    void NewLine();   // carriage return and line feed
    void Tab();       // to the next multiple of 8
    // Relative moves stop at the page's edges (left, right, top, and the
    // bound below the end).
    void MoveBy(long rows, long columns);
    // 0-based; clamped like the moves.
    void MoveTo(long row, long column);
    void MoveToColumn(long column);

    enum class Erase { ToEnd, ToStart, All };
    // Erasing the whole display empties the page and homes the cursor.
    void EraseDisplay(Erase what);
    void EraseLine(Erase what);

    void SaveCursor();
    void RestoreCursor();
    void SavePen() { savedPen_ = pen_; }
    void RestorePen() { pen_ = savedPen_; }

private:
    Row& RowAt(int row);  // made (with the rows above) when not there yet
    void Blank(int row, int from, int to);  // columns [from, to)
    int ClampRow(long row) const;

    std::vector<Row> rows_;
    int row_ = 0;
    int column_ = 0;
    bool wrapPending_ = false;
    int savedRow_ = 0;
    int savedColumn_ = 0;
    Pen pen_;
    Pen savedPen_;
};

}  // namespace text
