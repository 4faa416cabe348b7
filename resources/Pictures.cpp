#include "resources/Pictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace resources {
namespace {

constexpr QSize kButtonSize(40, 40);
constexpr QSize kIconSize(32, 32);
constexpr QSize kLogoSize(300, 100);

bool IsButton(int id) {
    switch (id) {
        case 101: case 102: case 103: case 105: case 108:
        case 109: case 110: case 111: case 120: case 125: case 2001:
            return true;
        default:
            return false;
    }
}

// A null pixmap when the drawing cannot be read.
QPixmap Render(const QString& path, QSize size, qreal ratio) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return {};
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

// Qt's svg icon engine draws the picture afresh for every size and pixel
// ratio asked for, and so reports no fixed sizes. Without it (a pixmap
// engine with fixed sizes, or no engine at all) the icon gets pictures
// rendered here for normal and double-density screens.
QIcon SvgIcon(const QString& path, QSize drawnSize) {
    QIcon icon(path);
    if (!icon.isNull() && icon.availableSizes().isEmpty()) return icon;
    QIcon rendered;
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap pixmap = Render(path, drawnSize, ratio);
        if (pixmap.isNull()) return {};
        rendered.addPixmap(pixmap);
    }
    return rendered;
}

}  // namespace

QIcon ButtonPicture(int bitmapId) {
    if (!IsButton(bitmapId)) return {};
    return SvgIcon(QStringLiteral(":/pictures/button-%1.svg").arg(bitmapId), kButtonSize);
}

QIcon Icon(int iconId) {
    if (iconId < 1 || iconId > 4) return {};
    return SvgIcon(QStringLiteral(":/pictures/icon-%1.svg").arg(iconId), kIconSize);
}

QPixmap Logo(qreal devicePixelRatio) {
    return Render(QStringLiteral(":/pictures/logo.svg"), kLogoSize, devicePixelRatio);
}

QPixmap Logo() { return Logo(qApp ? qApp->devicePixelRatio() : 1.0); }

}  // namespace resources
