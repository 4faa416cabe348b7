/*
 * Finds the MDI frame around a browsing window and closes both together.
 */
#include "browse/ChildFrame.h"

#include <QMdiSubWindow>
#include <QShortcut>

QMdiSubWindow* ChildFrame(const QWidget& window) { return qobject_cast<QMdiSubWindow*>(window.parentWidget()); }

void CloseWithFrame(QWidget& window) {
    if (QMdiSubWindow* frame = ChildFrame(window)) {
        frame->close();
    } else {
        window.close();
    }
}

void CloseOnEscape(QWidget& window) {
    // The window is the shortcut's parent, so the captured reference can't outlive it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window, &window, [&window] { CloseWithFrame(window); });
    escape->setContext(Qt::WidgetWithChildrenShortcut);
}
