/*
 * Builds the compose dialog's Edit menu and carries its commands out on the message editor. Each
 * menu action is bound to a command number in the router; the response table leads from that
 * number to a method here, which calls the editor's slot of the same purpose. The editor is only
 * pointed to and must outlive the commands.
 */
#include "compose/ComposeEditMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "compose/TDEdit.h"
#include "resources/StringTable.h"
#include "ui/Commands.h"
#include "ui/Text.h"

ComposeEditMenu::ComposeEditMenu(QWidget* dialog, TDEdit* editor)
    : editor_(editor), router_(new ui::CommandRouter(dialog, this, dialog)) {
    menuBar_ = new QMenuBar(dialog);
    // Keeps the bar inside the dialog on platforms that would move it to the system's menu bar.
    menuBar_->setNativeMenuBar(false);
    QMenu* edit = menuBar_->addMenu(ui::Text("&Edit"));
    const struct {
        const char* text;
        int command;
        QKeySequence keys;
    } items[] = {
        {"&Undo", cm::EditUndo, QKeySequence::Undo},    {"&Redo", cm::EditRedo, QKeySequence::Redo},
        {"Cu&t", cm::EditCut, QKeySequence::Cut},       {"&Copy", cm::EditCopy, QKeySequence::Copy},
        {"&Paste", cm::EditPaste, QKeySequence::Paste}, {"&Select All", cm::EditSelectAll, QKeySequence::SelectAll},
    };
    for (const auto& item : items) {
        auto* action = new QAction(ui::Text(item.text), dialog);
        action->setStatusTip(resources::LoadString(item.command));
        // Shown in the menu; the focused editor answers the keys itself.
        action->setShortcut(item.keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        router_->Bind(action, item.command);
        edit->addAction(action);
        if (item.command == cm::EditRedo) edit->addSeparator();
    }
    router_->WatchMenu(edit);
}

// The router was given a pointer to this object and is not deleted here, so it is detached while
// the object still exists.
ComposeEditMenu::~ComposeEditMenu() { router_->Detach(); }

// Built at the first call and shared by all instances; a new menu item needs a row here as well as
// in the constructor's list.
const ui::ResponseTable<ComposeEditMenu>& ComposeEditMenu::Responses() {
    static const ui::ResponseTable<ComposeEditMenu> table{
        {cm::EditUndo, &ComposeEditMenu::CmEditUndo},
        {cm::EditRedo, &ComposeEditMenu::CmEditRedo},
        {cm::EditCut, &ComposeEditMenu::CmEditCut},
        {cm::EditCopy, &ComposeEditMenu::CmEditCopy},
        {cm::EditPaste, &ComposeEditMenu::CmEditPaste},
        {cm::EditSelectAll, &ComposeEditMenu::CmEditSelectAll},
    };
    return table;
}

void ComposeEditMenu::CmEditUndo() { editor_->undo(); }
void ComposeEditMenu::CmEditRedo() { editor_->redo(); }
void ComposeEditMenu::CmEditCut() { editor_->cut(); }
void ComposeEditMenu::CmEditCopy() { editor_->copy(); }
void ComposeEditMenu::CmEditPaste() { editor_->paste(); }
void ComposeEditMenu::CmEditSelectAll() { editor_->selectAll(); }
