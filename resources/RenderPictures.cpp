// Renders the program's pictures to PNG files.
//   zyvqwk_render_pictures app-icons DIR  the frame icon for the hicolor theme:
//                                         DIR/NxN/apps/zyvqwk.png, N = 16 ... 256
//   zyvqwk_render_pictures preview DIR    every picture at 1x and 2x, normal and
//                                         greyed, and a sheet of them all on a
//                                         light and a dark tool bar, for
//                                         looking the drawings over
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <cstdio>

#include "resources/Pictures.h"

namespace {

constexpr int kButtons[] = {101, 102, 103, 105, 108, 109, 110, 111, 120, 125};

bool Save(const QPixmap& pixmap, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    if (pixmap.isNull() || !pixmap.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool AppIcons(const QString& dir) {
    const QIcon icon = resources::Icon(1);
    bool ok = true;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        ok &= Save(icon.pixmap(QSize(size, size), 1.0),
                   QStringLiteral("%1/%2x%2/apps/zyvqwk.png").arg(dir).arg(size));
    }
    return ok;
}

// One row per picture size: each picture at 1x, greyed at 1x, then at 2x, on
// the grey of a light tool bar and again on that of a dark one.
bool Preview(const QString& dir) {
    struct Item { QString name; QIcon icon; int size; };
    QList<Item> items;
    for (int id : kButtons) items.append({QStringLiteral("button-%1").arg(id), resources::ButtonPicture(id), 40});
    for (int id = 1; id <= 4; ++id) items.append({QStringLiteral("icon-%1").arg(id), resources::Icon(id), 32});

    bool ok = true;
    for (const Item& item : items) {
        const QSize size(item.size, item.size);
        ok &= Save(item.icon.pixmap(size, 1.0), dir + "/" + item.name + ".png");
        ok &= Save(item.icon.pixmap(size, 2.0), dir + "/" + item.name + "@2x.png");
    }
    ok &= Save(resources::Logo(1.0), dir + "/logo.png");
    ok &= Save(resources::Logo(2.0), dir + "/logo@2x.png");

    // The grid twice: on the grey of a light tool bar and on that of a dark one.
    const int cell = 96;
    const int grid = cell * 6;
    QImage sheet(cell * 10, grid * 2 + 200 + 8, QImage::Format_RGB32);
    sheet.fill(QColor(0xe4, 0xe7, 0xeb));
    QPainter painter(&sheet);
    painter.fillRect(0, grid, sheet.width(), grid, QColor(0x35, 0x35, 0x35));
    for (int top : {0, grid}) {
        for (int i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            const QSize size(item.size, item.size);
            const int x = (i % 10) * cell + 8;
            const int y = top + (i / 10) * cell * 3 + 8;
            painter.drawPixmap(x, y, item.icon.pixmap(size, 1.0));
            painter.drawPixmap(x + 44, y, item.icon.pixmap(size, 1.0, QIcon::Disabled));
            QPixmap big = item.icon.pixmap(size, 2.0);
            big.setDevicePixelRatio(1.0);
            painter.drawPixmap(x, y + 48, big);
        }
    }
    painter.drawPixmap(8, grid * 2, resources::Logo(1.0));
    QPixmap logo2 = resources::Logo(2.0);
    logo2.setDevicePixelRatio(1.0);
    painter.drawPixmap(320, grid * 2, logo2.copy(0, 0, 600, 200));
    painter.end();
    ok &= Save(QPixmap::fromImage(sheet), dir + "/sheet.png");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "app-icons") return AppIcons(args[2]) ? 0 : 1;
    if (args.size() == 3 && args[1] == "preview") return Preview(args[2]) ? 0 : 1;
    std::fprintf(stderr, "usage: %s app-icons|preview DIR\n", argv[0]);
    return 2;
}
