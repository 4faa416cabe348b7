/*
 * Finds a browsing window's MDI frame through its parent widget and closes the two together.
 */
#include "browse/ChildFrame.h"

#include <QMdiSubWindow>

QMdiSubWindow* ChildFrame(const QWidget& window) { return qobject_cast<QMdiSubWindow*>(window.parentWidget()); }

void CloseWithFrame(QWidget& window) {
    if (QMdiSubWindow* frame = ChildFrame(window)) {
        frame->close();
    } else {
        window.close();
    }
}
