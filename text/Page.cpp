/*
 * Keeps the grid of cells and the cursor that the readers and Render drive. Rows and cells are
 * stored only when written or painted, and reads past them give blanks. Every cursor movement
 * clears wrapPending_, so only a character put straight after one in the last column wraps.
 */
#include "text/Page.h"

#include <algorithm>

namespace text {

Cell Page::At(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) return {};
    const std::vector<Cell>& cells = rows_[static_cast<std::size_t>(row)].cells;
    return column < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column)] : Cell{};
}

Row& Page::RowAt(int row) {
    // Resizing may move the rows, so a reference from an earlier call must not be kept across this
    // one.
    if (row >= static_cast<int>(rows_.size())) rows_.resize(static_cast<std::size_t>(row) + 1);
    return rows_[static_cast<std::size_t>(row)];
}

int Page::ClampRow(long row) const {
    const long end = static_cast<long>(rows_.size());
    // Measured from the stored rows, not the cursor, so repeated moves without writing get no
    // further: on an empty page the limit is row 100.
    const long limit = std::min<long>(kMaxRows - 1, end + kMaxRowJump);
    return static_cast<int>(std::clamp<long>(row, 0, limit));
}

void Page::Put(char32_t character) {
    if (wrapPending_) {
        wrapPending_ = false;
        // On the last allowed row there is no wrap, and the character overwrites column 79.
        if (row_ + 1 < kMaxRows) {
            column_ = 0;
            ++row_;
            RowAt(row_).continued = true;
        }
    }
    std::vector<Cell>& cells = RowAt(row_).cells;
    // Cells skipped by a move are filled with default blanks.
    if (static_cast<int>(cells.size()) <= column_) cells.resize(static_cast<std::size_t>(column_) + 1);
    cells[static_cast<std::size_t>(column_)] = {character, pen_};
    if (column_ + 1 < kWidth)
        ++column_;
    else
        wrapPending_ = true;
}

void Page::CarriageReturn() {
    wrapPending_ = false;
    column_ = 0;
}

void Page::LineFeed() {
    wrapPending_ = false;
    row_ = ClampRow(static_cast<long>(row_) + 1);
    RowAt(row_);  // a line end makes its row even when nothing is written there
}

void Page::NewLine() {
    CarriageReturn();
    LineFeed();
}

void Page::Tab() {
    wrapPending_ = false;
    // Column 10 goes to 16; 75 would go to 80 and stops at 79.
    column_ = std::min(kWidth - 1, (column_ / 8 + 1) * 8);
}

void Page::MoveBy(long rows, long columns) {
    MoveTo(static_cast<long>(row_) + rows, static_cast<long>(column_) + columns);
}

void Page::MoveTo(long row, long column) {
    wrapPending_ = false;
    row_ = ClampRow(row);
    column_ = static_cast<int>(std::clamp<long>(column, 0, kWidth - 1));
}

void Page::MoveToColumn(long column) { MoveTo(row_, column); }

void Page::Blank(int row, int from, int to) {
    // Erased cells take the pen's colours but not its attributes.
    const Cell blank{U' ', {pen_.foreground, pen_.background, 0}};
    const bool paints = blank.pen.background != kDefaultBackground;
    if (row >= static_cast<int>(rows_.size()) && !paints) return;
    std::vector<Cell>& cells = RowAt(row).cells;
    // Past the stored cells the row is blank already, unless the pen paints a background.
    const int stored = static_cast<int>(cells.size());
    if (paints && to > stored) cells.resize(static_cast<std::size_t>(to));
    for (int c = from; c < std::min(to, static_cast<int>(cells.size())); ++c)
        cells[static_cast<std::size_t>(c)] = blank;
    // Trimming default blanks keeps rows as short as if never written.
    if (blank.pen == Pen{}) {
        while (!cells.empty() && cells.back() == blank) cells.pop_back();
    }
}

void Page::EraseDisplay(Erase what) {
    wrapPending_ = false;
    switch (what) {
    case Erase::All:
        rows_.clear();
        // The pen and the saved cursor survive.
        row_ = column_ = 0;
        return;
    case Erase::ToEnd:
        Blank(row_, column_, kWidth);
        for (int r = row_ + 1; r < static_cast<int>(rows_.size()); ++r) Blank(r, 0, kWidth);
        return;
    case Erase::ToStart:
        for (int r = 0; r < row_; ++r) Blank(r, 0, kWidth);
        // The end is exclusive, so + 1 includes the cursor's own cell.
        Blank(row_, 0, column_ + 1);
        return;
    }
}

void Page::EraseLine(Erase what) {
    wrapPending_ = false;
    switch (what) {
    case Erase::ToEnd: Blank(row_, column_, kWidth); return;
    case Erase::ToStart: Blank(row_, 0, column_ + 1); return;
    case Erase::All: Blank(row_, 0, kWidth); return;
    }
}

void Page::SaveCursor() {
    savedRow_ = row_;
    savedColumn_ = column_;
}

// MoveTo clamps again, as the page may have been emptied since the save.
void Page::RestoreCursor() { MoveTo(savedRow_, savedColumn_); }

}  // namespace text
