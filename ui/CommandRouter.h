#pragma once
// Numbered commands (menu items, control bar buttons) and the rule that
// routes and enables them. A command goes to the window with the keyboard
// focus, then to its parents up to the top-level window, then to that
// window's client when the client was not on the way, and last to the
// application. The first of them whose response table holds the command
// takes it; a menu item or button is enabled exactly when one of them holds
// it (and its enabler, if it has one, agrees).
//
// A window declares what it answers in one place, its response table:
//
//   class TReadWindow : public QWidget, public ui::Responder<TReadWindow> {
//   public:
//       static const ui::ResponseTable<TReadWindow>& Responses() {
//           static const ui::ResponseTable<TReadWindow> table{
//               {cm::Print, &TReadWindow::CmPrint},
//               {cm::NextMessage, &TReadWindow::CmNextMessage},
//           };
//           return table;
//       }
//       ...
//   };
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <utility>
#include <vector>

class QAction;
class QMenu;

namespace ui {

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // True when the response table holds `command`.
    virtual bool HasCommand(int command) const = 0;
    // Whether the held command is live now (its enabler; true without one).
    virtual bool IsCommandEnabled(int command) const = 0;
    virtual void Handle(int command) = 0;
};

template <class Window>
class ResponseTable {
public:
    using Handler = void (Window::*)();
    using Enabler = bool (Window::*)() const;
    struct Entry {
        int command;
        Handler handler;
        Enabler enabler = nullptr;
    };

    ResponseTable(std::initializer_list<Entry> entries) : entries_(entries) {}

    const Entry* Find(int command) const {
        for (const Entry& entry : entries_) {
            if (entry.command == command) return &entry;
        }
        return nullptr;
    }

private:
    std::vector<Entry> entries_;
};

// Answers commands through the static `Window::Responses()` table.
template <class Window>
class Responder : public CommandTarget {
public:
    bool HasCommand(int command) const override { return Window::Responses().Find(command) != nullptr; }
    bool IsCommandEnabled(int command) const override {
        const auto* entry = Window::Responses().Find(command);
        return entry && (entry->enabler == nullptr || (static_cast<const Window*>(this)->*entry->enabler)());
    }
    void Handle(int command) override {
        if (const auto* entry = Window::Responses().Find(command)) (static_cast<Window*>(this)->*entry->handler)();
    }
};

// Routes the commands of one top-level window and keeps the enabled state of
// its bound actions. The state is re-evaluated when a bound menu opens, when
// the focus moves, and whenever the program becomes idle; call UpdateActions
// for any other moment (an MDI child activated).
class CommandRouter : public QObject {
    Q_OBJECT
public:
    CommandRouter(QWidget* window, CommandTarget* application, QObject* parent = nullptr);
    ~CommandRouter() override;

    // The window's client (an MDI client): asked after the window itself
    // when the focus is not inside it.
    void SetClient(QWidget* client) { client_ = client; }

    // The targets a command travels through now, in order.
    std::vector<CommandTarget*> Path() const;
    // The first target on the path that holds `command`; null when none does.
    CommandTarget* TargetFor(int command) const;
    bool IsEnabled(int command) const;
    // Delivers the command; false when nothing on the path takes it.
    bool Send(int command);

    // Triggering the action sends `command`; its enabled state follows the
    // rule. The same action may sit in a menu and on a tool bar.
    QAction* Bind(QAction* action, int command);
    QAction* ActionFor(int command) const;
    // Re-evaluates the actions each time `menu` is about to open.
    void WatchMenu(QMenu* menu);
    void UpdateActions();

    // Stops listening to the application; call before the window is torn down.
    void Detach();

private:
    QWidget* StartWidget() const;
    void OnFocusChanged(QWidget* now);

    QPointer<QWidget> window_;
    QPointer<QWidget> client_;
    QPointer<QWidget> lastFocus_;
    CommandTarget* application_;
    std::vector<std::pair<QPointer<QAction>, int>> actions_;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace ui
