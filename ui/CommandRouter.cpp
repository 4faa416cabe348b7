/*
 * Finds who answers a numbered command by walking from the focused widget up through its parents,
 * and uses that one walk both to deliver commands and to enable actions, so the two follow the
 * same rule. Path rebuilds the list of targets on each call; TargetFor picks from it, and
 * IsEnabled, Send and UpdateActions build on TargetFor. The focus handler records the last useful
 * widget in lastFocus_, which StartWidget falls back on while a menu or tool bar holds the focus.
 */
#include "ui/CommandRouter.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>
#include <algorithm>

namespace ui {

namespace {

// Menu bars, menus and tool bars pass commands on; they never count as the
// window that has the focus.
bool IsCommandSource(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w) ||
            qobject_cast<const QToolBar*>(w)) {
            return true;
        }
        // Tested after the casts, because an open popup menu is itself a window and must still
        // count.
        if (w->isWindow()) break;
    }
    return false;
}

bool IsInside(const QWidget* widget, const QWidget* window) {
    // isAncestorOf stays within one window, so a separate dialog parented to `window` is not
    // inside it.
    return widget != nullptr && window != nullptr && (widget == window || window->isAncestorOf(widget));
}

}  // namespace

CommandRouter::CommandRouter(QWidget* window, CommandTarget* application, QObject* parent)
    : QObject(parent), window_(window), application_(application) {
    connections_.push_back(connect(qApp, &QApplication::focusChanged, this,
                                   [this](QWidget*, QWidget* now) { OnFocusChanged(now); }));
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        connections_.push_back(
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { UpdateActions(); }));
    }
}

CommandRouter::~CommandRouter() { Detach(); }

// Drops only the constructor's connections; those made by Bind and WatchMenu stay. A second call,
// such as the destructor's, finds an empty list.
void CommandRouter::Detach() {
    for (const auto& connection : connections_) disconnect(connection);
    connections_.clear();
}

void CommandRouter::OnFocusChanged(QWidget* now) {
    if (window_ == nullptr) return;
    if (IsInside(now, window_) && !IsCommandSource(now)) lastFocus_ = now;
    UpdateActions();
}

QWidget* CommandRouter::StartWidget() const {
    QWidget* focus = QApplication::focusWidget();
    QWidget* start = nullptr;
    if (IsInside(focus, window_) && !IsCommandSource(focus)) {
        start = focus;
    } else if (IsInside(lastFocus_, window_)) {
        // A QPointer turns null when its widget is destroyed, so a closed child falls through to
        // window_.
        start = lastFocus_;
    } else {
        start = window_;
    }
    // An MDI child frame hands what it is asked to its client window.
    if (auto* child = qobject_cast<QMdiSubWindow*>(start); child != nullptr && child->widget() != nullptr) {
        start = child->widget();
    }
    return start;
}

std::vector<CommandTarget*> CommandRouter::Path() const {
    std::vector<CommandTarget*> path;
    auto add = [&path](QWidget* widget) {
        // A widget that is no CommandTarget is passed over, and the walk goes on to its parent.
        if (auto* target = dynamic_cast<CommandTarget*>(widget)) {
            if (std::find(path.begin(), path.end(), target) == path.end()) path.push_back(target);
        }
    };
    bool clientOnPath = false;
    if (window_ != nullptr) {
        for (QWidget* w = StartWidget(); w != nullptr; w = w->parentWidget()) {
            add(w);
            if (w == client_) clientOnPath = true;
            if (w == window_) break;
        }
    }
    if (client_ != nullptr && !clientOnPath) add(client_);
    if (application_ != nullptr) path.push_back(application_);
    return path;
}

CommandTarget* CommandRouter::TargetFor(int command) const {
    for (CommandTarget* target : Path()) {
        // The first holder decides even when its enabler says no: if a child and the main window
        // both hold 108 and the child's is disabled, the action is greyed and the main window is
        // not asked.
        if (target->HasCommand(command)) return target;
    }
    return nullptr;
}

bool CommandRouter::IsEnabled(int command) const {
    CommandTarget* target = TargetFor(command);
    return target != nullptr && target->IsCommandEnabled(command);
}

bool CommandRouter::Send(int command) {
    CommandTarget* target = TargetFor(command);
    // Asked again here, since an action's enabled state may date from before the last change.
    if (target == nullptr || !target->IsCommandEnabled(command)) return false;
    target->Handle(command);
    return true;
}

QAction* CommandRouter::Bind(QAction* action, int command) {
    actions_.emplace_back(action, command);
    connect(action, &QAction::triggered, this, [this, command] { Send(command); });
    action->setEnabled(IsEnabled(command));
    return action;
}

QAction* CommandRouter::ActionFor(int command) const {
    for (const auto& [action, id] : actions_) {
        if (id == command && action != nullptr) return action;
    }
    return nullptr;
}

void CommandRouter::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, &CommandRouter::UpdateActions);
}

void CommandRouter::UpdateActions() {
    // Once the window is gone the actions keep their last state.
    if (window_ == nullptr) return;
    for (const auto& [action, command] : actions_) {
        if (action != nullptr) action->setEnabled(IsEnabled(command));
    }
}

}  // namespace ui
