/*
 * Keeps the page as a vector of rows, each with the cells written so far and a fill pen for the
 * rest. Put writes at the cursor and the moves just set it, so rows come into being when something
 * is written, painted or fed by a line end. Erasing many rows is noted under a new epoch, not done
 * at once. RowAt, At and Rows therefore go through BringUpToDate, which carries out the latest
 * noted erase on a row before it is used. rows_ and upToDate_ must keep the same length.
 */
#include "text/Page.h"

#include <algorithm>

namespace text {

namespace {

// A blank shows nothing of its foreground, so the background alone decides whether an erase leaves
// a mark.
bool Paints(const Pen& fill) { return fill.background != kDefaultBackground; }

}  // namespace

const std::vector<Row>& Page::Rows() const {
    if (pending_) {
        for (std::size_t r = 0; r < rows_.size(); ++r) BringUpToDate(r);
        pending_ = false;
    }
    return rows_;
}

Cell Page::At(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) return {};
    BringUpToDate(static_cast<std::size_t>(row));
    const Row& stored = rows_[static_cast<std::size_t>(row)];
    return column < static_cast<int>(stored.cells.size()) ? stored.cells[static_cast<std::size_t>(column)]
                                                           : Cell{U' ', stored.fill};
}

// The reference lasts until rows are next added or cleared, as resizing rows_ may move them.
Row& Page::RowAt(int row) {
    const auto index = static_cast<std::size_t>(row);
    if (index >= rows_.size()) {
        work_ += index + 1 - rows_.size();
        rows_.resize(index + 1);
        upToDate_.resize(index + 1, epoch_);  // a new row is blank: no erase before it concerns it
    }
    BringUpToDate(index);
    return rows_[index];
}

const Page::RowsErased* Page::LastEraseOf(int row) const {
    // Both lists are ordered by epoch; the last entry that covers the row is its latest erase there.
    const RowsErased* last = nullptr;
    // The reaches in erasedAbove_ shrink from entry to entry, so those covering the row come first
    // and the last of them is the newest. With reaches 20 and then 10, row 5 takes the second and
    // row 15 the first.
    const auto above = std::partition_point(erasedAbove_.begin(), erasedAbove_.end(),
                                            [row](const RowsErased& e) { return e.to > row; });
    if (above != erasedAbove_.begin()) last = &*(above - 1);
    const auto below = std::partition_point(erasedBelow_.begin(), erasedBelow_.end(),
                                            [row](const RowsErased& e) { return e.from <= row; });
    if (below != erasedBelow_.begin()) {
        const RowsErased& e = *(below - 1);
        // Looking at this one entry is enough: the page shrinks only when it is cleared, lists
        // included, so an earlier entry never ends further down than a later one.
        if (row < e.to && (last == nullptr || e.epoch > last->epoch)) last = &e;
    }
    return last;
}

void Page::BringUpToDate(std::size_t row) const {
    if (upToDate_[row] == epoch_) return;
    ++work_;
    const RowsErased* erased = LastEraseOf(static_cast<int>(row));
    // An erase the row has already been through must not run again, or it would wipe what was
    // written since.
    if (erased != nullptr && erased->epoch > upToDate_[row]) {
        Row& stored = rows_[row];
        work_ += stored.cells.size();
        stored.cells.clear();
        stored.fill = erased->fill;
        stored.continued = false;
    }
    upToDate_[row] = epoch_;
}

int Page::ClampRow(long row) const {
    const long end = static_cast<long>(rows_.size());
    // On a page of 10 rows a move to row 500 ends at row 110; on an empty page it ends at row 100.
    const long limit = std::min<long>(kMaxRows - 1, end + kMaxRowJump);
    return static_cast<int>(std::clamp<long>(row, 0, limit));
}

void Page::Put(char32_t character) {
    ++work_;
    // The cursor stays on the last column after filling it, and the wrap happens here when another
    // character comes. On the last permitted row there is no wrap, and the character replaces the
    // one in the last column.
    if (wrapPending_) {
        wrapPending_ = false;
        if (row_ + 1 < kMaxRows) {
            column_ = 0;
            ++row_;
            RowAt(row_).continued = true;
        }
    }
    Row& row = RowAt(row_);
    std::vector<Cell>& cells = row.cells;
    const auto column = static_cast<std::size_t>(column_);
    if (column == cells.size()) {
        if (cells.empty()) cells.reserve(std::clamp<std::size_t>(rowLength_, 8, static_cast<std::size_t>(Width())));
        cells.push_back({character, pen_});
    } else {
        if (cells.size() < column) {
            work_ += column - cells.size();
            // The skipped columns take the row's fill, so a background painted by an earlier erase
            // stays visible in the gap.
            cells.resize(column, Cell{U' ', row.fill});
            cells.push_back({character, pen_});
        } else {
            cells[column] = {character, pen_};
        }
    }
    if (column_ + 1 < Width())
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
    // From column 8 it goes to 16; from 75 the next stop would be 80, so on a terminal page it
    // ends at 79.
    column_ = std::min(Width() - 1, (column_ / 8 + 1) * 8);
}

