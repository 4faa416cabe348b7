/*
 * Arranges the MDI children on command and paints a hint while there are none. The response table
 * ties each command to its handler and, for three of the four, to HasChildren as the test for
 * being live; paintEvent uses the same test. Both tile commands end in Tile, which leaves
 * minimised children to CmArrangeIcons.
 */
#include "app/MdiClientWindow.h"

#include <QMdiSubWindow>
#include <QPainter>

#include "ui/Commands.h"
#include "ui/Text.h"

MdiClientWindow::MdiClientWindow(QWidget* parent) : QMdiArea(parent) {
    // The hint comes and goes with the children.
    connect(this, &QMdiArea::subWindowActivated, viewport(), qOverload<>(&QWidget::update));
}

QString MdiClientWindow::EmptyHint() {
    return ui::Text(
        "No packet is open.\n\n"
        "Open a QWK mail packet with File > Open (Ctrl+O), or drop one here.\n"
        "Get your mail from a board with File > Get Mail (set the board up under Options > Boards).\n"
        "To look around first, scripts/run-demo.sh in the sources opens a demo packet.");
}

void MdiClientWindow::paintEvent(QPaintEvent* event) {
    QMdiArea::paintEvent(event);
    if (HasChildren()) return;
    // In a scroll area such as QMdiArea the paint event is the viewport's, so the painter has to
    // be opened on the viewport.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::BrightText));
    painter.drawText(viewport()->rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, EmptyHint());
}

const ui::ResponseTable<MdiClientWindow>& MdiClientWindow::Responses() {
    static const ui::ResponseTable<MdiClientWindow> table{
        {cm::CascadeChildren, &MdiClientWindow::CmCascadeChildren, &MdiClientWindow::HasChildren},
        {cm::TileChildren, &MdiClientWindow::CmTileChildren, &MdiClientWindow::HasChildren},
        {cm::TileChildrenHorizontal, &MdiClientWindow::CmTileChildrenHorizontal},
        {cm::ArrangeIcons, &MdiClientWindow::CmArrangeIcons, &MdiClientWindow::HasChildren},
    };
    return table;
}

bool MdiClientWindow::HasChildren() const { return !subWindowList().isEmpty(); }

void MdiClientWindow::CmCascadeChildren() { cascadeSubWindows(); }

void MdiClientWindow::CmTileChildren() { Tile(Qt::Horizontal); }

// Tile's orientation is the direction in which the children are lined up, so full-width windows
// one above the other need Qt::Vertical.
void MdiClientWindow::CmTileChildrenHorizontal() { Tile(Qt::Vertical); }

void MdiClientWindow::Tile(Qt::Orientation orientation) {
    QList<QMdiSubWindow*> children;
    bool anyIcons = false;
    for (QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder)) {
        if (child->isMinimized()) {
            anyIcons = true;
        } else if (!child->isHidden()) {
            children << child;
        }
    }
    if (children.isEmpty()) return;
    QRect area = viewport()->rect();
    if (anyIcons) {
        // Leave the row of icons free.
        const int iconHeight = children.front()->minimumSizeHint().height();
        area.setBottom(area.bottom() - iconHeight);
    }
    const int count = static_cast<int>(children.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* child = children[i];
        if (child->isMaximized()) child->showNormal();
        if (orientation == Qt::Horizontal) {
            // Both edges come from the running total, not from a fixed width, so rounding leaves
            // no gap. Three children in 1000 pixels get edges 0, 333, 666 and 1000, the last being
            // one pixel wider.
            const int left = area.left() + area.width() * i / count;
            const int right = area.left() + area.width() * (i + 1) / count;
            child->setGeometry(left, area.top(), right - left, area.height());
        } else {
            const int top = area.top() + area.height() * i / count;
            const int bottom = area.top() + area.height() * (i + 1) / count;
            child->setGeometry(area.left(), top, area.width(), bottom - top);
        }
    }
}

void MdiClientWindow::CmArrangeIcons() {
    const QRect area = viewport()->rect();
    int x = 0;
    // y is the line just below the current row, on which the icons stand whatever their height.
    int y = area.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder)) {
        if (!child->isMinimized()) continue;
        const QSize size = child->size();
        // Rows grow upwards: in a width of 500, a third icon of 200 would end at 600 and starts a
        // new row. The test x > 0 keeps an icon wider than the area in the row it begins.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        child->move(x, y - size.height());
        x += size.width();
    }
}
