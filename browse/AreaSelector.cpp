/*
 * A drop-down list of areas that keeps itself sorted by name and shortens a long name with an
 * ellipsis. Every entry has two forms: the decoded text with its mark, which is drawn and
 * searched, and the name's original bytes as item data, which sorting and SelectedName use.
 * ShownText decides what fits, and both painting and the tooltip rely on it. Adding or removing an
 * entry never selects another one.
 */
#include "browse/AreaSelector.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

#include "ui/Cp437Text.h"

namespace {

// The role under which insertItem stores its user data argument, so the bytes AddArea passes are
// read back with it.
constexpr int kNameRole = Qt::UserRole;


// Alphabetical without regard to case; names that differ only in case keep a fixed order.
bool Before(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

}  // namespace

AreaSelector::AreaSelector(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setMaxVisibleItems(10);
}

int AreaSelector::WholeWidth() const {
    // Measures the full item texts, marks included. The 2 pixels added to the widest are the same
    // 2 that ShownText takes off the field: a text of 100 asks for a label of 102.
    int widest = 0;
    for (int row = 0; row < count(); ++row) widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(row)));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The label's pixel of room on each side.
    const QSize label(widest + 2, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, label, this).width();
}

QRect AreaSelector::TextRoom() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString AreaSelector::ShownText() const {
    // The style draws the label one pixel in from each side of the field.
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, TextRoom().width() - 2);
}

void AreaSelector::showPopup() {
    int widest = 0;
    for (int row = 0; row < count(); ++row) {
        widest = std::max(widest, view()->fontMetrics().horizontalAdvance(itemText(row)));
    }
    // The entry's margins, the list's frame and its scroll bar.
    const int margins = 4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view()) + 2 * view()->frameWidth() +
                        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view());
    // Set before the popup opens, so that it is laid out at this width even where the box itself
    // is narrower.
    view()->setMinimumWidth(widest + margins + 8);
    QComboBox::showPopup();
}

void AreaSelector::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Only the copy in the option is shortened; the item keeps its whole text for searching and
    // for the tooltip.
    option.currentText = ShownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool AreaSelector::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The tooltip appears only when the name is drawn shortened; otherwise one still showing
        // is taken down.
        if (ShownText() != currentText()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), currentText(), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QComboBox::event(event);
}

void AreaSelector::AddArea(std::string_view name, const QString& mark) {
    // Sorted by the names alone, whatever marks follow them.
    const QString text = ui::FromCp437(name);
    // Stops at the first entry that belongs after the new name, so a name equal to one already
    // there goes behind it.
    int row = 0;
    while (row < count() && !Before(text, ui::FromCp437(itemData(row, kNameRole).toByteArray().toStdString()))) ++row;
    // Remembered because an insertion above the selected entry moves it down: with 2 selected,
    // inserting at row 1 makes it 3, at row 5 leaves it 2.
    const int selected = currentIndex();
    // The length is passed along because a string_view need not end in a zero byte.
    insertItem(row, text + mark, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
    // The first entry added must not become selected by itself.
    setCurrentIndex(selected < 0 ? -1 : (selected >= row ? selected + 1 : selected));
}

// Matches the start of the text, so a mark after the name does not get in the way. The sort order
// puts "News" before "Newsletter", so the shorter name is met first. An empty name matches row 0
// of a list that has entries.
int AreaSelector::FindPrefix(std::string_view name) const {
    const QString prefix = ui::FromCp437(name);
    for (int row = 0; row < count(); ++row) {
        if (itemText(row).startsWith(prefix, Qt::CaseInsensitive)) return row;
    }
    return -1;
}

int AreaSelector::SelectArea(std::string_view name) {
    const int row = FindPrefix(name);
    if (row >= 0) setCurrentIndex(row);
    return row;
}

bool AreaSelector::RemoveArea(std::string_view name) {
    const int row = FindPrefix(name);
    if (row < 0) return false;
    // Read before the removal, since the combo box picks a neighbour by itself when its current
    // entry goes; the selection is then cleared instead.
    const int selected = currentIndex();
    removeItem(row);
    if (row == selected) setCurrentIndex(-1);
    return true;
}

std::string AreaSelector::SelectedName() const {
    if (currentIndex() < 0) return {};
    return itemData(currentIndex(), kNameRole).toByteArray().toStdString();
}

QStringList AreaSelector::Names() const {
    QStringList names;
    // These are the texts with their marks, not the stored bytes.
    for (int row = 0; row < count(); ++row) names << itemText(row);
    return names;
}
