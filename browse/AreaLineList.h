#pragma once
// The area list's list box: lines "NAME\tCOUNT" (CP437 names decoded),
// sorted without regard to case over the whole line, tabs expanded at the
// area window's tab stops.
#include <QList>
#include <array>
#include <QListWidget>
#include <functional>
#include <string_view>

#include "ui/TabbedLineDelegate.h"

class AreaLineList : public QListWidget {
    Q_OBJECT
public:
    explicit AreaLineList(QWidget* parent = nullptr);

    // Adds the line "%s\t%d" in its sorted place. `areaName` is the packet's
    // bytes; `note` (" (read-only)") follows the count, so that a long name
    // keeps the count in its column.
    void AddAreaLine(std::string_view areaName, int count, const QString& note = {});
    // Removes the first line that begins with the area's name (compared
    // without regard to case); false when there is none.
    bool RemoveAreaLine(std::string_view areaName);
    // The area name of the selected line (the text before its first tab, as
    // the packet's bytes); empty when no line is selected.
    std::string SelectedAreaName() const;
    // Whether a line is selected (an area may have an empty name).
    bool HasSelection() const { return !selectedItems().isEmpty(); }

    // With a counter, each line shows after its count the number the
    // counter gives for its area (its unread messages), taken when drawn.
    using NewCounter = std::function<int(std::string_view areaName)>;
    void SetNewCounter(NewCounter counter);
    // The line as drawn: its text, and the counter's number when there is one.
    QString ShownText(int row) const;

    // Tab stops in dialog units: a quarter of the average character width
    // of the system font (the application's font), whatever the list's font.
    // Each field of a line stands in its column; a column whose widest
    // field (a long name, a count with its note) does not fit is widened, and
    // the stops after it move right as far as they must.
    void SetTabStops(const QList<int>& dialogUnits);
    // The tab stops in pixels from the left edge of a line's text.
    const QList<qreal>& TabStopPixels() const { return delegate_->TabStops(); }

signals:
    // The tab stops moved (new stops, a wider name, another font).
    void ColumnsMoved();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Widens the columns for the fields of `text`, a line as stored.
    void FitFields(const QString& text);
    void PlaceStops();

    ui::TabbedLineDelegate* const delegate_;
    NewCounter newCounter_;
    QList<int> dialogUnits_;
    // The widest name and the widest count with its note, in pixels.
    std::array<qreal, 2> widest_{};
};
