/*
 * Makes a tree view look like a plain list and works out its column widths. FitColumns goes
 * through the shown columns from left to right and uses the rounded end of one as the start of the
 * next, so a widened column pushes the later ones along.
 */
#include "browse/ListColumns.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>
#include <QtMath>
#include <algorithm>

#include "ui/TabbedLineDelegate.h"

namespace browse {

void ShowAsList(QTreeView& view) {
    view.setRootIsDecorated(false);
    view.setItemsExpandable(false);
    view.setUniformRowHeights(true);
    view.setAllColumnsShowFocus(true);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView& header = *view.header();
    header.setSectionsMovable(false);
    header.setSectionResizeMode(QHeaderView::Interactive);
    header.setStretchLastSection(true);
    header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header.setHighlightSections(false);
    KeepHeadingFont(view);
}

void KeepHeadingFont(QTreeView& view) {
    // A font with every property its own, which the list's font does not replace.
    QFont font = QApplication::font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    view.header()->setFont(font);
}

int CellMargins(const QWidget& view) {
    // A cell's text stands this far inside each of its edges.
    return 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
}

void FitColumns(QTreeView& view, std::span<const int> starts, std::span<const qreal> widest) {
    QHeaderView& header = *view.header();
    const qreal blank = QFontMetricsF(view.font()).horizontalAdvance(u' ');
    const int margins = CellMargins(view);
    qreal start = 0;
    for (int column = 0; column + 1 < header.count(); ++column) {
        if (header.isSectionHidden(column)) continue;
        const std::size_t n = static_cast<std::size_t>(column);
        // The column ends where the next one shown starts.
        std::size_t next = n + 1;
        while (next < starts.size() && header.isSectionHidden(static_cast<int>(next))) ++next;
        if (next >= static_cast<std::size_t>(header.count())) break;  // the last column takes the rest
        // Without a start for the next column, the width comes from the text and the heading
        // alone.
        qreal end = next < starts.size() ? ui::DialogUnitsToPixels(starts[next]) : start;
        // From start 100, text of 80 with a blank of 4 and margins of 6 needs an end of 190. If
        // the next column was laid out at 150, it now begins at 190.
        if (n < widest.size() && widest[n] > 0) end = std::max(end, start + widest[n] + blank + margins);
        end = std::max(end, start + header.sectionSizeHint(column));
        const int width = qCeil(end) - qCeil(start);
        if (header.sectionSize(column) != width) header.resizeSection(column, width);
        // Carrying on from the rounded end keeps fractions from adding up across the columns.
        start = qCeil(end);
    }
}

}  // namespace browse