void Page::MoveBy(long rows, long columns) {
    MoveTo(static_cast<long>(row_) + rows, static_cast<long>(column_) + columns);
}

void Page::MoveTo(long row, long column) {
    wrapPending_ = false;
    row_ = ClampRow(row);
    column_ = static_cast<int>(std::clamp<long>(column, 0, Width() - 1));
}

void Page::MoveToColumn(long column) { MoveTo(row_, column); }

void Page::Blank(int row, int from, int to) {
    // Attributes are left out so that reverse or underline does not show on erased cells.
    const Cell blank{U' ', {pen_.foreground, pen_.background, 0}};
    if (row >= static_cast<int>(rows_.size()) && !Paints(blank.pen)) return;  // blank already
    Row& stored = RowAt(row);
    std::vector<Cell>& cells = stored.cells;
    const auto start = static_cast<std::size_t>(from);
    if (to >= kWidth && to >= static_cast<int>(cells.size())) {
        // To the row's end: the rest of the row takes the blank's pen.
        if (cells.size() > start) {
            work_ += cells.size() - start;
            cells.resize(start);
        } else if (stored.fill.background != blank.pen.background) {  // the columns up to the erase keep their look
            work_ += start - cells.size();
            cells.resize(start, Cell{U' ', stored.fill});
        }
        stored.fill = blank.pen;
    } else {
        const auto end = static_cast<std::size_t>(to);
        if (cells.size() < end) {
            work_ += end - cells.size();
            cells.resize(end, Cell{U' ', stored.fill});
        }
        work_ += end - start;
        std::fill(cells.begin() + static_cast<std::ptrdiff_t>(start), cells.begin() + static_cast<std::ptrdiff_t>(end),
                  blank);
    }
    // Blanks at the end that look like the rest of the row need no cells.
    const Cell rest{U' ', stored.fill};
    // Keeps a row's storage down to what differs from its fill, which is what Put and At assume
    // past the last cell.
    while (!cells.empty() && cells.back() == rest) {
        ++work_;
        cells.pop_back();
    }
}

void Page::EraseRows(int from, int to) {
    if (from >= to) return;
    const RowsErased erased{++epoch_, from, to, {pen_.foreground, pen_.background, 0}};
    pending_ = true;
    // An erase that reaches as far as an earlier one of its side hides it for good.
    if (from == 0) {
        while (!erasedAbove_.empty() && erasedAbove_.back().to <= to) erasedAbove_.pop_back();
        // With the entries that reach no further removed, the list keeps the falling order that
        // LastEraseOf searches by halves.
        erasedAbove_.push_back(erased);
    } else {
        while (!erasedBelow_.empty() && erasedBelow_.back().from >= from) erasedBelow_.pop_back();
        erasedBelow_.push_back(erased);
    }
}

void Page::EraseDisplay(Erase what) {
    wrapPending_ = false;
    // Taken before Blank, which may add the cursor's row; that row is then not counted among those
    // to erase below.
    const int end = static_cast<int>(rows_.size());
    switch (what) {
    case Erase::All:
        work_ += rows_.size();
        rows_.clear();
        upToDate_.clear();
        erasedAbove_.clear();
        erasedBelow_.clear();
        pending_ = false;
        row_ = column_ = 0;
        return;
    case Erase::ToEnd:
        Blank(row_, column_, Width());
        EraseRows(row_ + 1, end);
        return;
    case Erase::ToStart:
        // The cursor may stand below the last stored row after a move, hence the smaller of the
        // two.
        EraseRows(0, std::min(row_, end));
        Blank(row_, 0, column_ + 1);
        return;
    }
}

void Page::EraseLine(Erase what) {
    wrapPending_ = false;
    switch (what) {
    case Erase::ToEnd: Blank(row_, column_, Width()); return;
    case Erase::ToStart: Blank(row_, 0, column_ + 1); return;
    case Erase::All: Blank(row_, 0, Width()); return;
    }
}

void Page::SaveCursor() {
    // A pending wrap is not saved. Restoring goes through MoveTo, which drops the wrap and clamps
    // again, since the page may have been emptied in between.
    savedRow_ = row_;
    savedColumn_ = column_;
}

void Page::RestoreCursor() { MoveTo(savedRow_, savedColumn_); }

}  // namespace text
