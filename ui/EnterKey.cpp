/*
 * Gives Enter two jobs: a shortcut that runs a caller's action on one widget, and an
 * application-wide event filter that clicks the focused push button.
 */
#include "ui/EnterKey.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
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

namespace {

class ButtonsOnEnter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // The keypad's Enter arrives with KeypadModifier set, so that bit is masked out first;
        // Enter with Ctrl, Shift or Alt passes on untouched.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button == nullptr || !button->hasFocus() || !button->isEnabled()) return false;
        if (qobject_cast<QDialog*>(button->window()) != nullptr) return false;
        button->click();
        return true;
    }
};

}  // namespace

// The filter is a child of `owner`: it is deleted with it, and Qt drops a deleted filter by
// itself.
void PressButtonsOnEnter(QObject& owner) { qApp->installEventFilter(new ButtonsOnEnter(&owner)); }

}  // namespace ui
