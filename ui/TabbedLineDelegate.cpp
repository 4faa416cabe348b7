/*
 * Converts tab stops from dialog units to pixels, widens them to fit column contents, and paints
 * and measures list lines whose fields are split by tabs. paint lets the style draw the item
 * without its text, then draws the text itself, either with the stops as Qt tab positions or field
 * by field through PaintColumns. Painting and sizeHint share stops_, which holds pixels counted
 * from where the text starts.
 */
#include "ui/TabbedLineDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <QtMath>
#include <algorithm>

namespace ui {

// Dividing by 4.0 keeps fractions: 10 units at an average width of 7 give 17.5 pixels.
qreal DialogUnitsToPixels(int units) {
    return units * QFontMetrics(QApplication::font()).averageCharWidth() / 4.0;
}

QList<qreal> TabStopPixels(std::span<const int> dialogUnits) {
    QList<qreal> stops;
    stops.reserve(static_cast<qsizetype>(dialogUnits.size()));
    for (int units : dialogUnits) stops.append(DialogUnitsToPixels(units));
    return stops;
}

// Works left to right, because each column starts at the stop just fitted before it: stops 40 and
// 60 with widest 50 and 30 and gap 5 become 55 and 90.
QList<qreal> FitStops(QList<qreal> stops, std::span<const qreal> widest, qreal gap) {
    qreal columnStart = 0;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        if (static_cast<std::size_t>(i) < widest.size()) stops[i] = std::max(stops[i], columnStart + widest[i] + gap);
        // A stop beyond `widest` must still not fall behind a neighbour that was pushed right.
        if (i > 0) stops[i] = std::max(stops[i], stops[i - 1]);
        columnStart = stops[i];
    }
    return stops;
}

TabbedLineDelegate::TabbedLineDelegate(std::span<const int> dialogUnits, QObject* parent)
    : QStyledItemDelegate(parent), stops_(TabStopPixels(dialogUnits)) {}

void TabbedLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // With its text emptied, the item gets only its background, selection and the like from the
    // style; otherwise the line would be drawn twice.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setWrapMode(QTextOption::NoWrap);
    layout.setTabArray(stops_);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : option.state & QStyle::State_Active   ? QPalette::Active
                                                                               : QPalette::Inactive;
    painter->save();
    painter->setFont(item.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // Unwrapped text can be wider than the item and would spill over its neighbours.
    painter->setClipRect(option.rect);
    // The stops count from the line's left end.
    const QRectF area(option.rect.adjusted(kTextMargin, 0, 0, 0));
    if (columns_) {
        PaintColumns(painter, area, text, item.font);
    } else {
        painter->drawText(area, text, layout);
    }
    painter->restore();
}

void TabbedLineDelegate::PaintColumns(QPainter* painter, const QRectF& area, const QString& text,
                                      const QFont& font) const {
    const QFontMetricsF metrics(font);
    const QStringList fields = text.split(u'\t');
    const qreal gap = metrics.horizontalAdvance(u' ');
    qreal x = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // x is where the previous field ended; past the last stop a tab is worth one space.
        if (i > 0) x = i - 1 < stops_.size() ? std::max(stops_[i - 1], x) : x + gap;
        QString field = fields[i];
        if (i + 1 < fields.size() && i < stops_.size()) {
            // Blanks that pad a field to its width are not cut into an ellipsis.
            while (field.endsWith(u' ')) field.chop(1);
            field = metrics.elidedText(field, Qt::ElideRight, std::max(stops_[i] - x - gap, 0.0));
        }
        const QRectF place(area.left() + x, area.top(), std::max(area.width() - x, 0.0), area.height());
        painter->drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, field);
        x += metrics.horizontalAdvance(field);
    }
}

QSize TabbedLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QFontMetricsF metrics(item.font);
    qreal width = 0;
    bool first = true;
    for (const QString& piece : item.text.split('\t')) {
        if (!first) {
            // The test is strict, so text ending exactly on a stop moves to the next: with stops
            // 40 and 80, a 40 pixel field is followed at 80.
            const auto stop = std::find_if(stops_.begin(), stops_.end(), [&](qreal s) { return s > width; });
            width = stop != stops_.end() ? *stop : width + metrics.horizontalAdvance(' ');
        }
        first = false;
        width += metrics.horizontalAdvance(piece);
    }
    return {qCeil(width) + 2 * kTextMargin, qCeil(metrics.height()) + 2};
}

}  // namespace ui
