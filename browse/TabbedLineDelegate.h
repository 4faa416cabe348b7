#pragma once
// Draws list lines whose fields are separated by tab characters, the tabs
// expanded at fixed stops given in dialog template units (a quarter of the
// average character width of the system font), as the classic list box does.
#include <QList>
#include <QStyledItemDelegate>
#include <span>

// The stops in pixels for the application's font.
QList<qreal> TabStopPixels(std::span<const int> dialogUnits);

class TabbedLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TabbedLineDelegate(std::span<const int> dialogUnits, QObject* parent = nullptr);

    const QList<qreal>& TabStops() const { return stops_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QList<qreal> stops_;
};
