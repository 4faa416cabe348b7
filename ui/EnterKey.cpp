#include "ui/EnterKey.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace ui {

void OnEnterKey(QWidget* widget, std::function<void()> action) {
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), widget);
        shortcut->setContext(Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, widget, action);
    }
}

}  // namespace ui
