#include "ui/HelpKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "ui/Dialogs.h"

namespace ui {

namespace {

// Key events the focus widget leaves alone travel up to its parents; this
// filter sits on the window and takes F1 on the way.
class HelpKeyFilter : public QObject {
public:
    HelpKeyFilter(QWidget* window, int context) : QObject(window), window_(window), context_(context) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        // Accepting the override keeps the frame's own F1 from running; the
        // key press that follows opens the page.
        key->accept();
        if (event->type() == QEvent::KeyPress) WinHelp(window_, HelpCommand::Context, context_);
        return true;
    }

private:
    QWidget* window_;
    int context_;
};

}  // namespace

void OpenHelpOnF1(QWidget* window, int context) { window->installEventFilter(new HelpKeyFilter(window, context)); }

}  // namespace ui
