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

class TabbedLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Where a line's text starts, in pixels from the item's left edge.
    static constexpr int kTextMargin = 2;

    explicit TabbedLineDelegate(std::span<const int> dialogUnits, QObject* parent = nullptr);

    void SetTabStops(std::span<const int> dialogUnits) { stops_ = TabStopPixels(dialogUnits); }
    // The stops in pixels from the left edge of a line's text.
    const QList<qreal>& TabStops() const { return stops_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QList<qreal> stops_;
};

}  // namespace ui
