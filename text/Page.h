#pragma once
// Page: the screen model the colour-code parsers feed. A page of cells that
// grows downward: characters are written at the cursor with the current pen
// (colours and attributes), and the cursor can be moved, the page erased and
// the cursor saved and restored.
//
// A terminal page is 80 columns wide and the cursor wraps at column 80 as a
// terminal does (the wrap happens when the next character comes, so a line of
// exactly 80 characters and its line end make one row). A page of lines is
// for texts that only colour: each line stays one row, however long (up to
// kLineWidth cells).
//
// Memory and work stay bounded whatever the input asks: rows are stored only
// as far as they are written, a move can reach at most kMaxRowJump rows past
// the page's end, the page never holds more than kMaxRows rows, and an erase
// of many rows is noted once and carried out on each row when the row is next
// written or read, so that erasing costs what the page holds, not its height
// times the number of erase codes.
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
    std::vector<Cell> cells;  // as far as written
    // Past its cells, up to column 80, the row is blank in this pen (an erase
    // with a background colour paints the rest of a row).
    Pen fill;
    bool continued = false;  // the row above ran into this one at the page's right edge
};

enum class Layout { Terminal, Lines };

class Page {
public:
    static constexpr int kWidth = 80;
    static constexpr int kLineWidth = 16384;
    static constexpr int kMaxRows = 50000;
    static constexpr int kMaxRowJump = 100;

    explicit Page(Layout layout = Layout::Terminal) : layout_(layout) {}

    Layout PageLayout() const { return layout_; }
    // Where the cursor wraps: 80 on a terminal page, kLineWidth on a page of lines.
    int Width() const { return layout_ == Layout::Terminal ? kWidth : kLineWidth; }

    // Every row up to date (erases noted for later carried out first).
    const std::vector<Row>& Rows() const;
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
    // Erased cells take the pen's background (up to column 80).
    void EraseDisplay(Erase what);
    void EraseLine(Erase what);

    // How long the rows about to be written may be: a hint for their storage
    // (one allocation for most rows), never a limit.
    void ExpectRowLength(std::size_t length) { rowLength_ = length; }

    void SaveCursor();
    void RestoreCursor();
    void SavePen() { savedPen_ = pen_; }
    void RestorePen() { pen_ = savedPen_; }

    // The cells and rows the page has touched so far: it grows with the text,
    // whatever the text asks. For tests and benchmarks.
    std::uint64_t Work() const { return work_; }

private:
    // An erase of whole rows [from, to), noted at `epoch`.
    struct RowsErased {
        std::uint64_t epoch;
        int from, to;
        Pen fill;
    };

    Row& RowAt(int row);  // made (with the rows above) when not there yet, and up to date
    void BringUpToDate(std::size_t row) const;
    const RowsErased* LastEraseOf(int row) const;
    void Blank(int row, int from, int to);  // columns [from, to)
    void EraseRows(int from, int to);
    int ClampRow(long row) const;

    Layout layout_;
    mutable std::vector<Row> rows_;
    // For each row, the epoch up to which the erases noted have been carried out on it.
    mutable std::vector<std::uint64_t> upToDate_;
    // Erases of rows from the top, [0, to): later ones reach less far (one
    // that reaches as far as an earlier one replaces it).
    std::vector<RowsErased> erasedAbove_;
    // Erases of rows below the cursor to the page's end then, [from, to):
    // later ones start further down.
    std::vector<RowsErased> erasedBelow_;
    std::uint64_t epoch_ = 0;
    mutable bool pending_ = false;  // some row may still wait for an erase

    int row_ = 0;
    int column_ = 0;
    bool wrapPending_ = false;
    int savedRow_ = 0;
    int savedColumn_ = 0;
    Pen pen_;
    Pen savedPen_;
    std::size_t rowLength_ = 0;
    mutable std::uint64_t work_ = 0;
};

}  // namespace text
