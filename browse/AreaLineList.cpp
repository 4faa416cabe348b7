#include "browse/AreaLineList.h"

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


}  // namespace

AreaLineList::AreaLineList(QWidget* parent)
    : QListWidget(parent), delegate_(new ui::TabbedLineDelegate({}, this)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setItemDelegate(delegate_);
}

void AreaLineList::SetTabStops(const QList<int>& dialogUnits) {
    delegate_->SetTabStops(dialogUnits);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void AreaLineList::AddAreaLine(std::string_view areaName, int count, const QString& note) {
    auto* item = new AreaLineItem(ui::FromCp437(areaName) + note + '\t' + QString::number(count));
    item->setData(kAreaNameRole, QByteArray(areaName.data(), static_cast<qsizetype>(areaName.size())));
    addItem(item);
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
