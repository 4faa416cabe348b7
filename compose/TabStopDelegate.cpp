/*
 * Draws an item in two steps: the style paints everything but the text, then the text is drawn on
 * top with its own tab stops. The stops are turned into pixels at each paint with the item's font,
 * so they follow a font change.
 */
#include "compose/TabStopDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextOption>

TabStopDelegate::TabStopDelegate(QList<int> dialogUnits, QObject* parent)
    : QStyledItemDelegate(parent), stops_(std::move(dialogUnits)) {}

// Four units make one average letter: at an average of 8 pixels a stop at 40 lies at 80.
qreal TabStopDelegate::DialogUnitsToPixels(int units, const QFont& font) {
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const qreal average = QFontMetricsF(font).horizontalAdvance(letters) / letters.size();
    return units * average / 4.0;
}

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // Emptied once the copy is taken, or the style would draw the text a second time without these
    // stops.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    QList<QTextOption::Tab> tabs;
    for (int stop : stops_) tabs.append(QTextOption::Tab(DialogUnitsToPixels(stop, item.font), QTextOption::LeftTab));
    QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setWrapMode(QTextOption::NoWrap);
    layout.setTabs(tabs);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const QPalette::ColorGroup group = (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    // The painter is shared with whatever is drawn next, so font and pen are put back afterwards.
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                    : QPalette::Text));
    painter->drawText(QRectF(area).adjusted(2, 0, 0, 0), text, layout);
    painter->restore();
}
