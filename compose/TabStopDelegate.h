#pragma once
// Draws a list's lines with their TAB characters expanded at fixed tab stops
// given in dialog units (a quarter of the average letter width of the list's
// font), so that the columns after a TAB line up under their heading.
#include <QList>
#include <QStyledItemDelegate>

class QFont;

class TabStopDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TabStopDelegate(QList<int> dialogUnits, QObject* parent);

    // A horizontal length in dialog units as pixels of `font`.
    static qreal DialogUnitsToPixels(int units, const QFont& font);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QList<int> stops_;
};
