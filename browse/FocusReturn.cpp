/*
 * Gives the focus back to the widget that had it before a window was opened. RememberFor keeps
 * that widget in a helper, a child of the window that filters its events, and the helper acts when
 * the window gets its Close event.
 */
#include "browse/FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

FocusReturn::FocusReturn(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

void FocusReturn::RememberFor(QWidget& window) {
    auto* kept = window.findChild<FocusReturn*>(QString(), Qt::FindDirectChildrenOnly);
    if (kept == nullptr) kept = new FocusReturn(window);
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus != &window && !window.isAncestorOf(focus)) kept->back_ = focus;
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Close && back_ != nullptr) {
        // Once the MDI client has chosen the frame it activates next.
        QWidget* back = back_;
        // With back as the timer's context, nothing runs if that widget is destroyed first. The
        // lambda holds its own pointer because this filter may be gone by then.
        QTimer::singleShot(0, back, [back] {
            for (QWidget* w = back; w != nullptr; w = w->parentWidget()) {
                if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
                    if (QMdiArea* mdi = frame->mdiArea()) mdi->setActiveSubWindow(frame);
                    break;
                }
            }
            back->setFocus(Qt::OtherFocusReason);
        });
    }
    return false;
}
