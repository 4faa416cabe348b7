/*
 * Shows the areas in a tree view and translates between areas and rows. Two sets of row numbers
 * are in play: those of areas_, which has all rows, and those of shown_, the sorted and filtered
 * proxy. Row numbers taken or returned by the public methods are those of shown_. Changes go into
 * areas_, whose signals update the proxy and refit the columns.
 */
#include "browse/AreaListView.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <algorithm>
#include <array>

#include "browse/ListColumns.h"

AreaListView::AreaListView(QWidget* parent)
    : QTreeView(parent), areas_(new AreaListModel(this)), shown_(new AreaListProxy(this)) {
    shown_->setSourceModel(areas_);
    setModel(shown_);
    browse::ShowAsList(*this);
    // The selection model is created by setModel, so this connection has to come after it; another
    // setModel call would leave it tied to the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &AreaListView::SelectionChanged);
    connect(areas_, &QAbstractItemModel::modelReset, this, &AreaListView::FitColumns);
    connect(areas_, &QAbstractItemModel::dataChanged, this, &AreaListView::FitColumns);
    FitColumns();
}

void AreaListView::SetPacket(const packet::MessageData* packet) { areas_->SetPacket(packet); }
void AreaListView::Reload() { areas_->Reload(); }
void AreaListView::AreaChanged(int area) { areas_->AreaChanged(area); }
void AreaListView::CountsChanged() { areas_->CountsChanged(); }

void AreaListView::SetActiveOnly(bool activeOnly) {
    shown_->SetActiveOnly(activeOnly);
    // Drops the current index too, not just the selection as clearSelection does.
    selectionModel()->clear();
}

// Measures the cells of areas_ rather than of shown_. It runs on every reset or data change and
// asks for every cell, so each run counts the unread messages of all areas.
void AreaListView::FitColumns() {
    // Every area's texts, shown or not: switching to all areas moves no column.
    const QFontMetricsF metrics(font());
    std::array<qreal, AreaListModel::kColumns> widest{};
    for (int row = 0; row < areas_->rowCount(); ++row) {
        for (int column = 0; column < AreaListModel::kColumns; ++column) {
            const QString text = areas_->index(row, column).data().toString();
            widest[static_cast<std::size_t>(column)] =
                std::max(widest[static_cast<std::size_t>(column)], metrics.horizontalAdvance(text));
        }
    }
    browse::FitColumns(*this, kColumnStarts, widest);
}

void AreaListView::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    // The base class handles the event first; the heading's font is dealt with before the columns
    // are measured again.
    if (event->type() == QEvent::ApplicationFontChange) browse::KeepHeadingFont(*this);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) FitColumns();
}

int AreaListView::RowCount() const { return shown_->rowCount(); }

int AreaListView::AreaAt(int row) const {
    if (row < 0 || row >= RowCount()) return -1;
    // Summary rows give their negative kStarred or kHiddenByFilter here, so a caller must compare
    // with -1, not test for below 0, to find that there is no row.
    return shown_->index(row, 0).data(AreaListModel::AreaRole).toInt();
}

int AreaListView::RowOfArea(int area) const {
    const int row = areas_->RowOf(area);
    if (row < 0) return -1;
    const QModelIndex shown = shown_->mapFromSource(areas_->index(row, 0));
    // The proxy gives an invalid index for a row that its filter leaves out.
    return shown.isValid() ? shown.row() : -1;
}

void AreaListView::SelectRow(int row) {
    if (row < 0 || row >= RowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = shown_->index(row, 0);
    // The Rows flag extends the selection over all columns, which selectedRows() in SelectedArea
    // requires.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

bool AreaListView::HasSelection() const { return selectionModel()->hasSelection(); }

int AreaListView::SelectedArea() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.front().data(AreaListModel::AreaRole).toInt();
}

QRect AreaListView::RowRect(int row) const {
    const QModelIndex first = shown_->index(row, 0);
    // Joins the first and last cells, so the rectangle spans the columns between them.
    return visualRect(first).united(visualRect(first.siblingAtColumn(AreaListModel::kColumns - 1)));
}

QString AreaListView::LineText(int row, bool withNew) const {
    if (row < 0 || row >= RowCount()) return {};
    QString text = shown_->index(row, AreaListModel::kArea).data().toString() + u'\t' +
                   shown_->index(row, AreaListModel::kCount).data().toString();
    if (withNew) text += u'\t' + shown_->index(row, AreaListModel::kNew).data().toString();
    return text;
}
