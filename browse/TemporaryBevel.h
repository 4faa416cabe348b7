#pragma once
// TEMPORARY: a private copy of DrawRaisedBevel for the message list and read
// windows until browse/Bevel.h (the shared one) is merged; then this file goes.
#include <QPainter>
#include <QPen>

namespace temporary_bevel {

inline void DrawRaisedBevel(QPainter& painter, int x, int y, int w, int h) {
    painter.save();
    painter.setPen(QPen(Qt::white, 1));
    painter.drawPolyline(QPolygon({QPoint(x, y + h), QPoint(x, y), QPoint(x + w, y)}));
    painter.drawPolyline(QPolygon({QPoint(x + 1, y + h - 1), QPoint(x + 1, y + 1), QPoint(x + w - 1, y + 1)}));
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.drawPolyline(QPolygon({QPoint(x + w, y), QPoint(x + w, y + h), QPoint(x, y + h)}));
    painter.drawPolyline(
        QPolygon({QPoint(x + w - 1, y + 1), QPoint(x + w - 1, y + h - 1), QPoint(x + 1, y + h - 1)}));
    painter.restore();
}

}  // namespace temporary_bevel

using temporary_bevel::DrawRaisedBevel;
