#include "browse/ListHeading.h"

#include <QAbstractItemView>
#include <QStandardItemModel>
#include <QtMath>
#include <algorithm>

namespace {

// The band's outline and bevel: three rows above and at the left, two
// below and at the right beside the outline's row.
constexpr int kInset = 3;
constexpr int kBelow = 2;

}  // namespace

ListHeading::ListHeading(QList<Section> sections, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), sections_(std::move(sections)),
      labels_(new QStandardItemModel(0, static_cast<int>(sections_.size()), this)) {
    QStringList labels;
    for (const Section& section : sections_) labels << section.label;
    labels_->setHorizontalHeaderLabels(labels);
    setModel(labels_);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSectionResizeMode(QHeaderView::Fixed);
    // A narrow column (the read mark's) gets a narrow heading.
    setMinimumSectionSize(1);
    setStretchLastSection(true);
    setHighlightSections(false);
    setSectionsClickable(false);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Column Headings"));
}

int ListHeading::BandHeight() const { return std::max(kBandHeight, sizeHint().height() + kInset + kBelow); }

void ListHeading::PlaceInBand(int windowWidth) {
    setGeometry(kInset, kInset, std::max(windowWidth - 2 * kInset, 0), BandHeight() - kInset - kBelow);
}

void ListHeading::AlignTo(const QAbstractItemView& list, const QList<qreal>& stops, int textMargin) {
    // The left end of a line's text, in the heading's coordinates. From the
    // list's frame rather than its viewport, which a hidden list moves only
    // once it is shown.
    const int origin = list.mapTo(parentWidget(), QPoint(list.contentsRect().left() + textMargin, 0)).x() - x();
    auto start = [&](int section) {
        const int stop = sections_[section].start;
        if (section == 0) return 0;  // the first heading reaches to the heading's own left edge
        if (stop == kTextStart || stop >= stops.size()) return origin;
        return origin + qRound(stops[stop]);
    };
    for (int section = 0; section + 1 < static_cast<int>(sections_.size()); ++section) {
        resizeSection(section, std::max(start(section + 1) - start(section), 0));
    }
}

std::vector<qreal> ListHeading::ColumnMinimums() const {
    std::vector<qreal> widths;
    // The last section stretches to the end: it needs no room before another.
    for (int section = 0; section + 1 < static_cast<int>(sections_.size()); ++section) {
        const int stop = sections_[section].start;
        const std::size_t column = stop == kTextStart ? 0 : static_cast<std::size_t>(stop) + 1;
        if (widths.size() <= column) widths.resize(column + 1, 0);
        widths[column] = std::max(widths[column], static_cast<qreal>(sectionSizeHint(section)));
    }
    return widths;
}

int ListHeading::SectionStart(int section) const { return x() + sectionViewportPosition(section); }
