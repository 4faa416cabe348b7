#include "browse/AreaLineList.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <string>

#include "platform/Cp437.h"

namespace {

constexpr int kAreaNameRole = Qt::UserRole;

// The list box sorts whole lines alphabetically without regard to case.
class AreaLineItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& other) const override {
        const int folded = text().compare(other.text(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : text() < other.text();
    }
};

// Draws a line as the classic list box does: one text line the height of
// the font, tab characters expanded at the list's tab stops.
class TabbedLineDelegate : public QStyledItemDelegate {
public:
    explicit TabbedLineDelegate(AreaLineList* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        const QString text = background.text;
        background.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        painter->save();
        painter->setFont(option.font);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
        QRectF area = option.rect;
        area.setLeft(area.left() + AreaLineList::kTextMargin);
        painter->setClipRect(option.rect);
        painter->drawText(area, text, TextOption());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetricsF metrics(option.font);
        const QString text = index.data(Qt::DisplayRole).toString();
        qreal width = 0;
        for (const QString& piece : text.split('\t')) {
            if (width > 0) width = NextTabStop(width, metrics);
            width += metrics.horizontalAdvance(piece);
        }
        return {qCeil(width) + 2 * AreaLineList::kTextMargin, qCeil(metrics.height())};
    }

private:
    QTextOption TextOption() const {
        QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
        textOption.setWrapMode(QTextOption::NoWrap);
        QList<QTextOption::Tab> tabs;
        for (qreal stop : list_->TabStopPixels()) tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
        textOption.setTabs(tabs);
        return textOption;
    }
    qreal NextTabStop(qreal at, const QFontMetricsF& metrics) const {
        for (qreal stop : list_->TabStopPixels()) {
            if (stop > at) return stop;
        }
        return at + metrics.horizontalAdvance(' ');
    }

    AreaLineList* list_;
};

QString Decoded(std::string_view bytes) { return QString::fromStdString(platform::DecodeCp437(bytes)); }

}  // namespace

AreaLineList::AreaLineList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setItemDelegate(new TabbedLineDelegate(this));
}

void AreaLineList::SetTabStops(const QList<int>& dialogUnits) {
    const qreal unit = QFontMetricsF(QApplication::font()).averageCharWidth() / 4;
    tabStops_.clear();
    for (int stop : dialogUnits) tabStops_.append(stop * unit);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void AreaLineList::AddAreaLine(std::string_view areaName, int count) {
    auto* item = new AreaLineItem(Decoded(areaName) + '\t' + QString::number(count));
    item->setData(kAreaNameRole, QByteArray(areaName.data(), static_cast<qsizetype>(areaName.size())));
    addItem(item);
}

bool AreaLineList::RemoveAreaLine(std::string_view areaName) {
    const QString prefix = Decoded(areaName);
    for (int row = 0; row < count(); ++row) {
        if (item(row)->text().startsWith(prefix, Qt::CaseInsensitive)) {
            delete takeItem(row);
            return true;
        }
    }
    return false;
}

std::string AreaLineList::SelectedAreaName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return {};
    return selected.front()->data(kAreaNameRole).toByteArray().toStdString();
}
