#include "browse/AreaLineList.h"

#include <QEvent>
#include <QFontMetricsF>
#include <string>

#include "platform/ui/Cp437Text.h"
#include "platform/ui/TabbedLineDelegate.h"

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

// Draws a line with the list's number of new messages after it.
class AreaLineDelegate : public ui::TabbedLineDelegate {
public:
    explicit AreaLineDelegate(AreaLineList* list) : TabbedLineDelegate({}, list), list_(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        TabbedLineDelegate::initStyleOption(option, index);
        option->text = list_->ShownText(index.row());
    }

private:
    AreaLineList* list_;
};

}  // namespace

AreaLineList::AreaLineList(QWidget* parent) : QListWidget(parent), delegate_(new AreaLineDelegate(this)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setItemDelegate(delegate_);
    delegate_->SetColumns(true);
}

void AreaLineList::SetTabStops(const QList<int>& dialogUnits) {
    dialogUnits_ = dialogUnits;
    PlaceStops();
}

void AreaLineList::PlaceStops() {
    QList<qreal> stops = ui::TabStopPixels(dialogUnits_);
    // A blank's width between the name and the count.
    const qreal room = widestName_ + QFontMetricsF(font()).horizontalAdvance(u' ');
    if (!stops.isEmpty() && room > stops.front()) {
        const qreal shift = room - stops.front();
        for (qreal& stop : stops) stop += shift;
    }
    if (stops == delegate_->TabStops()) return;
    delegate_->SetTabStopPixels(stops);
    scheduleDelayedItemsLayout();
    viewport()->update();
    emit ColumnsMoved();
}

void AreaLineList::FitName(qreal width) {
    if (width <= widestName_) return;
    widestName_ = width;
    PlaceStops();
}

void AreaLineList::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    const QFontMetricsF metrics(font());
    widestName_ = 0;
    for (int row = 0; row < count(); ++row) {
        const QString text = item(row)->text();
        widestName_ = std::max(widestName_, metrics.horizontalAdvance(text.left(text.indexOf(u'\t'))));
    }
    PlaceStops();
}

void AreaLineList::SetNewCounter(NewCounter counter) {
    newCounter_ = std::move(counter);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

QString AreaLineList::ShownText(int row) const {
    const QListWidgetItem* line = item(row);
    if (line == nullptr) return {};
    if (!newCounter_) return line->text();
    const QByteArray name = line->data(kAreaNameRole).toByteArray();
    return line->text() + '\t' + QString::number(newCounter_(std::string_view(name.constData(), name.size())));
}

void AreaLineList::AddAreaLine(std::string_view areaName, int count, const QString& note) {
    auto* item = new AreaLineItem(ui::FromCp437(areaName) + '\t' + QString::number(count) + note);
    item->setData(kAreaNameRole, QByteArray(areaName.data(), static_cast<qsizetype>(areaName.size())));
    addItem(item);
    FitName(QFontMetricsF(font()).horizontalAdvance(ui::FromCp437(areaName)));
}

bool AreaLineList::RemoveAreaLine(std::string_view areaName) {
    const QString prefix = ui::FromCp437(areaName);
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
