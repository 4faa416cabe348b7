/*
 * Paints each row in two passes: the style draws the row with its text removed, then the text is
 * drawn on top with tab stops in pixels. The stops are worked out once, in the constructor, from
 * the application font, so a later font change does not move them. Painting and measuring both
 * start from a copy of the option filled in by initStyleOption.
 */
#include "browse/TabbedLineDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

namespace {
constexpr int kTextMargin = 2;  // pixels left of the first field
}

QList<qreal> TabStopPixels(std::span<const int> dialogUnits) {
    // Dividing by 4.0 keeps the fraction. With an average width of 8 pixels a unit is 2 pixels, so
    // a stop at 120 units lands at 240.
    const qreal unit = QFontMetrics(QApplication::font()).averageCharWidth() / 4.0;
    QList<qreal> stops;
    stops.reserve(static_cast<qsizetype>(dialogUnits.size()));
    for (int units : dialogUnits) stops.append(units * unit);
    return stops;
}

TabbedLineDelegate::TabbedLineDelegate(std::span<const int> dialogUnits, QObject* parent)
    : QStyledItemDelegate(parent), stops_(TabStopPixels(dialogUnits)) {}

void TabbedLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // The style would draw the text without these stops, so it gets an empty one and paints the
    // rest of the row.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setWrapMode(QTextOption::NoWrap);
    layout.setTabArray(stops_);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    painter->save();
    painter->setFont(item.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // The stops count from the line's left end.
    painter->drawText(QRectF(option.rect.adjusted(kTextMargin, 0, 0, 0)), text, layout);
    painter->restore();
}

QSize TabbedLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QFontMetrics metrics(item.font);
    return {metrics.horizontalAdvance(item.text), metrics.height() + 2};
}
