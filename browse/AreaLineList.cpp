/*
 * Keeps a sorted list of message areas, one tabbed line each, and moves its columns to fit the
 * widest field. A line added goes through FitFields, which records wider fields in widest_, and
 * PlaceStops, which turns these and the wanted stops into pixels for the delegate. The number of
 * new messages is no part of an item's text: ShownText adds it as a row is drawn, so it affects
 * neither sorting nor the measured widths.
 */
#include "browse/AreaLineList.h"

#include <QEvent>
#include <QFontMetricsF>
#include <string>

#include "ui/Cp437Text.h"
#include "ui/TabbedLineDelegate.h"

namespace {

// The area's name in its original bytes, so that the counter and SelectedAreaName need not take it
// back out of the shown text.
constexpr int kAreaNameRole = Qt::UserRole;

// The list box sorts whole lines alphabetically without regard to case.
class AreaLineItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // Lines equal but for case are ordered by their exact text, so "MAIN" comes before "Main" and
    // the order is fixed.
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
    // The base class fills in the option from the item first; the text has to be replaced after
    // that or it would be overwritten.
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

// The wanted stops are kept in dialog units because PlaceStops starts from them again on each
// change of width or font.
void AreaLineList::SetTabStops(const QList<int>& dialogUnits) {
    dialogUnits_ = dialogUnits;
    PlaceStops();
}

void AreaLineList::PlaceStops() {
    // A blank's width between a field and the next column.
    const QList<qreal> stops =
        ui::FitStops(ui::TabStopPixels(dialogUnits_), widest_, QFontMetricsF(font()).horizontalAdvance(u' '));
    // Unchanged stops end here, without a new layout or a signal.
    if (stops == delegate_->TabStops()) return;
    delegate_->SetTabStopPixels(stops);
    scheduleDelayedItemsLayout();
    viewport()->update();
    emit ColumnsMoved();
}

// Widths only grow here: with 40 and 25 recorded, fields of 52 and 20 give 52 and 25. Fields
// beyond the size of widest_ are not measured.
void AreaLineList::FitFields(const QString& text) {
    const QFontMetricsF metrics(font());
    const QStringList fields = text.split(u'\t');
    bool wider = false;
    for (qsizetype i = 0; i < fields.size() && i < static_cast<qsizetype>(widest_.size()); ++i) {
        const qreal width = metrics.horizontalAdvance(fields[i]);
        if (width > widest_[i]) {
            widest_[i] = width;
            wider = true;
        }
    }
    if (wider) PlaceStops();
}

void AreaLineList::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    // Widths measured in the old font mean nothing in the new one; starting from 0 also lets
    // columns shrink.
    widest_.fill(0);
    for (int row = 0; row < count(); ++row) FitFields(item(row)->text());
    // Needed for an empty list, where no FitFields call places the stops, though the blank's width
    // has changed.
    PlaceStops();
}

void AreaLineList::SetNewCounter(NewCounter counter) {
    newCounter_ = std::move(counter);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

// A row out of range gives an empty string. With a counter that returns 7, "Main\t120" becomes
// "Main\t120\t7". The counter runs whenever a row is drawn, and its view of the name lasts only
// for the call.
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
    FitFields(item->text());
}

bool AreaLineList::RemoveAreaLine(std::string_view areaName) {
    const QString prefix = ui::FromCp437(areaName);
    for (int row = 0; row < count(); ++row) {
        if (item(row)->text().startsWith(prefix, Qt::CaseInsensitive)) {
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete takeItem(row);
            return true;
        }
    }
    return false;
}

// Gives the stored bytes, not the converted text, and an empty string when nothing is selected.
std::string AreaLineList::SelectedAreaName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return {};
    return selected.front()->data(kAreaNameRole).toByteArray().toStdString();
}
