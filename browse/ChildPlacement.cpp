/*
 * Sizes child frames and keeps them within the MDI client's viewport.
 */
#include "browse/ChildPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QSize>
#include <algorithm>

QSize DefaultChildSize(const QMdiArea& client) {
    const QSize area = client.viewport()->size();
    // A 1000 by 600 viewport gives 750 by 450.
    return {std::max(300, area.width() * 3 / 4), std::max(200, area.height() * 3 / 4)};
}

QRect InsideClient(const QMdiArea& client, const QRect& placement) {
    const QSize area = client.viewport()->size();
    if (area.isEmpty()) return placement;
    // Cutting first keeps the clamps' upper bounds from going negative. In an area 800 wide, a
    // frame 300 wide at 600 moves to 500.
    QRect inside(placement.topLeft(), placement.size().boundedTo(area));
    inside.moveLeft(std::clamp(inside.left(), 0, area.width() - inside.width()));
    inside.moveTop(std::clamp(inside.top(), 0, area.height() - inside.height()));
    return inside;
}

void ShowInsideClient(QMdiArea& client, QMdiSubWindow& frame) {
    // Shown first, so the geometry read next is the client's placement.
    frame.show();
    frame.setGeometry(InsideClient(client, frame.geometry()));
}

QMdiArea* ClientOf(QWidget* widget) {
    for (QWidget* up = widget; up != nullptr; up = up->parentWidget()) {
        if (auto* client = qobject_cast<QMdiArea*>(up)) return client;
    }
    return nullptr;
}
