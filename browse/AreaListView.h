#pragma once
// The area list window's list: the areas of AreaListModel through
// AreaListProxy (sorted by name, active areas only or all) in a tree view of
// three columns, "Area", "Num Msgs" and "New", which start at the window's
// column places in dialog units and widen to their widest texts.
#include <QTreeView>
#include <span>

#include "browse/AreaListModel.h"

class AreaListView : public QTreeView {
    Q_OBJECT
public:
    // Where the columns start, in dialog units.
    static constexpr int kColumnStarts[] = {0, 60, 155};

    explicit AreaListView(QWidget* parent = nullptr);

    AreaListModel& Areas() { return *areas_; }
    AreaListProxy& Shown() { return *shown_; }

    // Lists the areas of `packet`.
    void SetPacket(const packet::MessageData* packet);
    // The areas' rows again (the areas of the packet changed).
    void Reload();
    // The area's counts changed; its row takes its new place.
    void AreaChanged(int area);
    // Every area's counts may have changed.
    void CountsChanged();
    // Only areas with messages (true), or every area.
    void SetActiveOnly(bool activeOnly);

    // The rows as shown, and the area of a row (-1 outside them).
    int RowCount() const;
    int AreaAt(int row) const;
    int RowOfArea(int area) const;  // -1 when it is not shown
    void SelectRow(int row);
    bool HasSelection() const;
    // The area of the selected row; -1 with none selected.
    int SelectedArea() const;
    // The row's place in the viewport.
    QRect RowRect(int row) const;
    // A shown row's "Area" and "Num Msgs" cells, a tab between them; with
    // `withNew`, a tab and its "New" cell after them.
    QString LineText(int row, bool withNew = false) const;

signals:
    void SelectionChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void FitColumns();

    AreaListModel* areas_;
    AreaListProxy* shown_;
};
