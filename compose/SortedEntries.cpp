/*
 * Finds the row for a new entry by binary search and inserts it there, so a list stays sorted as
 * long as its entries come in through AddSorted alone.
 */
#include "compose/SortedEntries.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QListWidget>

namespace compose {

namespace {

// The exact text decides only between texts that are equal without case, so "Apple" comes before
// "apple".
bool Before(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

QString TextAt(const QAbstractItemModel& model, int row) {
    return model.data(model.index(row, 0), Qt::DisplayRole).toString();
}

// The row after every entry that does not sort after `text`.
int SortedRow(const QAbstractItemModel& model, const QString& text) {
    // For "bee" in "Ant", "bee", "Cat" the range goes 0-3, 2-3, 2-2: row 2, behind its equal.
    int low = 0;
    int high = model.rowCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (Before(text, TextAt(model, middle))) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

}  // namespace

int AddSorted(QComboBox* combo, const QString& text, const QVariant& data) {
    const int row = SortedRow(*combo->model(), text);
    combo->insertItem(row, text, data);
    return row;
}

int AddSorted(QListWidget* list, const QString& text) {
    const int row = SortedRow(*list->model(), text);
    list->insertItem(row, text);
    return row;
}

// An empty prefix matches row 0 of a list that has rows.
int FindPrefix(const QAbstractItemModel& model, const QString& prefix) {
    for (int row = 0; row < model.rowCount(); ++row) {
        if (TextAt(model, row).startsWith(prefix, Qt::CaseInsensitive)) return row;
    }
    return -1;
}

}  // namespace compose
