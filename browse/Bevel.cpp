/*
 * Paints raised edges and filled bands from one-pixel lines that each stop short of their end
 * point. Both drawing functions save and restore the painter, so the caller's pen and brush
 * survive.
 */
#include "browse/Bevel.h"

#include <QPainter>
#include <QPalette>

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// A horizontal or vertical line from `from` up to, not including, `to`.
void LineTo(QPainter& painter, QPoint& from, QPoint to) {
    // Equal points give a zero step and would still paint one dot, so nothing is drawn.
    if (from != to) {
        const QPoint step(Sign(to.x() - from.x()), Sign(to.y() - from.y()));
        painter.drawLine(from, to - step);
    }
    from = to;
}

void Polyline(QPainter& painter, QPoint start, QPoint corner, QPoint end) {
    LineTo(painter, start, corner);
    LineTo(painter, start, end);
}

}  // namespace

void DrawRaisedBevel(QPainter& painter, const QPalette& palette, int x, int y, int w, int h) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    QPen pen(palette.color(QPalette::Light), 0, Qt::SolidLine, Qt::SquareCap);
    painter.setPen(pen);
    // Light keeps the bottom left corner pixel and dark the top right one.
    Polyline(painter, {x, y + h}, {x, y}, {x + w, y});
    Polyline(painter, {x + 1, y + h - 1}, {x + 1, y + 1}, {x + w - 1, y + 1});
    pen.setColor(palette.color(QPalette::Dark));
    painter.setPen(pen);
    Polyline(painter, {x + w, y}, {x + w, y + h}, {x, y + h});
    Polyline(painter, {x + w - 1, y + 1}, {x + w - 1, y + h - 1}, {x + 1, y + h - 1});
    painter.restore();
}

void DrawBand(QPainter& painter, const QPalette& palette, int top, int width, int height) {
    painter.save();
    painter.setPen(QPen(palette.color(QPalette::Shadow), 1));
    painter.setBrush(palette.color(QPalette::Button));
    // With width 100 the outline's right edge falls on x = 100, and the bevel's outer dark line on
    // x = 99.
    painter.drawRect(QRect(QPoint(0, top), QPoint(width - 1, top + height - 1)));
    painter.restore();
    DrawRaisedBevel(painter, palette, 1, top + 1, width - 2, height - 2);
}
