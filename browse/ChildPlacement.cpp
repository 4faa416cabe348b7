#include "browse/ChildPlacement.h"

#include <QMdiArea>
#include <QSize>
#include <algorithm>

QSize DefaultChildSize(const QMdiArea& client) {
    const QSize area = client.viewport()->size();
    return {std::max(300, area.width() * 3 / 4), std::max(200, area.height() * 3 / 4)};
}
