#pragma once
// The columns of the browsing windows' lists: each starts where the list
// lays it out in dialog units (ui::DialogUnitsToPixels: a quarter of the
// average character width of the application's font, whatever the list's font) and is widened where
// its widest text or its heading needs more room, every later column moving
// right with it. The last column takes the rest of the line.
#include <QList>
#include <span>

class QFont;
class QTreeView;
class QWidget;

namespace browse {

// Makes `view` a list of rows in columns: one row selected at a time, no
// editing, a vertical scroll bar always there, the headings left aligned in
// the desktop's font (KeepHeadingFont) and the last column taking the rest.
void ShowAsList(QTreeView& view);
// Gives the headings the desktop's font again, whatever the list's font:
// on the desktop's font changing.
void KeepHeadingFont(QTreeView& view);

// The room a cell of `view` takes beside its text (the style's margins).
int CellMargins(const QWidget& view);

// Sizes the columns of `view`: column n from starts[n] dialog units to the
// start of the next column shown, at least `widest[n]` pixels of text (the
// view's font) with a blank after it, and at least its heading's size.
// Hidden columns take no room.
void FitColumns(QTreeView& view, std::span<const int> starts, std::span<const qreal> widest);

}  // namespace browse
