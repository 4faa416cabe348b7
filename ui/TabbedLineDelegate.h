#pragma once
// Draws list lines whose fields are separated by tab characters, the tabs
// expanded at fixed stops given in dialog template units (a quarter of the
// average character width of the system font, the application's font).
#include <QList>
#include <QStyledItemDelegate>
#include <span>

namespace ui {

// A horizontal length in dialog units as pixels of the application's font.
qreal DialogUnitsToPixels(int units);
// The stops in pixels for the application's font.
QList<qreal> TabStopPixels(std::span<const int> dialogUnits);
// Stops for lines in columns: `stops` where each column (field n from stop
// n - 1) is at least `widest[n]` plus `gap` wide, every later stop moved
// right as far as it must. Columns beyond `widest` keep their stops.
QList<qreal> FitStops(QList<qreal> stops, std::span<const qreal> widest, qreal gap);

class TabbedLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Where a line's text starts, in pixels from the item's left edge.
    static constexpr int kTextMargin = 2;

    explicit TabbedLineDelegate(std::span<const int> dialogUnits, QObject* parent = nullptr);

    void SetTabStops(std::span<const int> dialogUnits) { stops_ = TabStopPixels(dialogUnits); }
    void SetTabStopPixels(QList<qreal> stops) { stops_ = std::move(stops); }
    // The stops in pixels from the left edge of a line's text.
    const QList<qreal>& TabStops() const { return stops_; }
    // In columns, the n-th field of a line starts at the n-th stop whatever
    // the width of the fields before it, and a field too wide for its column
    // is cut short with an ellipsis, so that every field stands under its
    // heading; the last field and fields beyond the stops are not cut.
    // Otherwise a tab moves on to the next stop, as a list box expands tabs.
    void SetColumns(bool columns) { columns_ = columns; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void PaintColumns(QPainter* painter, const QRectF& area, const QString& text, const QFont& font) const;

    QList<qreal> stops_;
    bool columns_ = false;
};

}  // namespace ui
