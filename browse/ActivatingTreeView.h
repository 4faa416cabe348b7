#pragma once
// A tree view whose Enter (or Return) activates the current row, as a
// double-click does: the lists of messages that open one.
#include <QKeyEvent>
#include <QTreeView>

class ActivatingTreeView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
            emit activated(currentIndex());
            return;
        }
        QTreeView::keyPressEvent(event);
    }
};
