/*
 * Loads the logo once at construction and paints it unscaled from the top left corner, or nothing
 * when it is null.
 */
#include "app/LogoWin.h"

#include <QPainter>

#include "resources/Pictures.h"

LogoWin::LogoWin(QWidget* parent, QPoint origin) : QWidget(parent), bitmap_(resources::Logo()) {
    setGeometry(origin.x(), origin.y(), kWidth, kHeight);
}

void LogoWin::paintEvent(QPaintEvent*) {
    if (bitmap_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, bitmap_);
}
